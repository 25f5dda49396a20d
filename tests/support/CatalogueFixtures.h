#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/file/ArticleListView.h"
#include "catalogue/file/ArticleRecord.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/file/Prompts.h"

namespace kwo::test {

struct Article {
    std::string title{}, forename{}, surname{}, page{}, year{}, issue{};
};

// The message of the CatalogueError that command throws, or "" when it throws none.
std::string FailureOf(const std::function<void()>& command);

// A record as a save writes it: blanks after every text.
ArticleRecord MakeRecord(const Article& article);

// A catalogue filled straight from articles, as a load from a file would fill it, with an order
// that no list has been sorted into yet.
Catalogue MakeCatalogue(const std::vector<Article>& articles);
void WriteCatalogueFile(const std::filesystem::path& path, const std::vector<Article>& articles);

// Message boxes answered from a script; every box shown is kept in order.
class ScriptedPrompts : public Prompts {
  public:
    struct Shown {
        std::string kind;  // "plain", "information", "confirm", "warning"
        std::string text;
    };

    void PlainMessage(std::string_view text) override;
    void InformationMessage(std::string_view text) override;
    bool ConfirmQuestion(std::string_view text) override;
    bool WarningQuestion(std::string_view text) override;

    std::vector<bool> answers;  // given to the questions in order; missing answers are No
    std::vector<Shown> shown;

  private:
    bool NextAnswer();
    std::size_t nextAnswer_ = 0;
};

// A list that keeps what it was told.
class RecordingList : public ArticleListView {
  public:
    void BeginFill(std::int32_t rowCount) override;
    void EndFill() override;
    void ScrollToTop() override { ++scrolls; }
    void SetRowCount(std::int32_t rowCount) override;
    void SetRows(std::int32_t firstRow, std::span<const std::int32_t> rows) override;

    // records[p] is the record shown in row p; 0 for an empty row and for the heading row.
    std::vector<std::int32_t> records{0};
    int fills = 0;
    int scrolls = 0;
    bool busy = false;

    std::vector<std::int32_t> DataRows() const { return {records.begin() + 1, records.end()}; }
};

}  // namespace kwo::test
