/*
 * Keeps the current order and the one sorted before it, so that switching between two sorts swaps
 * tables and sorts nothing. Version numbers decide what may be reused: a new load or a
 * rearrangement makes the last sort's stamp stale.
 */
#include "catalogue/order/ListOrder.h"

#include <utility>

#include "catalogue/order/internal/OrderRange.h"

namespace kwo {

void ListOrder::Follow(const Catalogue& catalogue) {
    if (catalogue.TablesVersion() == tablesVersion_) {
        return;
    }
    const auto count = static_cast<std::size_t>(catalogue.Articles().ArticleCount);
    order_.assign(count + SpareEntries, 0);
    tablesVersion_ = catalogue.TablesVersion();
    ++version_;
}

void ListOrder::SortBy(const Catalogue& catalogue, SortMode mode, bool descending) {
    Follow(catalogue);
    sortedBy_ = mode;
    sortedDescending_ = descending;
    if (lastSort_ == Now(mode, descending)) {
        return;
    }
    const auto onTheseTables = [this](const std::optional<SortedAs>& sorted) {
        return sorted && sorted->tablesVersion == tablesVersion_;
    };
    const bool orderIsSorted = onTheseTables(lastSort_) && lastSort_->version == version_;
    // The order's version is not compared: Rearrange changes order_ alone, so previousOrder_ stays
    // as its sort left it.
    const bool goBack = onTheseTables(previousSort_) && previousSort_->mode == mode &&
                        previousSort_->descending == descending;
    if (orderIsSorted || goBack) {
        std::swap(order_, previousOrder_);
    }
    if (!goBack) {
        SortWholeOrder(order_, catalogue.Articles(), mode, catalogue.Articles().ArticleCount,
                       descending);
    }
    ++version_;
    if (orderIsSorted) {
        previousSort_ = lastSort_;
    } else {
        // previousOrder_ now holds a rearranged order or an older sort's, neither of which
        // lastSort_ describes.
        previousSort_.reset();
        ReleaseTable(previousOrder_);
    }
    lastSort_ = Now(mode, descending);
}

}  // namespace kwo
