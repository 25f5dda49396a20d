/*
 * Edits the subject terms of articles and the references between terms, all kept in the details
 * file; the record file is opened here only to count its records. A change is checked first and
 * refused by exception, then written in one transaction together with its history entry, so
 * neither is kept without the other. RenameSubjects also puts an EditStep with the old subjects
 * and references into the EditHistory, and UndoSubjectsStep writes those back. The functions for
 * references add no such step. They keep a "see" one step long: the term it leads to does not lead
 * on to another.
 */
#include "catalogue/editing/SubjectEdits.h"

#include <algorithm>
#include <functional>

#include "catalogue/details/ArticleDetails.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/RecordFile.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

// The catalogue's record count, for the step: a step is undone only on the file it left.
std::int64_t RecordCountOf(const Catalogue& catalogue) {
    return RecordFile::OpenForReading(catalogue.File().Io(), catalogue.File().Path())
        .SizeInRecords();
}

// The catalogue's details for a change of the vocabulary: made where there are none yet, as a
// change of the details alone makes them, but never beside a catalogue that is not there.
std::unique_ptr<DetailsStore> StoreToChange(const Catalogue& catalogue) {
    catalogue.File().CheckMayWrite();
    // The count is not used: opening the file is the check that the catalogue is there, and it has
    // to come before OpenOrCreate, which could otherwise make a details file on its own.
    RecordCountOf(catalogue);
    return DetailsStore::OpenOrCreate(catalogue.File().Path());
}

// Gives the vocabulary these references, with the change's entry in the history, in one
// transaction.
void SetReferencesKept(DetailsStore& store, const SubjectReferences& references,
                       const std::string& what) {
    store.InTransaction([&] {
        // The edit is taken while the store still holds the old references, so it must come before
        // SetReferences.
        store.AddHistory(NewHistoryEntry({store.ReferencesEdit(references)}, what), 0);
        store.SetReferences(references);
    });
}

std::string Quoted(const std::string& term) {
    return "\"" + term + "\"";
}

// A refusal in the user's words (UTF-8), carried as the core's messages are.
CatalogueError Refused(const std::string& utf8) {
    return CatalogueError(CatalogueFromUtf8(utf8));
}

void Refuse(const std::string& term) {
    if (const std::optional<std::string> refusal = SubjectRefusal(term)) {
        throw Refused(*refusal);
    }
}

// Refuses a reference between terms that cannot be subjects, or from a term to itself.
void RefusePair(const std::string& term, const std::string& other, const char* toItself) {
    Refuse(term);
    Refuse(other);
    if (term == other) {
        throw Refused(toItself);
    }
}

// Where the term leads instead, if it is a term of a "see".
std::optional<std::string> UsedInsteadOf(const SubjectReferences& references,
                                         const std::string& term) {
    for (const auto& [unused, used] : references.see) {
        if (unused == term) {
            return used;
        }
    }
    return std::nullopt;
}

// The references once `from` are `to`: each pair once, none from a term to itself.
SubjectReferences Renamed(const SubjectReferences& references, const std::vector<std::string>& from,
                          const std::string& to) {
    // Terms outside `from` pass through unchanged, and `to` may itself be among `from`.
    const auto rename = [&](const std::string& term) {
        return std::find(from.begin(), from.end(), term) != from.end() ? to : term;
    };
    SubjectReferences renamed;
    for (const auto& [term, used] : references.see) {
        // Only the side led to is renamed; the term that leads there is given to no article and
        // keeps its name.
        renamed.see.emplace_back(term, rename(used));
    }
    for (const auto& [term, other] : references.seeAlso) {
        std::pair<std::string, std::string> pair(rename(term), rename(other));
        // A merge can make two pairs equal or turn a pair on itself. With A and B merged into B,
        // the pair (A, B) becomes (B, B) and is dropped, while (A, C) and (B, C) leave one (B, C).
        if (pair.first != pair.second && std::find(renamed.seeAlso.begin(), renamed.seeAlso.end(),
                                                   pair) == renamed.seeAlso.end()) {
            renamed.seeAlso.push_back(std::move(pair));
        }
    }
    return renamed;
}

}  // namespace

// Tests the term as the only subject of an otherwise empty ArticleDetails, so the vocabulary
// accepts just what DetailsRefusal accepts for an article. The empty term is answered here, with
// its own message.
std::optional<std::string> SubjectRefusal(const std::string& term) {
    if (term.empty()) {
        return "A subject must have a name.";
    }
    ArticleDetails details;
    details.subjects.push_back(term);
    return DetailsRefusal(details);
}

