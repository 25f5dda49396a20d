#pragma once

#include <cstdint>
#include <span>

namespace kwo {

// The list's order as those who read it see it: display position p (from 1) -> record number,
// and the order's version, which moves on at every change of it.
struct OrderSeen {
    std::span<const std::int32_t> records;
    std::uint64_t version = 0;
};

// The grid that shows the article list. Row 0 is the heading row; data row p shows the running
// number p and the texts of one record (see RowText). The view keeps record numbers only and
// makes the texts of the rows it paints.
class ArticleListView {
  public:
    virtual ~ArticleListView() = default;
    // Settings before a fill of the full list: busy cursor, first data row at the top, the row
    // count (heading row included), column widths and headings.
    virtual void BeginFill(std::int32_t rowCount) = 0;
    // After a fill of the full list: the normal cursor again.
    virtual void EndFill() = 0;
    virtual void ScrollToTop() = 0;
    // Rows added by a larger count start empty.
    virtual void SetRowCount(std::int32_t rowCount) = 0;
    // Row firstRow + i shows records[i], numbered firstRow + i.
    virtual void SetRows(std::int32_t firstRow, std::span<const std::int32_t> records) = 0;
};

}  // namespace kwo
