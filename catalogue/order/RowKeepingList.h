#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "catalogue/file/ArticleListView.h"

namespace kwo {

// A list that keeps the record of every row, as the grid does, and nothing else: for showing
// the list where there is no window (the command line) and for measuring it.
class RowKeepingList : public ArticleListView {
  public:
    void BeginFill(std::int32_t rowCount) override { SetRowCount(rowCount); }
    void EndFill() override {}
    void ScrollToTop() override {}
    void SetRowCount(std::int32_t rowCount) override;
    void SetRows(std::int32_t firstRow, std::span<const std::int32_t> records) override;

    std::vector<std::int32_t> rows;  // rows[p]: the record of row p; row 0 is the heading
};

}  // namespace kwo
