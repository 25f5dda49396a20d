#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace kwo::bench {

// A generated catalogue: each entry as a record of FOLDER/catalog.kwc, and the same fields as a
// TAB-separated line of FOLDER/catalog.tsv, the twin that the anchors read.
class GeneratedCatalogue {
  public:
    explicit GeneratedCatalogue(const std::string& folder);

    void Add(std::string_view title, std::string_view forename, std::string_view surname, int page,
             int year, int issue);
    // Whether every entry was written.
    bool Written() const;

  private:
    std::ofstream catalogue_;
    std::ofstream tsv_;
};

}  // namespace kwo::bench
