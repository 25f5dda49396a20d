/*
 * Turns TAB-separated text into catalogue records, one a line, and collects a reason for each line
 * it refuses. A line is split, converted to catalogue bytes and put through ValidateEntry, with
 * ImportChecks answering in place of the user. A refused line does not stop the reading, so one
 * pass gives both the records and the problems.
 */
#include "catalogue/ImportEntries.h"

#include "catalogue/EditEntry.h"
#include "catalogue/Windows1252.h"

namespace kwo {
namespace {

constexpr std::size_t FieldCount = 6;
// Must match ValidateEntry's wording exactly; otherwise an entry without a forename would be
// refused.
constexpr std::string_view ForenameQuestion = "Author's Forename is missing - Continue?";
constexpr std::string_view QuestionEnd = " - Continue?";

// The editor's checks with no one to ask: the reason of the first check that stops the entry.
class ImportChecks : public Prompts {
  public:
    void PlainMessage(std::string_view text) override { reason = text; }
    void InformationMessage(std::string_view text) override { reason = text; }
    bool ConfirmQuestion(std::string_view text) override {
        if (text == ForenameQuestion) {
            return true;
        }
        // Drops the question's ending, so "Author's Surname missing - Continue?" leaves "Author's
        // Surname missing". The min keeps the length from wrapping below zero when a text is
        // shorter than the ending.
        reason = text.substr(0, text.size() - std::min(text.size(), QuestionEnd.size()));
        return false;
    }
    bool WarningQuestion(std::string_view text) override { return ConfirmQuestion(text); }

    std::string reason;
};

// Empty fields are kept: two TABs in a row give an empty field between them, and a line without a
// TAB is one field. The views point into the caller's text.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

}  // namespace

ImportedEntries ReadImportedEntries(std::string_view text) {
    ImportedEntries imported;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // After a last line without a line end this lies past the text's size, which ends the
        // loop; a final line end adds no empty line.
        start = end + 1;
        // Counted before any line is skipped, so reported numbers match the lines of the text.
        ++number;
        // Done before the tests below, so a line holding only a CR counts as empty.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty() || (number == 1 && line == ImportHeading)) {
            continue;
        }
        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields.size() != FieldCount) {
            imported.problems.push_back({number, "expected " + std::to_string(FieldCount) +
                                                     " TAB-separated fields, found " +
                                                     std::to_string(fields.size())});
            continue;
        }
        const EntryTexts entry{CatalogueFromUtf8(fields[0]), CatalogueFromUtf8(fields[1]),
                               CatalogueFromUtf8(fields[2]), CatalogueFromUtf8(fields[3]),
                               CatalogueFromUtf8(fields[4]), CatalogueFromUtf8(fields[5])};
        // Made anew for each line, so a reason cannot carry over from an earlier one.
        ImportChecks checks;
        if (ValidateEntry(entry, checks) != 0) {
            imported.problems.push_back({number, checks.reason});
            continue;
        }
        imported.records.push_back(RecordFromEntry(entry));
    }
    return imported;
}

}  // namespace kwo
