#pragma once

#include <string>
#include <vector>

#include "catalogue/editing/AuthorVariants.h"
#include "catalogue/file/FileIo.h"

namespace kwo {

// The editor's decisions that two names are not the same author, kept beside the catalogue in a
// small text file of its own ("catalog.kwc.not-same-authors"), so that the rule never proposes
// them as one again. It is UTF-8 text, one pair a line: forename, surname, forename, surname,
// separated by TABs; lines that begin with "#" are notes. A program that does not know the file
// passes it over.
std::string AuthorsApartPathFor(const std::string& cataloguePath);

// The pairs kept at `path`; none when there is no file. A line that is no pair is passed over.
std::vector<AuthorsApart> ReadAuthorsApart(const std::string& path);

// Writes the pairs as the file at `path`, through the safe replace (a new file renamed over the
// old).
void KeepAuthorsApart(FileIo& io, const std::string& path, const std::vector<AuthorsApart>& pairs);

// Adds that every two of `names` are not the same author to the pairs kept at `path`.
void MarkAuthorsApart(FileIo& io, const std::string& path, const std::vector<AuthorName>& names);

}  // namespace kwo
