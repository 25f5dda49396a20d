#include "catalogue/ArticleTables.h"

namespace kwo {
namespace {

template <std::size_t N>
void SizeTable(TextTable<N>& table, std::size_t articleCount) {
    table.clear();
    table.resize(articleCount + 30);
    table[0] = {};
    std::fill(table.begin() + static_cast<long>(articleCount) + 1, table.end(), ShortText<N>{});
}

}  // namespace

void ArticleTables::SizeFor(std::int32_t articleCount) {
    ArticleCount = articleCount;
    const auto count = static_cast<std::size_t>(articleCount);
    SizeTable(Titles, count);
    SizeTable(Forenames, count);
    SizeTable(Surnames, count);
    SizeTable(AuthorNames, count);
    SizeTable(Pages, count);
    SizeTable(Years, count);
    SizeTable(Issues, count);
    SizeTable(IssuePageKeys, count);
}

}  // namespace kwo
