/*
 * Reads, checks and writes the details of articles, which lie in a store apart from the records
 * and carry what a record's fields cannot hold. DetailsAfterSave only works out new details, while
 * SaveDetails checks them, writes them through WriteDetailsOf and then adds an undo step, which
 * UndoDetailsStep takes back through the same writer. Each change goes into the store together
 * with its history entry, in one transaction. Record numbers n count from 1 and index the tables
 * directly, while the positions in steps, history edits and keys count from 0, hence the n - 1
 * throughout.
 */
#include "catalogue/editing/ArticleDetailsEdit.h"

#include "catalogue/details/DetailsChange.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/details/RecordKeys.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

// Whether the record's field holds the text whole: every character in its code page, within
// its width, as Save stores it.
template <std::size_t N>
bool FieldHoldsWhole(const ShortText<N>& field, const std::string& utf8) {
    // The field is turned back into UTF-8 and compared, so both a cut text and a replaced
    // character show up as a difference: "Łódź" is stored as "?ód?" and does not come back.
    return Utf8FromCatalogue(Trimmed(field.view())) == utf8;
}

// Whether the record's field holds what a Save of the text would store: the text's stand-in.
template <std::size_t N>
bool FieldIsStandIn(const ShortText<N>& field, const std::string& utf8) {
    ShortText<N> standIn;
    std::fill(std::begin(standIn.chars), std::end(standIn.chars), ' ');
    std::string bytes = CatalogueFromUtf8(utf8);
    for (char& c : bytes) {
        // Without the cast, where char is signed, bytes from 0x80 up would be negative and pass as
        // control characters: "é" (0xE9) would become a blank.
        c = static_cast<unsigned char>(c) < 32 ? ' ' : c;
    }
    standIn.assign(bytes);
    return Trimmed(standIn.view()) == Trimmed(field.view());
}

// A blank typed at the end would otherwise make a text differ from its trimmed field and seem not
// to fit.
std::string TrimmedEnd(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// The step's position and record, checked against the file and the loaded tables.
void CheckStillThere(const Catalogue& catalogue, std::int32_t n) {
    PickRecord(catalogue, n);  // CatalogueChanged where the file no longer holds it there
}

// Writes the details of record n as they are to be (they were `before`), with the change's
// entry in the history, a transaction of the store alone.
void WriteDetailsOf(const Catalogue& catalogue, std::int32_t n, const ArticleDetails& before,
                    const ArticleDetails& details, const std::string& what = {}) {
    // Asked before OpenOrCreate, which may make a new store.
    catalogue.File().CheckMayWrite();
    std::unique_ptr<DetailsStore> store = DetailsStore::OpenOrCreate(catalogue.File().Path());
    const ArticleTables& tables = catalogue.Articles();
    const ArticleRecord& record = tables.Records[static_cast<std::size_t>(n)];
    HistoryEdit edit;
    edit.kind = HistoryEdit::Kind::Details;
    edit.position = n - 1;
    edit.before = edit.after = record;
    edit.detailsBefore = before;
    edit.detailsAfter = details;
    store->InTransaction([&] {
        // A row that exists is replaced, or removed when the new details are empty, so no empty
        // row is left behind. Without a row, one is added only for details that say something.
        if (const std::optional<std::int64_t> row = DetailsRowOf(*store, tables, n)) {
            if (details.Empty()) {
                store->Remove(*row);
            } else {
                store->Replace(*row, details);
            }
        } else if (!details.Empty()) {
            // The key of a new row is made for this one record. Find must go through the tables
            // before KeyAt is asked.
            ValuePositions positions({&record, 1});
            positions.Find(tables);
            store->Add(positions.KeyAt(record, n - 1), details);
        }
        store->AddHistory(NewHistoryEntry({edit}, what), 0);
    });
}

}  // namespace

std::optional<ArticleDetails> DetailsOfRecord(const Catalogue& catalogue, std::int32_t n) {
    // A catalogue without a name has no path to look for a store by.
    if (!catalogue.File().IsNamed()) {
        return std::nullopt;
    }
    const auto store = DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Read);
    return store ? DetailsOfArticle(*store, catalogue.Articles(), n) : std::nullopt;
}

std::optional<ArticleDetails> DetailsAfterSave(const std::optional<ArticleDetails>& current,
                                               const std::string& title,
                                               const std::string& forename,
                                               const std::string& surname,
                                               const ArticleRecord& record) {
    // Starts from a copy, so that whatever the details say besides title and authors outlives the
    // Save.
    ArticleDetails after = current.value_or(ArticleDetails{});
    const std::string wholeTitle = TrimmedEnd(title);
    after.title = FieldHoldsWhole(record.title, wholeTitle) ? std::string() : wholeTitle;
    const DetailsAuthor typed{TrimmedEnd(forename), TrimmedEnd(surname), forename.empty()};
    const bool nameWhole = FieldHoldsWhole(record.forename, typed.given) &&
                           FieldHoldsWhole(record.surname, typed.family);
    // With authors A and B, A is replaced by the typed name even if the record holds it whole, as
    // the list must stay complete. With no authors, a name that does not fit becomes the only one.
    // If that one is later shortened until it fits, the list is emptied again below.
    if (!after.authors.empty()) {
        after.authors.front() = typed;  // the first author is the record's, kept in step
    } else if (!nameWhole) {
        after.authors.push_back(typed);
    }
    if (nameWhole && after.authors.size() == 1) {
        after.authors.clear();  // the record holds its one author whole
    }
    // Nothing means no change, not no details. Where the article had details and none remain, the
    // empty details are returned, so that the caller can tell they are to be removed.
    if (current ? after == *current : after.Empty()) {
        return std::nullopt;
    }
    return after;
}

