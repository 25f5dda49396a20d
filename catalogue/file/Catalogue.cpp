#include "catalogue/file/Catalogue.h"

#include <utility>

namespace kwo {

void Catalogue::TakeTables(ArticleTables tables) {
    const auto count = static_cast<std::size_t>(tables.ArticleCount);
    articles_ = std::move(tables);
    order_.assign(count + SpareEntries, 0);
    ++orderVersion_;
    ++tablesVersion_;
}

void Catalogue::SortBy(SortMode mode, bool descending,
                       const std::function<void(TableOf<std::int32_t>&)>& sort) {
    sortedBy_ = mode;
    sortedDescending_ = descending;
    if (lastSort_ == Now(mode, descending)) {
        return;
    }
    const auto onTheseTables = [this](const std::optional<SortedAs>& sorted) {
        return sorted && sorted->tablesVersion == tablesVersion_;
    };
    const bool orderIsSorted = onTheseTables(lastSort_) && lastSort_->orderVersion == orderVersion_;
    const bool goBack = onTheseTables(previousSort_) && previousSort_->mode == mode &&
                        previousSort_->descending == descending;
    if (orderIsSorted || goBack) {
        std::swap(order_, previousOrder_);
    }
    if (!goBack) {
        sort(order_);
    }
    ++orderVersion_;
    if (orderIsSorted) {
        previousSort_ = lastSort_;
    } else {
        previousSort_.reset();
        previousOrder_ = {};
    }
    lastSort_ = Now(mode, descending);
}

}  // namespace kwo
