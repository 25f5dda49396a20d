// list, search and find: the list as the window shows it, whole, searched or found.
#include "app/kwoindex/Commands.h"

#include <bit>
#include <iostream>
#include <memory>
#include <optional>

#include "app/kwoindex/CommandSupport.h"
#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/order/RowKeepingList.h"
#include "catalogue/search/FindArticles.h"
#include "catalogue/search/SearchArticles.h"
#include "catalogue/search/WordScan.h"
#include "catalogue/text/Windows1252.h"
#include "unicode/DetailsWords.h"
#include "unicode/QueryFolding.h"

namespace kwo::cli {
namespace {

// A list that shows nothing: the whole list's rows are printed from the order itself.
class NoRows : public ArticleListView {
  public:
    void BeginFill(std::int32_t) override {}
    void EndFill() override {}
    void ScrollToTop() override {}
    void SetRowCount(std::int32_t) override {}
    void SetRows(std::int32_t, std::span<const std::int32_t>) override {}
};

}  // namespace

int List(const Invocation& invocation) {
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    ListOrder order;
    NoRows shown;
    ShowArticleList(catalogue, order, shown, invocation.sort, invocation.descending);
    PrintWholeOrder(catalogue, order);
    return 0;
}

int Find(const Invocation& invocation) {
    std::string query;
    for (const std::string& word : invocation.operands) {
        query += word;
        query += ' ';
    }
    const std::vector<std::string> words = FoldedQueryWords(query);
    if (words.empty()) {
        // Punctuation alone folds to no word: a search for nothing would list everything.
        throw UsageError{"find needs a word with a letter or a digit"};
    }
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    // Whole titles, every author, subjects and abstracts are found too.
    const std::unique_ptr<CatalogueDetails> details = About(invocation.catalogue, [&] {
        return CatalogueDetails::Of(catalogue.File().Path(), catalogue.Articles());
    });
    // One query: a scan of every entry answers it sooner than an index made for it.
    const WordIndex::EntryBits found = [&] {
        const CatalogueDetails::BatchedReads batched(details.get());
        return ScanForWords(catalogue.Articles(), words, DetailsWordsToScan(details.get()));
    }();
    std::vector<std::int32_t> matches;
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (std::uint64_t bits = found[i]; bits != 0; bits &= bits - 1) {
            matches.push_back(static_cast<std::int32_t>(i * 64) + std::countr_zero(bits));
        }
    }
    if (matches.empty()) {
        std::cerr << "kwoindex: No matches found\n";
        return 1;
    }
    // The matches alone are put in order where that order is the whole list's; where two of
    // them file alike, the whole list is sorted as the window sorts it, and they are read off it.
    if (!SortWhereKeysDiffer(catalogue.Articles(), matches, invocation.sort,
                             invocation.descending)) {
        ListOrder order;
        order.SortBy(catalogue, invocation.sort, invocation.descending);
        matches = FoundInListOrder(catalogue, order.Seen(), found);
    }
    RowKeepingList rows;
    rows.SetRowCount(static_cast<std::int32_t>(matches.size()) + 1);  // row 0: the heading
    rows.SetRows(1, matches);
    PrintRows(catalogue, rows);
    return 0;
}

int Search(const Invocation& invocation) {
    const std::string& where = invocation.operands[0];
    const std::optional<SearchField> field = where == "title" ? std::optional(SearchField::Title)
                                             : where == "author"
                                                 ? std::optional(SearchField::Author)
                                             : where == "year"  ? std::optional(SearchField::Year)
                                             : where == "issue" ? std::optional(SearchField::Issue)
                                                                : std::nullopt;
    const std::string phrase = CatalogueFromUtf8(invocation.operands[1]);
    if (!field || phrase.empty()) {
        throw UsageError{"search takes title, author, year or issue and a phrase"};
    }
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    ListOrder order;
    RowKeepingList rows;
    ShowArticleList(catalogue, order, rows, SortMode::ByTitle, false);
    const std::vector<std::int32_t> matches =
        SearchArticles(catalogue, order.Seen(), *field, phrase);
    if (matches.empty()) {
        std::cerr << "kwoindex: No matches found\n";  // as the window says it
        return 1;
    }
    ShowMatches(rows, catalogue.Articles().ArticleCount, matches);
    PrintRows(catalogue, rows);
    return 0;
}

}  // namespace kwo::cli
