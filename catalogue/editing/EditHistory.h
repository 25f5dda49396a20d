#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/details/ArticleDetails.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/file/ArticleRecord.h"

namespace kwo {

// One command of this session that changed the catalogue file, with what it takes to put the
// file back as it was before it.
struct EditStep {
    // DetailsChanged: the details of the record at `position` (its bytes `before`), alone.
    // SubjectsRenamed: a term of the vocabulary, in the details alone.
    enum class Kind { Added, Changed, Deleted, Renamed, DetailsChanged, SubjectsRenamed };
    Kind kind = Kind::Added;
    std::int64_t position = 0;    // the record it wrote or removed, from 0
    std::int64_t countAfter = 0;  // the file's records once it was done
    ArticleRecord before{};       // Changed, Deleted: the record as it was
    ArticleRecord after{};        // Added, Changed: the record it wrote; Deleted: the one that
                                  // then took the removed record's place, if any
    // Changed, Deleted: the article's details as they were, where the step replaced or removed
    // them (empty: it had none); none where they went with the record unchanged.
    std::optional<ArticleDetails> detailsBefore;
    // Renamed (an author's name changed in every article of theirs): the records it changed, in
    // file order, as they were and as it wrote them.
    std::vector<std::int64_t> positions;
    std::vector<ArticleRecord> befores;
    std::vector<ArticleRecord> afters;
    // Renamed: the authors of the articles' details it renamed, co-authors too, each with the
    // name it had.
    std::vector<std::pair<AuthorPlace, DetailsAuthor>> detailsAuthorsBefore;
    // SubjectsRenamed: the subjects of each row of the details it changed as they were, and the
    // vocabulary's references.
    std::vector<std::pair<std::int64_t, std::vector<std::string>>> subjectsBefore;
    SubjectReferences referencesBefore;
};

// This session's changes of the catalogue file, in order: what Undo takes back. The window keeps
// one while it runs; a command of kwoindex, one for its own run.
class EditHistory {
  public:
    void Add(EditStep step) { steps_.push_back(std::move(step)); }
    bool Empty() const { return steps_.empty(); }
    std::size_t Size() const { return steps_.size(); }
    const EditStep& Last() const { return steps_.back(); }
    void DropLast() { steps_.pop_back(); }
    // Forgets every step: the file no longer shows what they left.
    void Forget() { steps_.clear(); }

  private:
    std::vector<EditStep> steps_;
};

}  // namespace kwo
