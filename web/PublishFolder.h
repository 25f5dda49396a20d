#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kwo::web {

// A web catalogue that could not be written, with the reason in UTF-8.
class PublishError : public std::runtime_error {
  public:
    explicit PublishError(const std::string& reason) : std::runtime_error(reason) {}
};

// The failure of a file operation on `path`, with the system's reason.
[[noreturn]] void ThrowPublishError(const std::filesystem::path& path, int error);

// Writes a file of the web catalogue being built.
void WriteWholeFile(const std::filesystem::path& path, std::string_view contents);

// Writes a file of the web catalogue being built a piece at a time: write(put) hands each
// piece to put. A failure to write any piece is told once the file is closed.
using PieceWriter = std::function<void(std::string_view piece)>;
void WriteFileInPieces(const std::filesystem::path& path,
                       const std::function<void(const PieceWriter&)>& write);

// The file that marks a folder as a web catalogue this program wrote, and lists every file and
// folder it wrote: only such a folder, holding nothing else, an empty one or none at all is ever
// replaced by a new one.
inline constexpr std::string_view MarkerFileName = ".kwo-web-catalogue";

// A web catalogue written complete or not at all. It is built in a new folder beside the target
// and, once whole, takes the target's place in one step (the two folders are exchanged, and the
// previous catalogue removed afterwards). Until then the target is left as it was; a build that
// is abandoned (an error, a cancel) removes the new folder and nothing else.
class PublishFolder {
  public:
    // Refuses, with a PublishError that says why, a target that is not a folder, a folder that
    // holds anything but a web catalogue written before, or one of those that holds a file or
    // folder no publish wrote (named in the message: a publish never removes someone's own
    // file). A link to a folder and "." name the folder itself. Folders that publishes killed
    // before they ended left beside the target are removed.
    explicit PublishFolder(const std::filesystem::path& target);
    ~PublishFolder();
    PublishFolder(const PublishFolder&) = delete;
    PublishFolder& operator=(const PublishFolder&) = delete;

    // Where the new catalogue is written.
    const std::filesystem::path& Building() const { return building_; }

    // Marks the new catalogue as this program's and puts it in the target's place.
    void Commit();

  private:
    std::filesystem::path target_;  // resolved
    std::filesystem::path named_;   // as the user named it
    std::filesystem::path building_;
    bool committed_ = false;
    int buildingLock_ = -1;
};

}  // namespace kwo::web
