#pragma once

#include <optional>
#include <string>

namespace kwo {

// A copy of a catalogue's details file for a backup: written whole beside where it goes, then
// put there by PutInPlace, so that the backup's catalogue and details are replaced one right
// after the other. A copy never put in place is removed.
class DetailsCopy {
  public:
    // A copy of the details of the catalogue at cataloguePath for the copy of the catalogue at
    // targetCataloguePath, or none where the catalogue has no details.
    static std::optional<DetailsCopy> Make(const std::string& cataloguePath,
                                           const std::string& targetCataloguePath);
    ~DetailsCopy();
    DetailsCopy(DetailsCopy&& other) noexcept;
    DetailsCopy& operator=(DetailsCopy&&) = delete;
    DetailsCopy(const DetailsCopy&) = delete;
    DetailsCopy& operator=(const DetailsCopy&) = delete;

    void PutInPlace();

  private:
    DetailsCopy(std::string written, std::string target)
        : written_(std::move(written)), target_(std::move(target)) {}
    std::string written_;
    std::string target_;
};

}  // namespace kwo
