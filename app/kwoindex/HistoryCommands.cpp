// history and revert: every change of the catalogue, and any one of them taken back.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/kwoindex/Arguments.h"
#include "app/kwoindex/CommandSupport.h"
#include "app/kwoindex/Commands.h"
#include "catalogue/details/DetailsChange.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/editing/RevertChange.h"
#include "catalogue/text/Folding.h"
#include "catalogue/text/Windows1252.h"

namespace kwo::cli {
namespace {

// The first second of a local day given as YYYY-MM-DD.
std::int64_t StartOfDay(const std::string& date) {
    std::tm day{};
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    char rest = 0;
    // The trailing %c catches anything after the day: "2024-03-05" fills three values and passes,
    // while "2024-03-05x" fills four and is refused. Widths are upper limits, so "2024-3-5" passes
    // too.
    if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &year, &month, &dayOfMonth, &rest) != 3 ||
        month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31) {
        throw UsageError{"--since takes a date, YYYY-MM-DD"};
    }
    // The tm fields count years from 1900 and months from 0, so 2024-03-05 is stored as 124, 2 and
    // 5.
    day.tm_year = year - 1900;
    day.tm_mon = month - 1;
    day.tm_mday = dayOfMonth;
    // A negative value leaves it to mktime to work out whether summer time was in force that day.
    // With 0, midnight on a summer day could come out an hour off.
    day.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&day));
}

// A text's folded words, one blank between them, in UTF-8 as given.
std::string FoldedText(const std::string& utf8) {
    std::string folded;
    for (const std::string& word : FoldedWords(CatalogueFromUtf8(utf8))) {
        folded += ' ' + word;
    }
    // Every word ends up with a blank on both sides, so a plain find matches whole words only: "
    // ice " is in " the ice age " but not in " iceberg ". A query of several words matches only
    // where they stand next to each other in the same order.
    return folded + ' ';
}

