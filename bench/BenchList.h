#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/ArticleListView.h"
#include "catalogue/Prompts.h"

namespace kwo::bench {

// A list that takes its rows as the grid does: the record of every row, texts made on demand.
class BenchList : public ArticleListView {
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

    std::vector<std::int32_t> rows;
};

// Prompts are never expected while measuring.
class SilentPrompts : public Prompts {
  public:
    void PlainMessage(std::string_view) override {}
    void InformationMessage(std::string_view) override {}
    bool ConfirmQuestion(std::string_view) override { return false; }
    bool WarningQuestion(std::string_view) override { return false; }
};

}  // namespace kwo::bench
