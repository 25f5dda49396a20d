#include "catalogue/editing/RenameAuthor.h"

#include <algorithm>

#include "catalogue/details/DetailsChange.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/editing/AuthorNames.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/file/ArticleTables.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/RecordFile.h"
#include "catalogue/file/ReplaceFile.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {

AuthorName StoredAuthorName(const AuthorName& name) {
    return {std::string(Trimmed(name.forename)), std::string(Trimmed(name.surname))};
}

std::string AuthorNameRefusal(const AuthorName& name) {
    const AuthorName stored = StoredAuthorName(name);
    if (stored.surname.empty()) {
        return std::string(EntryCheckReason(EntryCheck::SurnameMissing)) + ": nothing was changed.";
    }
    // A line break or a TAB would split every row that shows the name, and an escape would
    // reach the terminal; Save makes them blanks, a rename is told.
    for (const auto& [part, text] :
         {std::pair("forename", &stored.forename), std::pair("surname", &stored.surname)}) {
        if (HoldsControlCharacter(*text)) {
            return std::string("The ") + part +
                   " holds a control character (a line break, a TAB, an escape): nothing was "
                   "changed.";
        }
        if (text->size() > NameWidth) {
            return std::string("The ") + part + " is longer than the " + std::to_string(NameWidth) +
                   " characters its field holds: nothing was changed.";
        }
    }
    return {};
}

namespace {

// Whether a name of the catalogue may stand in for a longer or other name of the details: a
// character it could not hold became "?", or a part was cut to its field.
bool MayBeStandIn(const AuthorName& name) {
    return name.forename.find('?') != std::string::npos ||
           name.surname.find('?') != std::string::npos || name.forename.size() == NameWidth ||
           name.surname.size() == NameWidth;
}

std::string RenameWhat(const std::vector<AuthorName>& from, const AuthorName& to);

// Gives the authors at those places their names, and keeps the change of each article's details
// in the history in the same step: in the entry of the change of the records where there is one
// (`entry`), else in one of its own that `what` names.
void NameAuthorsKept(DetailsStore& store,
                     const std::vector<std::pair<AuthorPlace, DetailsAuthor>>& names,
                     std::int64_t entry, const std::string& what) {
    std::vector<HistoryEdit> edits;
    std::vector<std::int64_t> rows;
    for (const auto& [place, author] : names) {
        if (std::find(rows.begin(), rows.end(), place.article) == rows.end()) {
            rows.push_back(place.article);
        }
    }
    for (const std::int64_t row : rows) {
        HistoryEdit edit = store.DetailsEditOf(row);
        edit.detailsAfter = edit.detailsBefore;
        for (const auto& [place, author] : names) {
            if (place.article == row &&
                place.position < static_cast<std::int64_t>(edit.detailsAfter->authors.size())) {
                edit.detailsAfter->authors[static_cast<std::size_t>(place.position)] = author;
            }
        }
        edits.push_back(std::move(edit));
    }
    store.InTransaction([&] {
        store.NameAuthors(names);
        if (entry != 0) {
            store.AddHistoryEdits(entry, edits);
        } else {
            store.AddHistory(NewHistoryEntry(edits, what), 0);
        }
    });
}

// Renames the authors of the details named as one of `from` (the record's bytes, matched as a
// record would hold the details' names), noting each with its old name in the step. Returns how
// many articles have the author other than as their first, whose record the rename of the file
// changed already.
std::int64_t RenameInDetails(const Catalogue& catalogue, const std::vector<AuthorName>& from,
                             const AuthorName& to, EditStep& step, std::int64_t entry) {
    const auto store = DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Write);
    if (!store) {
        return 0;
    }
    const DetailsAuthor renamed{Utf8FromCatalogue(to.forename), Utf8FromCatalogue(to.surname),
                                to.forename.empty()};
    std::vector<std::pair<AuthorPlace, DetailsAuthor>> names;
    const auto rename = [&](const AuthorPlace& place, const DetailsAuthor& was) {
        step.detailsAuthorsBefore.emplace_back(place, was);
        names.emplace_back(place, renamed);
    };
    // A name the record holds whole is found by the store's index of names; one that may stand
    // in for a whole name ("Dvo?ák" for "Dvořák") by every author's name as a record holds it.
    std::vector<AuthorName> standIns;
    for (const AuthorName& name : from) {
        if (MayBeStandIn(name)) {
            standIns.push_back(name);
            continue;
        }
        const DetailsAuthor was{Utf8FromCatalogue(name.forename), Utf8FromCatalogue(name.surname),
                                name.forename.empty()};
        for (const AuthorPlace& place : store->PlacesOfAuthor(was.given, was.family)) {
            rename(place, was);
        }
    }
    if (!standIns.empty()) {
        store->ForEachAuthorFrom(0, [&](AuthorPlace place, const DetailsAuthor& author) {
            if (std::find(standIns.begin(), standIns.end(), RecordFormOf(author)) !=
                standIns.end()) {
                rename(place, author);
            }
        });
    }
    if (!names.empty()) {
        NameAuthorsKept(*store, names, entry, RenameWhat(from, to));
    }
    return std::count_if(names.begin(), names.end(),
                         [](const auto& named) { return named.first.position > 0; });
}

