#pragma once

#include <cstdint>
#include <optional>

#include "catalogue/file/ArticleListView.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/machine/TableAllocator.h"

namespace kwo {

// The list's order of a catalogue: display position p (from 1) -> record number, what it was
// last sorted by and on which tables, and the order of the sort before that. Whoever shows the
// list keeps one beside the catalogue (the window, a command, a test); it tells a load by the
// tables' version, and every change of it moves its own version on, so that a view of it can
// tell that it no longer shows it.
class ListOrder {
  public:
    const TableOf<std::int32_t>& Records() const { return order_; }
    std::uint64_t Version() const { return version_; }
    OrderSeen Seen() const { return {order_, version_}; }
    // What the order was last sorted by, and in which direction.
    SortMode SortedBy() const { return sortedBy_; }
    bool SortedDescending() const { return sortedDescending_; }

    // Puts the order in the order of the sort by `mode` in that direction on the catalogue's
    // tables: left as it is when it is so sorted on these tables already; the order of the sort
    // before the last when that was this sort on these tables (going back from the surnames to
    // the titles the pick list needs takes no second sort); otherwise sorted anew. Tables of
    // another load first get an order of their size.
    void SortBy(const Catalogue& catalogue, SortMode mode, bool descending);

    // Rearranges the order for the catalogue's tables in place: change(order).
    template <typename Change>
    void Rearrange(const Catalogue& catalogue, Change&& change) {
        Follow(catalogue);
        change(order_);
        ++version_;
    }

  private:
    struct SortedAs {
        SortMode mode;
        bool descending;
        std::uint64_t version;
        std::uint64_t tablesVersion;
        bool operator==(const SortedAs&) const = default;
    };
    SortedAs Now(SortMode mode, bool descending) const {
        return {mode, descending, version_, tablesVersion_};
    }
    // An order of the size of the catalogue's tables, where they are of another load.
    void Follow(const Catalogue& catalogue);

    TableOf<std::int32_t> order_;
    std::uint64_t version_ = 0;
    std::uint64_t tablesVersion_ = UINT64_MAX;  // the load the order is of; none yet
    SortMode sortedBy_ = SortMode::ByTitle;
    bool sortedDescending_ = false;
    std::optional<SortedAs> lastSort_;
    std::optional<SortedAs> previousSort_;
    TableOf<std::int32_t> previousOrder_;
};

}  // namespace kwo
