#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ArticleTables.h"
#include "catalogue/TableAllocator.h"

namespace kwo {

// Every word of every entry (title, forename, surname, page, year, issue), folded, for the
// search that looks everywhere. It is a forward index over a sorted vocabulary: the distinct
// folded words are numbered in byte order, so the words that begin with a query word have
// consecutive numbers, and each entry is kept as the list of its words' numbers (three bytes
// each). A query word is then a range of numbers, found by binary search, and an entry matches
// when each query word's range holds one of its numbers: one pass over a small stream, with no
// text compared. It belongs to one load of the tables; a new load needs a new index.
class WordIndex {
  public:
    WordIndex() = default;
    explicit WordIndex(const ArticleTables& tables);

    std::int32_t ArticleCount() const { return count_; }

    // Marks, by record number (entry 0 unused), the entries in which every query word is the
    // beginning of some word. Query words are folded already (FoldedWords); none marks every
    // entry.
    TableOf<std::uint8_t> Matching(std::span<const std::string> queryWords) const;

    // What the index holds in memory, in bytes.
    std::size_t MemoryBytes() const;

  private:
    struct WordRange {
        std::uint32_t first;
        std::uint32_t end;
    };
    WordRange WordsBeginningWith(std::string_view prefix) const;
    std::string_view Word(std::uint32_t number) const;
    void MarkPart(std::span<const WordRange> ranges, std::size_t begin, std::size_t end,
                  TableOf<std::uint8_t>& marked) const;

    std::string vocabulary_;                 // the distinct words in byte order, back to back
    std::vector<std::uint32_t> wordStarts_;  // word i: [wordStarts_[i], wordStarts_[i + 1])
    std::vector<std::uint8_t> stream_;       // per entry: its word count, then 3-byte numbers
    std::vector<std::size_t> checkpoints_;   // stream offset of entry 1 + k * EntriesPerCheckpoint
    std::int32_t count_ = 0;
};

}  // namespace kwo
