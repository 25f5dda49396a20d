#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/details/ArticleDetails.h"
#include "catalogue/file/ArticleRecord.h"

namespace kwo {

// A line of an import that cannot be added, and why.
struct ImportProblem {
    std::size_t line;  // from 1
    std::string reason;
};

struct ImportedEntries {
    std::vector<ArticleRecord> records;  // in the order of the lines
    // details[k]: what records[k] cannot hold (empty where it holds everything): texts outside
    // the code page or longer than their fields, whole, and the extra columns.
    std::vector<ArticleDetails> details;
    std::vector<std::size_t> lines;  // lines[k]: the line of records[k], from 1
    std::vector<ImportProblem> problems;
    // Lines whose text the catalogue holds only cut or changed ("title cut to 58 characters");
    // their records are made as the editor's Save makes them.
    std::vector<ImportProblem> changes;
};

// The fields of an import line, in this order; a first line of these, in any case, is a heading.
inline constexpr std::string_view ImportHeading = "title\tforename\tsurname\tpage\tyear\tissue";
// A heading may go on with these columns, in any order, which only the details hold: every
// author ("Family, Given" for a person, a name without a comma for an organisation, separated
// by ";"), the last page, subjects (separated by ";"), a DOI, a web address, an abstract.
inline constexpr std::string_view ImportDetailColumns[] = {"authors", "last page", "subjects",
                                                           "doi",     "url",       "abstract"};

// An import file's text in UTF-8. Each line is decided on its own: a file pasted together from
// programs of both kinds holds UTF-8 lines and lines in the system's code page (Windows-1252,
// the catalogue's); a line that is not well-formed UTF-8 is read as Windows-1252.
struct ImportText {
    std::string utf8;
    std::vector<std::size_t> windows1252Lines;  // their numbers, from 1
};
ImportText ImportTextFromFile(std::string_view bytes);

// Reads entries from UTF-8 text (a byte-order mark at its start is passed over), one a line with
// six TAB-separated fields (ImportHeading), and the heading's extra columns after them. A text
// the record cannot hold (a character outside its code page, more than its field) goes into the
// record as Save stores it and whole into the details; a control character is still a change. Each
// is checked as the editor's Save checks it, but an empty forename passes without a question and an
// empty surname is a problem; page, year and issue must be whole numbers (digits only) that fit
// their fields, as the export and the issue list read them. Its texts become catalogue bytes and
// its record is made as a save makes it. Empty lines and a CR before a line end are passed over. A
// field quoted as spreadsheets write TAB text ("The ""green"" fern", which may hold a TAB) is read
// without its quotes; a field whose quotes do not make such a cell is read as it stands.
ImportedEntries ReadImportedEntries(std::string_view text);

// An article read from another program's file: its six texts in UTF-8, in the order of a line,
// and its details.
struct ImportCandidate {
    std::string fields[6];
    ArticleDetails details;
};

// Checks and makes entries as ReadImportedEntries does, a candidate for a line: problems and
// changes name the candidate's number (from 1).
ImportedEntries ReadImportCandidates(std::span<const ImportCandidate> candidates);

}  // namespace kwo