// Works in two stages: it collects the rows that have an old term, then rewrites their subjects,
// the references and the history in one transaction. A refusal or a return of 0 comes before the
// transaction and leaves both the file and the undo history as they were.
std::int64_t RenameSubjects(Catalogue& catalogue, EditHistory& history,
                            const std::vector<std::string>& from, const std::string& to) {
    Refuse(to);
    catalogue.File().CheckMayWrite();
    const std::unique_ptr<DetailsStore> store =
        DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Write);
    // Without a details file no article has a subject, and Open, unlike OpenOrCreate, does not
    // make one just to find nothing to rename.
    if (!store) {
        return 0;
    }
    EditStep step;
    step.kind = EditStep::Kind::SubjectsRenamed;
    // A rename of subjects leaves the record file alone, so this is also the count Undo must find
    // later.
    step.countAfter = RecordCountOf(catalogue);
    step.referencesBefore = store->References();
    // If `to` led elsewhere, the articles would end up with a term that the vocabulary says is not
    // given to any.
    if (const std::optional<std::string> used = UsedInsteadOf(step.referencesBefore, to)) {
        throw Refused(Quoted(to) + " is not given to articles: it leads to " + Quoted(*used) +
                      ". Nothing was changed.");
    }
    std::vector<std::int64_t> rows;
    for (const std::string& term : from) {
        // Articles that have only `to` do not change, so their rows must not be collected or
        // counted.
        if (term != to) {
            const std::vector<std::int64_t> of = store->RowsWithSubject(term);
            rows.insert(rows.end(), of.begin(), of.end());
        }
    }
    // An article with two of the old terms is found twice. Handled twice, its second round would
    // store the already renamed subjects as the ones to go back to, and the count returned would
    // be too high.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty()) {
        return 0;
    }
    std::vector<HistoryEdit> edits;
    store->InTransaction([&] {
        for (const std::int64_t row : rows) {
            // The edit is begun before SetSubjects and given detailsAfter once the new subjects
            // are stored, so that it spans the change.
            HistoryEdit edit = store->DetailsEditOf(row);
            std::vector<std::string> before = store->SubjectsOf(row);
            std::vector<std::string> after;
            for (const std::string& term : before) {
                const std::string& kept =
                    std::find(from.begin(), from.end(), term) != from.end() ? to : term;
                // The first place of a term is kept and repeats are dropped: merging Mosses and
                // Lichens into Ferns turns Mosses, Trees, Lichens into Ferns, Trees.
                if (std::find(after.begin(), after.end(), kept) == after.end()) {
                    after.push_back(kept);
                }
            }
            store->SetSubjects(row, after);
            step.subjectsBefore.emplace_back(row, std::move(before));
            edit.detailsAfter = store->DetailsOf(row);
            edits.push_back(std::move(edit));
        }
        const SubjectReferences renamed = Renamed(step.referencesBefore, from, to);
        // References that stay the same get no edit, so the history entry lists only what changed.
        if (renamed != step.referencesBefore) {
            edits.push_back(store->ReferencesEdit(renamed));
        }
        store->SetReferences(renamed);
        store->AddHistory(
            NewHistoryEntry(std::move(edits), RenameDescribed("rename of the subject ",
                                                              "merge of subjects ", from, to)),
            0);
    });
    // Reached only once the transaction has gone through; if it throws, Undo is offered no step
    // for a rename that did not happen.
    history.Add(std::move(step));
    return static_cast<std::int64_t>(rows.size());
}

// Writes the step's saved values back as they are, without working out the rename in reverse:
// after a merge the new term alone no longer tells which old one an article had. The caller checks
// that the step still fits the file and drops it afterwards.
void UndoSubjectsStep(Catalogue& catalogue, const EditStep& step) {
    const std::unique_ptr<DetailsStore> store = StoreToChange(catalogue);
    store->InTransaction([&] {
        std::vector<HistoryEdit> edits;
        for (const auto& [row, subjects] : step.subjectsBefore) {
            HistoryEdit edit = store->DetailsEditOf(row);
            store->SetSubjects(row, subjects);
            edit.detailsAfter = store->DetailsOf(row);
            edits.push_back(std::move(edit));
        }
        // Compared with what the store holds now, which may differ from what the rename left if
        // references were edited since; those edits are replaced too.
        if (store->References() != step.referencesBefore) {
            edits.push_back(store->ReferencesEdit(step.referencesBefore));
        }
        store->SetReferences(step.referencesBefore);
        store->AddHistory(NewHistoryEntry(std::move(edits), "undo of a rename of subjects"), 0);
    });
}