// Both sides of each edit are looked at, so an article whose title was changed is found by its old
// title and by its new one. The query must come from FoldedText, or its blanks and folding will
// not fit the titles it is compared with.
bool NamesArticle(const HistoryEntry& entry, const std::string& foldedQuery) {
    for (const HistoryEdit& edit : entry.edits) {
        for (const std::optional<ArticleDetails>* details :
             {&edit.detailsBefore, &edit.detailsAfter}) {
            if (*details && FoldedText((*details)->title).find(foldedQuery) != std::string::npos) {
                return true;
            }
        }
        for (const ArticleRecord* record : {&edit.before, &edit.after}) {
            if (FoldedText(Utf8FromCatalogue(record->title.view())).find(foldedQuery) !=
                std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

std::string RecordLine(const ArticleRecord& record) {
    std::string line;
    for (const std::string_view field :
         {record.title.view(), record.forename.view(), record.surname.view(), record.page.view(),
          record.year.view(), record.issue.view()}) {
        if (!line.empty()) {
            line += '\t';
        }
        line += ShownUtf8FromCatalogue(field);
    }
    return line;
}

// Absent details and empty ones are told apart: without a value nothing is printed, while a value
// with nothing in it prints "none". This lets a reader see that an edit emptied the details, and
// lets PrintWhole call this for every kind of edit.
std::string DetailsLines(const char* label, const std::optional<ArticleDetails>& details) {
    if (!details) {
        return {};
    }
    if (details->Empty()) {
        return std::string("  ") + label + ": none\n";
    }
    std::string text = std::string("  ") + label + ":";
    const auto part = [&text](const char* name, const std::string& value) {
        if (!value.empty()) {
            text += std::string(" ") + name + " " + value + ";";
        }
    };
    part("title", details->title);
    std::string authors;
    for (const DetailsAuthor& author : details->authors) {
        // Family name first, as in "Smith, Jane & Plato"; an author without a given name gets no
        // comma.
        authors += (authors.empty() ? "" : " & ") +
                   (author.given.empty() ? author.family : author.family + ", " + author.given);
    }
    part("authors", authors);
    part("last page", details->lastPage);
    std::string subjects;
    for (const std::string& subject : details->subjects) {
        subjects += (subjects.empty() ? "" : ", ") + subject;
    }
    part("subjects", subjects);
    part("DOI", details->doi);
    part("URL", details->url);
    // Only the length of the abstract is told, which keeps the details on one line of modest size.
    part("abstract", details->abstract.empty()
                         ? ""
                         : std::to_string(CharacterCount(details->abstract)) + " characters");
    // Each part ends in a semicolon, and the last one is overwritten by the line end: "title: Ice"
    // style text never arises, as "title Ice;" becomes "title Ice" and a newline.
    text.back() = '\n';
    return text;
}

// "  after: Ice sheets see Glaciers; Glaciers see also Ice ages".
std::string ReferencesLine(const char* label, const std::string& bytes) {
    const SubjectReferences references = DetailsStore::ReferencesFromBytes(bytes);
    std::string line = std::string("  ") + label + ":";
    // The separator is a blank before the first pair and "; " from then on. It is carried over
    // from the first loop to the second, so a "see also" that follows a "see" is set off in the
    // same way.
    const char* separator = " ";
    for (const auto& [term, used] : references.see) {
        line.append(separator).append(term).append(" see ").append(used);
        separator = "; ";
    }
    for (const auto& [term, other] : references.seeAlso) {
        line.append(separator).append(term).append(" see also ").append(other);
        separator = "; ";
    }
    return line + (references.see.empty() && references.seeAlso.empty() ? " none\n" : "\n");
}

// Prints the heading lines together with the first edit, then each further edit by itself, so a
// change of many edits need not be held as one text. This relies on Print leaving the text empty;
// otherwise every edit would be printed again with the next one.
void PrintWhole(const HistoryEntry& entry) {
    std::string out = "change " + std::to_string(entry.id) +
                      "\nwhen: " + HistoryTime(entry.at, entry.utcOffset) + " (" +
                      HistoryTime(entry.at, 0).substr(0, 19) + " UTC)\nwho: " + entry.who +
                      "\nprogram: " + entry.program + "\nwhat: " + entry.what + "\n";
    if (entry.reverts) {
        out += "reverts: change " + std::to_string(*entry.reverts) + "\n";
    }
    // Positions count from 0 and are shown from 1, so position 0 reads "record 1".
    for (const HistoryEdit& edit : entry.edits) {
        // An article known by its record alone has no place to name.
        const std::string at =
            edit.position >= 0 ? "record " + std::to_string(edit.position + 1) + "\t" : "\t";
        switch (edit.kind) {
            case HistoryEdit::Kind::Insert:
                out += "added before " + at + RecordLine(edit.after) + "\n";
                break;
            case HistoryEdit::Kind::Delete:
                out += "deleted " + at + RecordLine(edit.before) + "\n";
                break;
            case HistoryEdit::Kind::Overwrite:
                out += "changed " + at + RecordLine(edit.before) + "\n  to\t\t" +
                       RecordLine(edit.after) + "\n";
                break;
            case HistoryEdit::Kind::Details:
                out += "details of " + at + RecordLine(edit.before) + "\n";
                break;
            case HistoryEdit::Kind::Aside:
                // The same kind of edit covers both directions: details present afterwards mean
                // they were set aside, and none afterwards mean that what had been set aside was
                // dropped.
                out += (edit.detailsAfter ? "set aside, of\t\t" : "dropped, set aside of\t") +
                       RecordLine(edit.before) + "\n";
                break;
            case HistoryEdit::Kind::References:
                out += "references of the subjects\n" +
                       ReferencesLine("before", edit.referencesBefore) +
                       ReferencesLine("after", edit.referencesAfter);
                break;
        }
        // These run for every kind of edit, not just Details, so an insert or a delete that
        // carried details shows them under its record.
        out += DetailsLines("details before", edit.detailsBefore);
        out += DetailsLines("details after", edit.detailsAfter);
        Print(out);
    }
    // Needed for a change without edits, whose heading lines have not been printed by the loop.
    Print(out);
}

}  // namespace

// Three uses, tried in order: --limit sets the size and ends there, --change shows one change
// whole, and otherwise the changes are listed, narrowed by --since and --article where given. Only
// the first takes the lock; the other two open the store for reading.
int History(const Invocation& invocation) {
    if (!invocation.limit.empty()) {
        // A change of the details file: under the catalogue's lock, as every writer.
        const std::optional<std::int32_t> megabytes = NumberOption(invocation.limit, "--limit");
        return UnderLock(invocation, [&](Catalogue& /*catalogue*/) {
            // The number is widened to 64 bits before it is multiplied: 5000 MB is 5,000,000,000
            // bytes, more than 32 bits hold. A limit of 0 is passed on as it is and told as the
            // ten-times rule.
            DetailsStore::OpenOrCreate(invocation.catalogue)
                ->SetHistoryLimit(static_cast<std::int64_t>(megabytes.value_or(0)) * 1000000);
            std::cout << (megabytes.value_or(0) == 0
                              ? std::string("the history keeps at most ten times the catalogue\n")
                              : "the history keeps at most " + invocation.limit + " MB\n");
            return 0;
        });
    }
    const std::unique_ptr<DetailsStore> store = About(invocation.catalogue, [&] {
        return DetailsStore::Open(invocation.catalogue, DetailsStore::Access::Read);
    });
    // A change the catalogue holds whose writer was stopped before it settled it is shown too.
    const std::int64_t reached = store ? ReachedPendingChange(*store, invocation.catalogue) : 0;
    if (invocation.change) {
        std::optional<HistoryEntry> entry =
            store ? About(invocation.catalogue,
                          [&] { return store->HistoryOf(*invocation.change, SIZE_MAX, reached); })
                  : std::nullopt;
        // A catalogue without a store and a store without this change end alike, with the message
        // and exit code 1.
        if (!entry) {
            std::cerr << "kwoindex: the history holds no change " << *invocation.change << "\n";
            return 1;
        }
        PrintWhole(*entry);
        return 0;
    }
    // Without a store there are no changes to list, which counts as success with empty output.
    if (!store) {
        return 0;
    }
    const std::optional<std::int64_t> since =
        invocation.since.empty() ? std::nullopt : std::optional(StartOfDay(invocation.since));
    // An empty query means no filter, so it is set apart from FoldedText, whose result always
    // holds at least a blank.
    const std::string query = invocation.article.empty() ? "" : FoldedText(invocation.article);
    std::string out;
    About(invocation.catalogue, [&] {
        store->ForEachHistory(
            [&](const HistoryEntry& entry) {
                // A change made exactly at the first second of the day is kept.
                if (since && entry.at < *since) {
                    return;
                }
                if (!query.empty()) {
                    // The titles are looked up in the change read whole. That read comes after the
                    // date test and only with a query, so changes that are too old cost no second
                    // read.
                    const std::optional<HistoryEntry> whole =
                        store->HistoryOf(entry.id, SIZE_MAX, reached);
                    if (!whole || !NamesArticle(*whole, query)) {
                        return;
                    }
                }
                out += std::to_string(entry.id) + '\t' + HistoryTime(entry.at, entry.utcOffset) +
                       '\t' + entry.who + '\t' + entry.what + '\n';
                // Long listings go out in blocks instead of gathering in memory; what is left
                // below the block size is printed after the walk.
                if (out.size() >= PrintBlockBytes) {
                    Print(out);
                }
            },
            reached);
    });
    Print(out);
    return 0;
}

int Revert(const Invocation& invocation) {
    // The number is taken from the operand before the lock is asked for.
    const std::optional<std::int32_t> id = NumberOption(invocation.operands[0], "revert");
    return UnderLock(invocation, [&](Catalogue& catalogue) {
        // RevertChange runs before anything is written, so if it throws, no "done" appears.
        std::cout << RevertChange(catalogue, id.value_or(0)) << ": done\n";
        return 0;
    });
}

}  // namespace kwo::cli
