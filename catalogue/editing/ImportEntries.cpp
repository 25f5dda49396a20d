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

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

// The columns only the details hold, by their place after the six.
enum class DetailColumn { Authors, LastPage, Subjects, Doi, Url, Abstract };

// A heading: the six fields' names in order, in any case, and any of the detail columns after
// them. Nothing where the line is not one; a problem where it names a column we do not know.
std::optional<std::vector<DetailColumn>> HeadingColumns(std::string_view line,
                                                        std::string& problem) {
    if (line.size() < ImportHeading.size() ||
        !SameIgnoringCase(line.substr(0, ImportHeading.size()), ImportHeading) ||
        (line.size() > ImportHeading.size() && line[ImportHeading.size()] != '\t')) {
        return std::nullopt;
    }
    std::vector<DetailColumn> columns;
    for (std::size_t start = ImportHeading.size(); start < line.size();) {
        const std::size_t end = std::min(line.find('\t', start + 1), line.size());
        const std::string_view name = line.substr(start + 1, end - start - 1);
        const auto known =
            std::find_if(std::begin(ImportDetailColumns), std::end(ImportDetailColumns),
                         [&](std::string_view column) { return SameIgnoringCase(column, name); });
        if (known == std::end(ImportDetailColumns)) {
            problem = "unknown column '" + std::string(name) + "'";
            return columns;
        }
        columns.push_back(static_cast<DetailColumn>(known - std::begin(ImportDetailColumns)));
        start = end;
    }
    return columns;
}

std::string_view TrimmedBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// The parts of a list separated by ";", blanks around each passed over, empty ones left out.
std::vector<std::string> ListItems(std::string_view text) {
    std::vector<std::string> items;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string_view item = TrimmedBlanks(text.substr(start, end - start));
        if (!item.empty()) {
            items.emplace_back(item);
        }
        start = end + 1;
    }
    return items;
}

