#pragma once

// The details of one article as the window edits them: read for the article picked, kept in
// step with its record by Save, and changed alone by the details panel, as a step Undo takes
// back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/details/ArticleDetails.h"
#include "catalogue/editing/EditHistory.h"
#include "catalogue/file/Catalogue.h"

namespace kwo {

// The details of record n of the catalogue as loaded, where it has any.
std::optional<ArticleDetails> DetailsOfRecord(const Catalogue& catalogue, std::int32_t n);

// The details a Save of the editor's texts leaves the article with, from those it has
// (`current`): the typed title and author's names (UTF-8), where the record written cannot hold
// them whole, become the whole title and the first author; where it can, the record holds them
// and the details say no more of them. Nothing where the details stay as they are.
std::optional<ArticleDetails> DetailsAfterSave(const std::optional<ArticleDetails>& current,
                                               const std::string& title,
                                               const std::string& forename,
                                               const std::string& surname,
                                               const ArticleRecord& record);

// Why the details cannot be the details of the record, or nothing: what DetailsRefusal says,
// and a whole title or first author that is not what the record holds a stand-in of (they are
// changed with the record, in the editor).
std::optional<std::string> DetailsRefusalFor(const ArticleDetails& details,
                                             const ArticleRecord& record);

// Gives record n (of the catalogue as loaded, which the file must still hold at its place) these
// details, empty ones removing them, and adds the step to the history. Refused with the user's
// words where DetailsRefusalFor refuses them.
void SaveDetails(Catalogue& catalogue, EditHistory& history, std::int32_t n,
                 const ArticleDetails& details);

// Puts back the details a step of SaveDetails replaced; the file must still hold its record.
void UndoDetailsStep(Catalogue& catalogue, const EditStep& step);

// Details no article of the catalogue as loaded claims: set aside, or their article changed or
// vanished. Each with the record it was bound to.
struct DetailsSetAside {
    std::int64_t id = 0;
    ArticleRecord record{};  // as it was when the details were bound to it
    ArticleDetails details;
};
std::vector<DetailsSetAside> DetailsSetAsideOf(const Catalogue& catalogue);

// Gives the details set aside to record n of the catalogue as loaded, which must have none of
// its own (else refused in the user's words) and which the file must still hold there.
void AttachDetails(Catalogue& catalogue, std::int64_t id, std::int32_t n);

// Removes details set aside for good.
void DropDetails(Catalogue& catalogue, std::int64_t id);

}  // namespace kwo