std::optional<std::string> DetailsRefusalFor(const ArticleDetails& details,
                                             const ArticleRecord& record) {
    if (std::optional<std::string> refusal = DetailsRefusal(details)) {
        return refusal;
    }
    if (!details.title.empty() && !FieldIsStandIn(record.title, details.title)) {
        return std::string(
            "The whole title must be the title the entry holds, written out: change the entry "
            "in the editor.");
    }
    // Only the first author is compared, as the record has no field for the others.
    if (!details.authors.empty() &&
        !(FieldIsStandIn(record.forename, details.authors.front().given) &&
          FieldIsStandIn(record.surname, details.authors.front().family))) {
        return std::string(
            "The first author must be the entry's author: change the entry in the editor.");
    }
    return std::nullopt;
}

void SaveDetails(Catalogue& catalogue, EditHistory& history, std::int32_t n,
                 const ArticleDetails& details) {
    // Comes first, so that a record that has moved or changed in the file stops the edit before
    // the store is touched.
    CheckStillThere(catalogue, n);
    const ArticleRecord& record = catalogue.Articles().Records[static_cast<std::size_t>(n)];
    if (std::optional<std::string> refusal = DetailsRefusalFor(details, record)) {
        // Refusals are UTF-8, but the error carries its text in the catalogue's code page.
        throw CatalogueError(CatalogueFromUtf8(*refusal));
    }
    const std::optional<ArticleDetails> before = DetailsOfRecord(catalogue, n);
    // Missing details count as empty ones, so saving empty details over none leaves neither a
    // history entry nor an undo step.
    if (before ? *before == details : details.Empty()) {
        return;  // nothing changes
    }
    // Written before the step is added: if the write throws, Undo is not offered a change that
    // never happened.
    WriteDetailsOf(catalogue, n, before.value_or(ArticleDetails{}), details);
    EditStep step;
    step.kind = EditStep::Kind::DetailsChanged;
    step.position = n - 1;
    step.countAfter = catalogue.Articles().ArticleCount;
    step.before = record;
    step.after = record;
    step.detailsBefore = before.value_or(ArticleDetails{});
    history.Add(std::move(step));
}

void UndoDetailsStep(Catalogue& catalogue, const EditStep& step) {
    const auto n = static_cast<std::int32_t>(step.position + 1);
    CheckStillThere(catalogue, n);
    // The details being replaced are read afresh from the store, so the history entry tells what
    // this undo really overwrites. Where the step had none before, empty details are written,
    // which removes the row.
    WriteDetailsOf(
        catalogue, n, DetailsOfRecord(catalogue, n).value_or(ArticleDetails{}),
        step.detailsBefore.value_or(ArticleDetails{}),
        "undo of the details edit of '" + ShownUtf8FromCatalogue(step.before.title.view()) + "'");
}

std::vector<DetailsSetAside> DetailsSetAsideOf(const Catalogue& catalogue) {
    std::vector<DetailsSetAside> aside;
    if (!catalogue.File().IsNamed()) {
        return aside;
    }
    const auto store = DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Read);
    if (!store) {
        return aside;
    }
    for (const DetailsRow& row : UnboundRows(*store, catalogue.Articles())) {
        aside.push_back({row.id, row.key.record, store->DetailsOf(row.id)});
    }
    return aside;
}

void AttachDetails(Catalogue& catalogue, std::int64_t id, std::int32_t n) {
    catalogue.File().CheckMayWrite();
    CheckStillThere(catalogue, n);
    const auto store = DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Write);
    // Opened without creating: where there is no store, no details can be set aside, and there is
    // nothing to attach.
    if (!store) {
        return;
    }
    const ArticleTables& tables = catalogue.Articles();
    // Checked before anything is written, as DetailsRowOf looks for a single row for the record.
    if (DetailsRowOf(*store, tables, n)) {
        throw CatalogueError(
            "The article has details of its own: drop the details set aside, or change the "
            "article's in the Article Details panel.");
    }
    const ArticleRecord& record = tables.Records[static_cast<std::size_t>(n)];
    ValuePositions positions({&record, 1});
    positions.Find(tables);
    // To the history, the article is given these details: a revert takes them away again.
    HistoryEdit edit;
    edit.kind = HistoryEdit::Kind::Details;
    edit.position = n - 1;
    edit.before = edit.after = record;
    edit.detailsBefore = ArticleDetails{};
    edit.detailsAfter = store->DetailsOf(id);
    store->InTransaction([&] {
        store->Attach(id, positions.KeyAt(record, n - 1));
        store->AddHistory(
            NewHistoryEntry({edit}, "attach of details set aside to '" +
                                        ShownUtf8FromCatalogue(record.title.view()) + "'"),
            0);
    });
}

void DropDetails(Catalogue& catalogue, std::int64_t id) {
    catalogue.File().CheckMayWrite();
    if (const auto store =
            DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Write)) {
        // The history keeps them: a revert sets them aside again.
        HistoryEdit edit = store->DetailsEditOf(id);
        edit.kind = HistoryEdit::Kind::Aside;
        // No article has this position, as they count from 0.
        edit.position = -1;
        std::string what = "drop of the details set aside of '";
        what.append(TitleOfEdit(edit)).append("'");
        store->InTransaction([&] {
            store->Remove(id);
            store->AddHistory(NewHistoryEntry({edit}, what), 0);
        });
    }
}

}  // namespace kwo
