#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/file/Catalogue.h"
#include "catalogue/output/References.h"

namespace kwo::cli {

// What the command line asks for, once its words are sorted out.
struct Invocation {
    std::vector<std::string> words;  // after the program's name, as given
    std::string command;  // list, search, find, export, import, backup, check, publish, authors,
                          // rename-author, subjects, rename-subject, subject-see,
                          // subject-see-also, citations, print-index
    std::vector<std::string> operands;          // the command's own, without the catalogue
    std::string catalogue;                      // named last (find: --catalogue), or ./catalog.kwc
    SortMode sort = SortMode::ByTitle;          // list, find
    bool descending = false;                    // list, find
    std::optional<bool> asText;                 // export: --text or --html
    std::string output;                         // export: -o FILE, else standard output
    bool cut = false;                           // import: store changed texts as Save would
    bool keepDuplicates = false;                // import: add articles already in the catalogue
    bool force = false;                         // backup, export: replace what is there
    std::string title;                          // publish, citations: the magazine's name
    std::string baseUrl;                        // publish: the address it will be read at
    bool variants = false;                      // authors: only the groups of likely variants
    bool unsure = false;                        // authors: only the names that fit more than one
    bool remove = false;                        // subject-see, subject-see-also: take it away
    std::optional<ReferenceFormat> references;  // citations
    std::string chosenIssue;                    // citations: --issue N, else every issue
    std::string chosenYear;                     // citations, print-index: --year Y, else every year
    std::string fromYear;                       // print-index: --from-year Y
    std::string toYear;                         // print-index: --to-year Y
    std::string sections;                       // print-index: --sections LIST, else all
    std::optional<std::int64_t> change;         // history: the one change shown whole
    std::string since;                          // history: --since DATE, else every change
    std::string article;                        // history: --article TEXT, else every change
    std::string limit;                          // history: --limit MB sets the most it keeps
    bool help = false;
    bool version = false;
};

// A command line that makes no command: told with the usage, exit code 2.
struct UsageError {
    std::string message;
};

}  // namespace kwo::cli
