#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "catalogue/file/ArticleTables.h"
#include "catalogue/search/WordIndex.h"

namespace kwo {

// What an entry holds beyond its record: whether it holds anything, and its folded words.
struct MoreWordsOf {
    std::function<bool(std::int32_t record)> held;  // cheap, and safe to ask from any thread
    WordIndex::MoreWords words;                     // asked on the calling thread only
};

// The entries in which every query word (folded: FoldedWords) begins a word of the title,
// forename, surname, page, year or issue, or of what `more` adds: the answer of
// WordIndex(tables, more.words).Matching(queryWords), found by folding each entry once. One
// query costs a fraction of making the index, so that a single search (kwoindex find, the
// window's first) need not wait for it. The entries are folded on several processors at once.
WordIndex::EntryBits ScanForWords(const ArticleTables& tables,
                                  std::span<const std::string> queryWords,
                                  const MoreWordsOf& more = {});

}  // namespace kwo
