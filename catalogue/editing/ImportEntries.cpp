#include "catalogue/editing/ImportEntries.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "catalogue/editing/EditEntry.h"
#include "catalogue/text/AsciiCase.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

constexpr std::size_t FieldCount = 6;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool IsHeading(std::string_view line) {
    return line.size() == ImportHeading.size() &&
           std::equal(line.begin(), line.end(), ImportHeading.begin(),
                      [](char a, char b) { return AsciiLower(a) == b; });
}

struct FieldRule {
    const char* name;
    std::size_t width;
    bool number;
};
// The six fields in the order of a line, each with the width of its place in the record.
constexpr FieldRule FieldRules[] = {
    {"title", TitleWidth, false}, {"forename", NameWidth, false}, {"surname", NameWidth, false},
    {"page", PageWidth, true},    {"year", YearWidth, true},      {"issue", IssueWidth, true},
};

// Why a number field cannot be stored, or nothing when it can.
std::string NumberProblem(const FieldRule& rule, std::string_view utf8) {
    if (utf8.empty()) {
        return {};  // told by the editor's checks, in the editor's words
    }
    // Shown as the catalogue would hold it: a broken line never reaches the terminal raw.
    const std::string shown = Utf8FromCatalogue(CatalogueFromUtf8(utf8));
    if (!IsDigits(utf8)) {
        return std::string(rule.name) + " '" + shown + "' is not a whole number";
    }
    if (utf8.size() > rule.width) {
        return std::string(rule.name) + " '" + shown + "' is longer than its " +
               std::to_string(rule.width) + " digits";
    }
    return {};
}

// How the catalogue would hold a text field differently from the line, or nothing.
std::string TextChange(const FieldRule& rule, std::string_view utf8, std::string_view bytes) {
    if (Utf8FromCatalogue(bytes) != utf8) {
        return std::string(rule.name) + ": characters the catalogue cannot hold become \"?\"";
    }
    if (HoldsControlCharacter(bytes)) {
        return std::string(rule.name) + ": control characters become blanks";
    }
    if (bytes.size() > rule.width) {
        return std::string(rule.name) + " cut to " + std::to_string(rule.width) + " characters";
    }
    return {};
}

// The cell a field quoted as a spreadsheet quotes it makes, from `start` (its opening quote) on,
// and where it ends in the line: nothing when the quotes do not close the field there.
std::optional<std::pair<std::string, std::size_t>> QuotedCell(std::string_view line,
                                                              std::size_t start) {
    std::string cell;
    for (std::size_t at = start + 1; at < line.size(); ++at) {
        if (line[at] != '"') {
            cell += line[at];
        } else if (at + 1 < line.size() && line[at + 1] == '"') {
            cell += '"';
            ++at;
        } else if (at + 1 == line.size() || line[at + 1] == '\t') {
            return std::pair(std::move(cell), at + 1);
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        std::size_t end = 0;
        if (line.substr(start).starts_with('"')) {
            if (auto quoted = QuotedCell(line, start)) {
                fields.push_back(std::move(quoted->first));
                end = quoted->second;
            }
        }
        if (end == 0) {
            end = std::min(line.find('\t', start), line.size());
            fields.emplace_back(line.substr(start, end - start));
        }
        if (end == line.size()) {
            return fields;
        }
        start = end + 1;
    }
}

}  // namespace

ImportText ImportTextFromFile(std::string_view bytes) {
    ImportText text;
    text.utf8.reserve(bytes.size());
    std::size_t number = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::string_view line = bytes.substr(start, end - start);
        ++number;
        if (IsWellFormedUtf8(line)) {
            text.utf8 += line;
        } else {
            text.utf8 += Utf8FromCatalogue(line);
            text.windows1252Lines.push_back(number);
        }
        if (end < bytes.size()) {
            text.utf8 += '\n';
        }
        start = end + 1;
    }
    return text;
}

ImportedEntries ReadImportedEntries(std::string_view text) {
    ImportedEntries imported;
    if (text.starts_with(ByteOrderMark)) {
        text.remove_prefix(ByteOrderMark.size());
    }
    std::size_t number = 0;
    bool headingPossible = true;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        const bool heading = headingPossible && IsHeading(line);
        headingPossible = false;
        if (heading) {
            continue;
        }
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.size() != FieldCount) {
            imported.problems.push_back({number, "expected " + std::to_string(FieldCount) +
                                                     " TAB-separated fields, found " +
                                                     std::to_string(fields.size())});
            continue;
        }
        const EntryTexts entry{CatalogueFromUtf8(fields[0]), CatalogueFromUtf8(fields[1]),
                               CatalogueFromUtf8(fields[2]), CatalogueFromUtf8(fields[3]),
                               CatalogueFromUtf8(fields[4]), CatalogueFromUtf8(fields[5])};
        // As Save checks, with no one to ask: an organisation's empty forename is let through.
        if (const EntryCheck failed = FirstFailedCheck(entry);
            failed != EntryCheck::Passed && failed != EntryCheck::ForenameMissing) {
            imported.problems.push_back({number, std::string(EntryCheckReason(failed))});
            continue;
        }
        const std::string_view stored[] = {entry.title, entry.forename, entry.surname,
                                           entry.page,  entry.year,     entry.issue};
        bool refused = false;
        for (std::size_t f = 0; f < FieldCount; ++f) {
            const FieldRule& rule = FieldRules[f];
            if (rule.number) {
                if (std::string problem = NumberProblem(rule, fields[f]); !problem.empty()) {
                    imported.problems.push_back({number, std::move(problem)});
                    refused = true;
                }
            } else if (std::string change = TextChange(rule, fields[f], stored[f]);
                       !change.empty()) {
                imported.changes.push_back({number, std::move(change)});
            }
        }
        if (!refused) {
            imported.records.push_back(RecordFromEntry(entry));
        }
    }
    return imported;
}

}  // namespace kwo