// "rename of 'Müller, Anne' to 'Muller, Anne'"; of several names, a merge.
std::string RenameWhat(const std::vector<AuthorName>& from, const AuthorName& to) {
    const auto shown = [](const AuthorName& name) {
        std::string surname = ShownUtf8FromCatalogue(name.surname);
        return name.forename.empty() ? surname
                                     : surname + ", " + ShownUtf8FromCatalogue(name.forename);
    };
    std::vector<std::string> names;
    names.reserve(from.size());
    for (const AuthorName& name : from) {
        names.push_back(shown(name));
    }
    return RenameDescribed("rename of ", "merge of ", names, shown(to));
}

}  // namespace

std::int64_t RenameAuthors(Catalogue& catalogue, EditHistory& history,
                           const std::vector<AuthorName>& from, const AuthorName& newName) {
    if (const std::string refusal = AuthorNameRefusal(newName); !refusal.empty()) {
        throw CatalogueError(refusal);
    }
    const AuthorName to = StoredAuthorName(newName);
    // Opened for writing although only read: a catalogue its user may not write is not replaced.
    RecordFile source = OpenCatalogueForChange(catalogue);
    const std::int64_t count = source.SizeInRecords();
    EditStep step;
    step.kind = EditStep::Kind::Renamed;
    step.countAfter = count;
    // The file's own records are read, not the tables: what they name is what is changed.
    ForEachRecord(source, count, [&](const ArticleRecord& record, std::int64_t position) {
        const AuthorName name{std::string(Trimmed(record.forename.view())),
                              std::string(Trimmed(record.surname.view()))};
        if (std::find(from.begin(), from.end(), name) == from.end()) {
            return;
        }
        // Blanks behind the new names, as a Save writes them.
        ArticleRecord renamed = record;
        std::fill(std::begin(renamed.forename.chars), std::end(renamed.forename.chars), ' ');
        std::fill(std::begin(renamed.surname.chars), std::end(renamed.surname.chars), ' ');
        renamed.forename.assign(to.forename);
        renamed.surname.assign(to.surname);
        step.positions.push_back(position);
        step.befores.push_back(record);
        step.afters.push_back(renamed);
    });
    std::int64_t changed = static_cast<std::int64_t>(step.positions.size());
    std::int64_t entry = 0;  // the rename's entry in the history
    if (changed > 0) {
        // Each renamed article keeps its details.
        DetailsChange detailsChange(catalogue.File().Path());
        detailsChange.Describe(RenameWhat(from, to));
        for (std::size_t k = 0; k < step.positions.size(); ++k) {
            detailsChange.Overwrite(step.positions[k], step.befores[k], step.afters[k],
                                    std::nullopt);
        }
        detailsChange.Prepare(source, count);
        ReplaceFile(catalogue.File().Io(), catalogue.File().Path(), [&](RecordFile& target) {
            CopyRecordsReplacing(source, count, target, step.positions, step.afters);
        });
        detailsChange.Commit();
        entry = detailsChange.HistoryEntryId();
    }
    source.Close();
    // The same person among the authors of the articles' details, co-authors too, gets the new
    // name; so does the first author of each renamed article, which is its record's.
    changed += RenameInDetails(catalogue, from, to, step, entry);
    if (changed == 0) {
        return 0;
    }
    history.Add(std::move(step));
    return changed;
}

void UndoRenameInDetails(const Catalogue& catalogue, const EditStep& step, std::int64_t entry) {
    if (step.detailsAuthorsBefore.empty()) {
        return;
    }
    if (const auto store =
            DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Write)) {
        NameAuthorsKept(*store, step.detailsAuthorsBefore, entry, "undo of a rename");
    }
}

}  // namespace kwo
