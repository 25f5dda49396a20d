#pragma once

// The vocabulary of subjects as the editor changes it: a term renamed in every article (a merge
// where the new term is given already), and the "see" and "see also" references between terms.
// Each change is one transaction of the details file, whole or not at all whatever stops it; a
// rename is a step Undo takes back. Terms are UTF-8, compared exactly as stored.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/editing/EditHistory.h"
#include "catalogue/file/Catalogue.h"

namespace kwo {

// Why the term cannot be a subject, in the user's words (UTF-8), or nothing.
std::optional<std::string> SubjectRefusal(const std::string& term);

// Gives every article that has one of `from` the term `to` in its place (once, where it has it
// already), and the references follow: a "see" that led to one of them leads to `to`, and their
// "see also" are `to`'s. Returns the articles changed: 0 where none has any of them, and nothing
// is changed then. Refused (CatalogueError) where `to` cannot be a subject or is a term that
// leads to another.
std::int64_t RenameSubjects(Catalogue& catalogue, EditHistory& history,
                            const std::vector<std::string>& from, const std::string& to);

// Puts back the subjects and references a step of RenameSubjects changed.
void UndoSubjectsStep(Catalogue& catalogue, const EditStep& step);

// "term" see "used": the term, which no article is given, leads to the one given instead, and
// typing or importing it stores that one. Refused where the term is given to articles, where
// `used` leads on to another, or where either cannot be a subject.
void AddSee(Catalogue& catalogue, const std::string& term, const std::string& used);
// "term" see also "other", both terms of their own.
void AddSeeAlso(Catalogue& catalogue, const std::string& term, const std::string& other);
// Removes that reference; false where there is none.
bool RemoveSee(Catalogue& catalogue, const std::string& term, const std::string& used);
bool RemoveSeeAlso(Catalogue& catalogue, const std::string& term, const std::string& other);

// The references of the catalogue's vocabulary; none without a details file.
SubjectReferences ReferencesOf(const Catalogue& catalogue);

}  // namespace kwo
