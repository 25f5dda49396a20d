/*
 * Reverses the newest step of the edit history. The step is first compared with the file; then
 * subject and details steps go to their own undo functions, while the others rebuild the record
 * file from `source` with the old records in place. For those, DetailsChange is prepared before
 * the file is replaced and committed after it, so the details follow the records. The step is
 * dropped last: a failure on the way leaves it in the history, except where the file turns out to
 * have changed, which empties the history.
 */
#include "catalogue/editing/Undo.h"

#include "catalogue/details/DetailsChange.h"
#include "catalogue/editing/ArticleDetailsEdit.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/editing/RenameAuthor.h"
#include "catalogue/editing/SubjectEdits.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/RecordFile.h"
#include "catalogue/file/ReplaceFile.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

// Does the file still show what the step left?
bool ShowsStep(const RecordFile& file, std::int64_t count, const EditStep& step) {
    // The count is compared first, so HoldsRecord is asked only when the file has the expected
    // length.
    switch (step.kind) {
        case EditStep::Kind::Added:
        case EditStep::Kind::Changed:
            return count == step.countAfter && HoldsRecord(file, count, step.position, step.after);
        case EditStep::Kind::Deleted:
            // Positions count from 0, and the step's `after` is the record that moved into the
            // gap. Deleting the last of 5 records, position 4, leaves a count of 4 and no record
            // at that position to compare.
            return count == step.countAfter &&
                   (step.position == count || HoldsRecord(file, count, step.position, step.after));
        case EditStep::Kind::Renamed:
            return count == step.countAfter;  // the records themselves are checked as copied
        case EditStep::Kind::DetailsChanged:
            return count == step.countAfter && HoldsRecord(file, count, step.position, step.after);
        case EditStep::Kind::SubjectsRenamed:
            return count == step.countAfter;
    }
    return false;
}

// "undo of the delete of 'Ferns'": what the history calls an undo.
std::string UndoWhat(const EditStep& step) {
    // The title is converted from the catalogue's encoding, as history texts are UTF-8.
    const auto title = [](const ArticleRecord& record) {
        std::string quoted(1, '\'');
        quoted += ShownUtf8FromCatalogue(record.title.view());
        quoted += '\'';
        return quoted;
    };
    switch (step.kind) {
        case EditStep::Kind::Added:
            return "undo of the add of " + title(step.after);
        case EditStep::Kind::Changed:
            return "undo of the change of " + title(step.before);
        case EditStep::Kind::Deleted:
            return "undo of the delete of " + title(step.before);
        case EditStep::Kind::Renamed:
            return "undo of a rename of " + std::to_string(step.positions.size()) +
                   (step.positions.size() == 1 ? " article" : " articles");
        // UndoLastEdit hands these two kinds on before it asks for a description.
        case EditStep::Kind::DetailsChanged:
        case EditStep::Kind::SubjectsRenamed:
            break;
    }
    return "undo";
}

}  // namespace

void UndoLastEdit(Catalogue& catalogue, EditHistory& history) {
    if (history.Empty()) {
        return;
    }
    // A copy, so the step does not depend on the history, which is changed further down.
    const EditStep step = history.Last();
    RecordFile source = OpenCatalogueForChange(catalogue);
    const std::int64_t count = source.SizeInRecords();
    const auto changedElsewhere = [&history] {
        // Another program has changed the file: none of the steps fits it any more.
        history.Forget();
        return CatalogueChanged(
            "Nothing was undone: another program has changed the catalogue since your last "
            "change. The list has been reloaded.");
    };
    if (!ShowsStep(source, count, step)) {
        throw changedElsewhere();
    }
    if (step.kind == EditStep::Kind::DetailsChanged) {
        // The catalogue stays as it is: only the article's details go back.
        source.Close();
        UndoDetailsStep(catalogue, step);
        history.DropLast();
        return;
    }
    if (step.kind == EditStep::Kind::SubjectsRenamed) {
        // UndoSubjectsStep opens the record file again for its own check, so this handle is given
        // up first.
        source.Close();
        UndoSubjectsStep(catalogue, step);
        history.DropLast();
        return;
    }
    // The details go back with the records: those the step replaced or removed come back, and
    // the others follow their records.
    DetailsChange detailsChange(catalogue.File().Path());
    detailsChange.Describe(UndoWhat(step));
    // Each call describes the reverse of the step: an add is undone by a delete, a delete by an
    // insert, and a change by overwriting `after` with `before`.
    switch (step.kind) {
        case EditStep::Kind::Added:
            detailsChange.Delete(step.position, step.after);
            break;
        case EditStep::Kind::Changed:
            detailsChange.Overwrite(step.position, step.after, step.before, step.detailsBefore);
            break;
        case EditStep::Kind::Deleted:
            detailsChange.Insert(step.position, step.before, step.detailsBefore);
            break;
        case EditStep::Kind::Renamed:
            for (std::size_t k = 0; k < step.positions.size(); ++k) {
                // No old details are passed for a rename; UndoRenameInDetails sees to them once
                // this change is committed.
                detailsChange.Overwrite(step.positions[k], step.afters[k], step.befores[k],
                                        std::nullopt);
            }
            break;
        case EditStep::Kind::DetailsChanged:
        case EditStep::Kind::SubjectsRenamed:
            break;
    }
    // Needs the file as it is before the undo, so it runs while `source` is open and `count` still
    // holds.
    detailsChange.Prepare(source, count);
    if (step.kind == EditStep::Kind::Renamed) {
        if (!step.positions.empty()) {
            try {
                ReplaceFile(catalogue.File().Io(), catalogue.File().Path(),
                            [&](RecordFile& target) {
                                CopyRecordsReplacing(source, count, target, step.positions,
                                                     step.befores, step.afters);
                            });
            } catch (const CatalogueChanged&) {
                // For a rename ShowsStep compared only the count; a record that differs from
                // `afters` shows up during the copy, and ends the undo in the same way.
                throw changedElsewhere();
            }
        }
        source.Close();
        detailsChange.Commit();
        // Comes after Commit because it takes the id of the history entry made for this undo.
        UndoRenameInDetails(catalogue, step, detailsChange.HistoryEntryId());
        history.DropLast();
        return;
    }
    ReplaceFile(catalogue.File().Io(), catalogue.File().Path(), [&](RecordFile& target) {
        const std::int64_t position = step.position;
        switch (step.kind) {
            case EditStep::Kind::Added:
                CopyRecords(source, count, target, position);
                break;
            case EditStep::Kind::Changed:
                // At position 2 of 5 this copies records 0 and 1, writes the old record, then
                // copies 5 - 2 - 1 = 2 records from position 3.
                CopyRecordRange(source, 0, position, target);
                target.Write(step.before);
                CopyRecordRange(source, position + 1, count - position - 1, target);
                break;
            case EditStep::Kind::Deleted:
                // Nothing is skipped here, since the deleted record is not in `source`: at
                // position 2 of 4, two records are copied, the old one is written and the other
                // two follow, which makes 5.
                CopyRecordRange(source, 0, position, target);
                target.Write(step.before);
                CopyRecordRange(source, position, count - position, target);
                break;
            case EditStep::Kind::Renamed:
            case EditStep::Kind::DetailsChanged:
            case EditStep::Kind::SubjectsRenamed:
                break;
        }
    });
    source.Close();
    // If replacing the file throws, this is not reached, and the details stay with the records
    // they belong to.
    detailsChange.Commit();
    history.DropLast();
}

}  // namespace kwo
