#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "catalogue/file/ArticleListView.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/machine/TableAllocator.h"
#include "catalogue/search/WordIndex.h"

namespace kwo {

// Where each record stands in the list's order as last sorted: made once for each order, so that
// the matches of a search are put in that order without walking the whole list.
class ListPositions {
  public:
    // Positions[record] is the record's display position, from 1.
    const TableOf<std::int32_t>& Of(const Catalogue& catalogue, OrderSeen order);

  private:
    TableOf<std::int32_t> positions_;
    std::uint64_t orderVersion_ = 0;
    bool made_ = false;
};

// The search that looks everywhere: writes into the list, numbered from 1, the entries in which
// every query word (folded: FoldedWords) begins a word of the title, forename, surname, page,
// year or issue, in the order of the list as last sorted, and returns how many there are. No
// query words list every entry. The index must be of the tables as they are; the tables, the
// order and the sort state are left as they were, and nothing is said to the user.
std::int32_t FindArticles(const Catalogue& catalogue, OrderSeen order, const WordIndex& index,
                          ListPositions& positions, ArticleListView& list,
                          std::span<const std::string> queryWords);

// Writes into the list, numbered from 1, the entries whose bits are set (one per record number,
// as WordIndex::Matching gives them), in the order of the list as last sorted, and returns how
// many there are.
std::int32_t ShowFoundArticles(const Catalogue& catalogue, OrderSeen order,
                               const WordIndex::EntryBits& found, ListPositions& positions,
                               ArticleListView& list);

// The entries whose bits are set (one per record number, as WordIndex::Matching gives them), in
// the order of the list as last sorted: read off the whole order at once, for a single search,
// where no ListPositions are kept for the order.
std::vector<std::int32_t> FoundInListOrder(const Catalogue& catalogue, OrderSeen order,
                                           const WordIndex::EntryBits& found);

}  // namespace kwo
