#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/file/ArticleTables.h"
#include "catalogue/search/WordIndex.h"
#include "web/PublishedArticles.h"

namespace kwo::web {

// How the search in the pages folds what a reader types, so that it matches exactly as
// `kwoindex find` does: every character outside the catalogue's code page whose folded form
// the catalogue can hold, with that form in UTF-8. Any other letter or digit makes its word one
// that matches nothing; any other character separates words.
using QueryFolds = std::vector<std::pair<char32_t, std::string>>;

// Writes the search's files into folder/search: the articles' texts in parts of a few hundred,
// the folded words of every field with the articles that hold them in parts by their first
// letters, for every beginning of up to three characters the count and the first matches with
// their texts, the folding tables, and the manifest that names the parts. A match is an article in
// which every query word begins a folded word of its title, forename, surname, page, year or
// issue, or one of the `more` words of its details; matches come in the order of the articles'
// numbers. An article with `details` shows its whole title, every author and its page range.
//
// The writing goes in SearchIndexSteps steps; `stepDone()` is called after each and may answer
// false to stop, which leaves the files unfinished and returns false.
bool WriteSearchIndex(const ArticleTables& tables, const PublishedArticles& articles,
                      const QueryFolds& folds, const CatalogueDetails* details,
                      const WordIndex::MoreWords& more, const std::filesystem::path& folder,
                      const std::function<bool()>& stepDone);
std::size_t SearchIndexSteps(std::size_t articles);

// Articles in a part of the texts and in each of its blocks, the characters that name a place
// among a part's blocks, and the largest part of words written before it is split by one more
// letter.
inline constexpr std::size_t ArticlesPerTextPart = 160;
inline constexpr std::size_t ArticlesPerTextBlock = 32;
inline constexpr std::size_t TextPlaceDigits = 3;
inline constexpr std::size_t WordPartBytes = std::size_t{48} * 1024;
// Articles at least in a file of the issues' lists (of whole issues).
inline constexpr std::size_t ArticlesPerIssueFile = 8192;
// The matches a summary and a page of results show.
inline constexpr std::size_t MatchesShown = 20;

}  // namespace kwo::web