// "Family, Given" is a person; a name without a comma an organisation.
std::vector<DetailsAuthor> AuthorItems(std::string_view text) {
    std::vector<DetailsAuthor> authors;
    for (const std::string& item : ListItems(text)) {
        const std::size_t comma = item.find(',');
        if (comma == std::string::npos) {
            authors.push_back({"", item, true});
        } else {
            authors.push_back({std::string(TrimmedBlanks(std::string_view(item).substr(comma + 1))),
                               std::string(TrimmedBlanks(std::string_view(item).substr(0, comma))),
                               false});
        }
    }
    return authors;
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

// How the catalogue would hold a text field differently from the line, where the details do
// not keep it as it is: a control character becomes a blank.
std::string TextChange(const FieldRule& rule, std::string_view bytes) {
    if (HoldsControlCharacter(bytes)) {
        return std::string(rule.name) + ": control characters become blanks";
    }
    return {};
}

// Whether the record holds the text as it is: every character in its code page, within its
// field.
bool RecordHoldsWhole(const FieldRule& rule, std::string_view utf8, std::string_view bytes) {
    return Utf8FromCatalogue(bytes) == utf8 && bytes.size() <= rule.width;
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

// Checks one entry (its six texts in UTF-8 and its details) as Save checks it, and adds its
// record and details, or its problems.
void AddEntry(ImportedEntries& imported, std::size_t number,
              const std::string (&fields)[FieldCount], ArticleDetails details) {
    std::string forename = fields[1];
    std::string surname = fields[2];
    if (forename.empty() && surname.empty() && !details.authors.empty()) {
        // The record's author is the first of the list.
        forename = details.authors.front().given;
        surname = details.authors.front().family;
    }
    const EntryTexts entry{CatalogueFromUtf8(fields[0]), CatalogueFromUtf8(forename),
                           CatalogueFromUtf8(surname),   CatalogueFromUtf8(fields[3]),
                           CatalogueFromUtf8(fields[4]), CatalogueFromUtf8(fields[5])};
    // As Save checks, with no one to ask: an organisation's empty forename is let through.
    if (const EntryCheck failed = FirstFailedCheck(entry);
        failed != EntryCheck::Passed && failed != EntryCheck::ForenameMissing) {
        imported.problems.push_back({number, std::string(EntryCheckReason(failed))});
        return;
    }
    const std::string_view typed[] = {fields[0], forename,  surname,
                                      fields[3], fields[4], fields[5]};
    const std::string_view stored[] = {entry.title, entry.forename, entry.surname,
                                       entry.page,  entry.year,     entry.issue};
    bool refused = false;
    for (std::size_t f = 0; f < FieldCount; ++f) {
        const FieldRule& rule = FieldRules[f];
        if (rule.number) {
            if (std::string problem = NumberProblem(rule, typed[f]); !problem.empty()) {
                imported.problems.push_back({number, std::move(problem)});
                refused = true;
            }
        } else if (std::string change = TextChange(rule, stored[f]); !change.empty()) {
            imported.changes.push_back({number, std::move(change)});
        }
    }
    // What the record cannot hold is kept whole: the title, and the author's name as the
    // first of the authors.
    if (!RecordHoldsWhole(FieldRules[0], fields[0], entry.title)) {
        details.title = fields[0];
    }
    const bool nameWhole = RecordHoldsWhole(FieldRules[1], forename, entry.forename) &&
                           RecordHoldsWhole(FieldRules[2], surname, entry.surname);
    if (!nameWhole && details.authors.empty()) {
        details.authors.push_back({forename, surname, forename.empty()});
    }
    if (nameWhole && details.authors.size() == 1 && details.authors[0].given == forename &&
        details.authors[0].family == surname) {
        details.authors.clear();  // the record holds its one author whole
    }
    if (std::optional<std::string> refusal = DetailsRefusal(details)) {
        imported.problems.push_back({number, *refusal});
        refused = true;
    }
    if (!refused) {
        imported.records.push_back(RecordFromEntry(entry));
        imported.details.push_back(std::move(details));
        imported.lines.push_back(number);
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
    std::vector<DetailColumn> columns;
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
        if (headingPossible) {
            headingPossible = false;
            std::string problem;
            if (std::optional<std::vector<DetailColumn>> heading = HeadingColumns(line, problem)) {
                if (!problem.empty()) {
                    imported.problems.push_back({number, problem});
                }
                columns = std::move(*heading);
                continue;
            }
        }
        const std::vector<std::string> fields = SplitFields(line);
        const std::size_t expected = FieldCount + columns.size();
        if (fields.size() != expected) {
            imported.problems.push_back({number, "expected " + std::to_string(expected) +
                                                     " TAB-separated fields, found " +
                                                     std::to_string(fields.size())});
            continue;
        }
        ArticleDetails details;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string& value = fields[FieldCount + c];
            switch (columns[c]) {
                case DetailColumn::Authors:
                    details.authors = AuthorItems(value);
                    break;
                case DetailColumn::LastPage:
                    details.lastPage = std::string(TrimmedBlanks(value));
                    break;
                case DetailColumn::Subjects:
                    details.subjects = ListItems(value);
                    break;
                case DetailColumn::Doi:
                    details.doi = std::string(TrimmedBlanks(value));
                    break;
                case DetailColumn::Url:
                    details.url = std::string(TrimmedBlanks(value));
                    break;
                case DetailColumn::Abstract:
                    details.abstract = value;
                    break;
            }
        }
        std::string six[FieldCount];
        std::copy_n(fields.begin(), FieldCount, six);
        AddEntry(imported, number, six, std::move(details));
    }
    return imported;
}

ImportedEntries ReadImportCandidates(std::span<const ImportCandidate> candidates) {
    ImportedEntries imported;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        AddEntry(imported, k + 1, candidates[k].fields, candidates[k].details);
    }
    return imported;
}

}  // namespace kwo
