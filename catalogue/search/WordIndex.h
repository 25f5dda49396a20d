#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/file/ArticleTables.h"
#include "catalogue/machine/TableAllocator.h"

namespace kwo {

// Every word of every entry (title, forename, surname, page, year, issue, and what its details
// add), folded, for the search that looks everywhere. It is an inverted index over a sorted
// vocabulary: the distinct folded words are numbered in byte order, so the words that begin with a
// query word have consecutive numbers and their posting lists (the entries that hold them, in
// record order) lie one after the other. A query word is then one binary search and one run of
// postings, set into a bitmap of entries; the bitmaps of the query words are intersected. The cost
// of a query follows the number of entries its words find, not the size of the catalogue. It
// belongs to one load of the tables; a new load needs a new index.
class WordIndex {
  public:
    // More folded words of an entry than its record holds (its details): more(record, word)
    // calls word(folded) for each.
    using MoreWords =
        std::function<void(std::int32_t record, const std::function<void(std::string_view)>& word)>;

    WordIndex() = default;
    explicit WordIndex(const ArticleTables& tables, const MoreWords& more = {});

    std::int32_t ArticleCount() const { return count_; }

    // One bit per record number (bit 0 unused): set for the entries in which every query word
    // is the beginning of some word. Query words are folded already (FoldedWords); none sets
    // every entry's bit.
    using EntryBits = std::vector<std::uint64_t>;
    EntryBits Matching(std::span<const std::string> queryWords) const;

    // What the index holds in memory, in bytes.
    std::size_t MemoryBytes() const;

  private:
    struct WordRange {
        std::uint32_t first;
        std::uint32_t end;
    };
    WordRange WordsBeginningWith(std::string_view prefix) const;
    std::string_view Word(std::uint32_t number) const;
    std::size_t Postings(const WordRange& range) const;
    void SetEntries(const WordRange& range, EntryBits& bits) const;

    std::string vocabulary_;                    // the distinct words in byte order, back to back
    std::vector<std::uint32_t> wordStarts_;     // word i: [wordStarts_[i], wordStarts_[i + 1])
    std::vector<std::uint32_t> postingStarts_;  // word i's entries: [postingStarts_[i], ...[i + 1])
    std::vector<std::int32_t> postings_;        // record numbers, word by word
    std::int32_t count_ = 0;
};

}  // namespace kwo
