#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/file/ArticleRecord.h"
#include "catalogue/file/ArticleTables.h"
#include "catalogue/file/CatalogueFile.h"
#include "catalogue/machine/TableAllocator.h"

namespace kwo {

// Sort modes of the article list.
enum class SortMode { ByTitle = 1, BySurname, ByAuthorName, ByIssueAndPage };

// The program-wide state of the catalogue. The program owns one; tests make their own. The
// tables, their order and what the order was last sorted by are its own: they change only
// through the methods below, each of which tells every view of them by moving their versions on.
class Catalogue {
  public:
    Catalogue() = default;
    explicit Catalogue(CatalogueFile file) : file_(std::move(file)) {}

    // The file, its file layer and whether this copy may write it.
    const CatalogueFile& File() const { return file_; }
    // Where the catalogue was found, once: the window names its working folder's at its start.
    void SetFile(CatalogueFile file) { file_ = std::move(file); }

    const ArticleTables& Articles() const { return articles_; }
    // Display position -> record number, from 1.
    const TableOf<std::int32_t>& Order() const { return order_; }
    // Counts every change of the order (a sort, a load), so that a view of the order can tell
    // that it no longer shows it.
    std::uint64_t OrderVersion() const { return orderVersion_; }
    // Counts every load of the tables, so that what is made from them (a word index) can tell
    // that it is of an older load.
    std::uint64_t TablesVersion() const { return tablesVersion_; }
    // What the order was last sorted by, and in which direction.
    SortMode SortedBy() const { return sortedBy_; }
    bool SortedDescending() const { return sortedDescending_; }

    // A load: the tables read, with an order of their size still to be sorted.
    void TakeTables(ArticleTables tables);

    // Rearranges the order in place: change(order).
    template <typename Change>
    void ChangeOrder(Change&& change) {
        change(order_);
        ++orderVersion_;
    }

    // Puts the order in the order of the sort by `mode` in that direction: left as it is when
    // it is so sorted on these tables already; the order of the sort before the last when that
    // was this sort on these tables (going back from the surnames to the titles the pick list
    // needs takes no second sort); otherwise the order sort(order) makes.
    void SortBy(SortMode mode, bool descending,
                const std::function<void(TableOf<std::int32_t>&)>& sort);

  private:
    CatalogueFile file_;

    struct SortedAs {
        SortMode mode;
        bool descending;
        std::uint64_t orderVersion;
        std::uint64_t tablesVersion;
        bool operator==(const SortedAs&) const = default;
    };
    SortedAs Now(SortMode mode, bool descending) const {
        return {mode, descending, orderVersion_, tablesVersion_};
    }

    ArticleTables articles_;
    TableOf<std::int32_t> order_;
    std::uint64_t orderVersion_ = 0;
    std::uint64_t tablesVersion_ = 0;
    SortMode sortedBy_ = SortMode::ByTitle;
    bool sortedDescending_ = false;
    // What the order was last sorted by, and on which tables; and the order of the sort before
    // that, kept while the tables stay as they are.
    std::optional<SortedAs> lastSort_;
    std::optional<SortedAs> previousSort_;
    TableOf<std::int32_t> previousOrder_;
};

}  // namespace kwo
