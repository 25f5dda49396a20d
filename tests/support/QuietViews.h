#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/ArticleListView.h"
#include "catalogue/Prompts.h"

namespace kwo::test {

// Message boxes nobody answers: every question is No.
class SilentPrompts : public Prompts {
  public:
    void PlainMessage(std::string_view) override {}
    void InformationMessage(std::string_view) override {}
    bool ConfirmQuestion(std::string_view) override { return false; }
    bool WarningQuestion(std::string_view) override { return false; }
};

// A list that keeps the record of every row, as the grid does, and nothing else.
class RowKeepingList : public ArticleListView {
  public:
    void BeginFill(std::int32_t rowCount) override { SetRowCount(rowCount); }
    void EndFill() override {}
    void ScrollToTop() override {}
    void SetRowCount(std::int32_t rowCount) override {
        rows.resize(static_cast<std::size_t>(rowCount));
    }
    void SetRows(std::int32_t firstRow, std::span<const std::int32_t> records) override {
        std::copy(records.begin(), records.end(), rows.begin() + firstRow);
    }

    std::vector<std::int32_t> rows;  // rows[p]: the record of row p; row 0 is the heading
};

}  // namespace kwo::test
