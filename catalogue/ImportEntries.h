#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ArticleRecord.h"

namespace kwo {

// A line of an import that cannot be added, and why.
struct ImportProblem {
    std::size_t line;  // from 1
    std::string reason;
};

struct ImportedEntries {
    std::vector<ArticleRecord> records;  // in the order of the lines
    std::vector<ImportProblem> problems;
    // Lines whose text the catalogue holds only cut or changed ("title cut to 58 characters");
    // their records are made as the editor's Save makes them.
    std::vector<ImportProblem> changes;
};

// The fields of an import line, in this order; a first line of these, in any case, is a heading.
inline constexpr std::string_view ImportHeading = "title\tforename\tsurname\tpage\tyear\tissue";

// Reads entries from UTF-8 text (a byte-order mark at its start is passed over), one a line with
// six TAB-separated fields (ImportHeading). Each is checked as the editor's Save checks it, but
// an empty forename passes without a question and an empty surname is a problem; page, year and
// issue must be whole numbers (digits only) that fit their fields, as the export and the issue
// list read them. Its texts become catalogue bytes and its record is made as a save makes it.
// Empty lines and a CR before a line end are passed over.
ImportedEntries ReadImportedEntries(std::string_view text);

}  // namespace kwo