void AddSee(Catalogue& catalogue, const std::string& term, const std::string& used) {
    RefusePair(term, used, "A term cannot lead to itself. Nothing was changed.");
    const std::unique_ptr<DetailsStore> store = StoreToChange(catalogue);
    SubjectReferences references = store->References();
    // A term that leads elsewhere may not be given to an article, so its articles have to be
    // renamed first.
    if (const std::size_t given = store->RowsWithSubject(term).size(); given > 0) {
        throw Refused(Quoted(term) + " is a subject of " + std::to_string(given) +
                      (given == 1 ? " article" : " articles") + ": rename it to " + Quoted(used) +
                      " first. Nothing was changed.");
    }
    // Keeps chains out, and loops with them: where A leads to B, a new "see" from B to A is
    // refused here because A already leads on.
    if (const std::optional<std::string> onward = UsedInsteadOf(references, used)) {
        throw Refused(Quoted(used) + " leads on to " + Quoted(*onward) +
                      ": make the reference to that one. Nothing was changed.");
    }
    // What led to the term leads on to the one given instead.
    std::erase_if(references.see, [&](const auto& see) { return see.first == term; });
    // With A leading to B, adding B to C makes it A to C. Any earlier "see" of B itself is gone by
    // now, so a term has one target at most.
    for (auto& see : references.see) {
        see.second = see.second == term ? used : see.second;
    }
    references.see.emplace_back(term, used);
    std::sort(references.see.begin(), references.see.end());
    // "See also" joins terms that articles can have, and this term has just stopped being one.
    std::erase_if(references.seeAlso,
                  [&](const auto& also) { return also.first == term || also.second == term; });
    SetReferencesKept(*store, references, "see from '" + term + "' to '" + used + "'");
}

void AddSeeAlso(Catalogue& catalogue, const std::string& term, const std::string& other) {
    RefusePair(term, other, "A term cannot refer to itself. Nothing was changed.");
    const std::unique_ptr<DetailsStore> store = StoreToChange(catalogue);
    SubjectReferences references = store->References();
    // Both ends are checked, since either could be a term that only leads elsewhere.
    for (const std::string& named : {term, other}) {
        if (const std::optional<std::string> used = UsedInsteadOf(references, named)) {
            throw Refused(Quoted(named) + " is not given to articles: it leads to " +
                          Quoted(*used) + ". Nothing was changed.");
        }
    }
    const std::pair<std::string, std::string> pair(term, other);
    // The pair has a direction: (A, B) does not stand for (B, A), which can be added as well. A
    // pair already there returns early, so the history gets no entry for a change that changes
    // nothing.
    if (std::find(references.seeAlso.begin(), references.seeAlso.end(), pair) !=
        references.seeAlso.end()) {
        return;
    }
    references.seeAlso.push_back(pair);
    std::sort(references.seeAlso.begin(), references.seeAlso.end());
    SetReferencesKept(*store, references, "see also from '" + term + "' to '" + other + "'");
}

namespace {

// Takes references away as `remove` does to them, in one transaction; false where it removed
// none, or there is no details file.
bool RemoveReferences(const Catalogue& catalogue, const std::string& what,
                      const std::function<std::size_t(SubjectReferences&)>& remove) {
    catalogue.File().CheckMayWrite();
    const std::unique_ptr<DetailsStore> store =
        DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Write);
    if (!store) {
        return false;
    }
    SubjectReferences references = store->References();
    // `remove` works on a copy of the references and returns how many it took out; at 0 nothing is
    // written and the history gets no entry.
    if (remove(references) == 0) {
        return false;
    }
    SetReferencesKept(*store, references, what);
    return true;
}

}  // namespace

bool RemoveSee(Catalogue& catalogue, const std::string& term, const std::string& used) {
    return RemoveReferences(catalogue, "removal of the see from '" + term + "' to '" + used + "'",
                            [&](SubjectReferences& references) {
                                // Both terms must match, so a "see" from the same term to a
                                // different one stays.
                                return std::erase(references.see, std::pair(term, used));
                            });
}

bool RemoveSeeAlso(Catalogue& catalogue, const std::string& term, const std::string& other) {
    return RemoveReferences(catalogue,
                            "removal of the see also from '" + term + "' to '" + other + "'",
                            [&](SubjectReferences& references) {
                                return std::erase(references.seeAlso, std::pair(term, other));
                            });
}

SubjectReferences ReferencesOf(const Catalogue& catalogue) {
    // A catalogue without a name has no path to look for details beside.
    if (!catalogue.File().IsNamed()) {
        return {};
    }
    const auto store = DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Read);
    return store ? store->References() : SubjectReferences{};
}

}  // namespace kwo
