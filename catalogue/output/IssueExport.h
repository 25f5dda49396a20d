#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/file/Catalogue.h"
#include "catalogue/file/WholeNumbers.h"

namespace kwo {

// The largest issue number of the tables, never below 1. An issue text that is no number (an
// older file's "S1") belongs to no numbered issue and is passed over.
std::int32_t HighestIssue(const ArticleTables& tables);

// The heading of an issue: "KWO Quarterly No " and the number.
std::string IssueHeading(std::int32_t issue);

// "KWOQ", the number and ".txt" or ".htm".
std::string ExportFileName(std::int32_t issue, bool asText);

// Writes the contents of issue n, in the order of the catalogue file, into ExportFileName in
// the current folder, replacing any file of that name: TAB-separated text or an HTML table.
// Windows-1252 bytes, CR LF after every line. A record whose issue text is no number belongs to
// no issue and stops no export.
void ExportIssue(const Catalogue& catalogue, std::int32_t n, bool asText);

// The bytes ExportIssue writes for issue n.
std::string IssueContents(const Catalogue& catalogue, std::int32_t n, bool asText);

// Writes an output of the catalogue (an export, references) to `path` through `write`, given the
// open file: never over the catalogue itself (refused with the message `itself`) nor over a
// catalogue that a writer holds; written beside the file there and put in its place once whole,
// so that a failure keeps it; a device or a named pipe is written into.
void WriteOutputFile(const Catalogue& catalogue, const std::string& path, std::string_view itself,
                     const std::function<void(int fd)>& write);

// Writes those bytes to `path` as ExportIssue does: beside it first, then in its place. The
// catalogue itself, by whatever name or link, is refused.
void ExportIssueTo(const Catalogue& catalogue, std::int32_t n, bool asText,
                   const std::string& path);

}  // namespace kwo
