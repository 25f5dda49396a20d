#include "catalogue/ArticleOrder.h"

#include <utility>
#include <vector>

#include "catalogue/AsciiCase.h"

namespace kwo {
namespace {

// A position of Order while it is being sorted, with the first eight upper-cased bytes of its
// key beside it, so that most comparisons touch no other memory.
struct SortItem {
    std::uint32_t high;  // key bytes 0 to 3, big-endian, zero after the end of the key
    std::uint32_t low;   // key bytes 4 to 7
    std::int32_t record;
};

constexpr std::size_t PrefixBytes = 8;

template <typename Table>
SortItem MakeItem(const Table& keys, std::int32_t record) {
    const std::string_view key = keys[static_cast<std::size_t>(record)].view();
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < PrefixBytes; ++i) {
        const auto byte = i < key.size() ? static_cast<unsigned char>(AsciiUpper(key[i])) : 0U;
        prefix = (prefix << 8) | byte;
    }
    return {static_cast<std::uint32_t>(prefix >> 32), static_cast<std::uint32_t>(prefix), record};
}

// The same result as comparing the whole upper-cased keys. Equal prefixes mean the shorter key,
// when one is under eight bytes, begins the other (its missing bytes are matched by zeros).
template <typename Table>
int CompareItems(const Table& keys, const SortItem& a, const SortItem& b) {
    if (a.high != b.high) {
        return a.high < b.high ? -1 : 1;
    }
    if (a.low != b.low) {
        return a.low < b.low ? -1 : 1;
    }
    const std::string_view x = keys[static_cast<std::size_t>(a.record)].view();
    const std::string_view y = keys[static_cast<std::size_t>(b.record)].view();
    if (x.size() >= PrefixBytes && y.size() >= PrefixBytes) {
        return CompareUpperCased(x.substr(PrefixBytes), y.substr(PrefixBytes));
    }
    if (x.size() == y.size()) {
        return 0;
    }
    return x.size() < y.size() ? -1 : 1;
}

// The quicksort of the list. It recurses into the smaller part and loops over the larger, so
// the stack stays shallow on any input; the parts are disjoint, so the order that results is
// the one that sorting them in turn gives.
template <bool Descending, typename Table>
void SortItems(const Table& keys, std::vector<SortItem>& items, std::int64_t lo, std::int64_t hi) {
    auto before = [&keys](const SortItem& a, const SortItem& b) {
        const int order = CompareItems(keys, a, b);
        return Descending ? order > 0 : order < 0;
    };
    while (lo < hi) {
        const SortItem pivot = items[static_cast<std::size_t>((lo + hi) / 2)];
        std::int64_t i = lo;
        std::int64_t j = hi;
        do {
            while (before(items[static_cast<std::size_t>(i)], pivot)) {
                ++i;
            }
            while (before(pivot, items[static_cast<std::size_t>(j)])) {
                --j;
            }
            if (i <= j) {
                std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            if (lo < j) {
                SortItems<Descending>(keys, items, lo, j);
            }
            lo = i;
        } else {
            if (i < hi) {
                SortItems<Descending>(keys, items, i, hi);
            }
            hi = j;
        }
    }
}

template <typename Table>
void SortOrderRange(std::vector<std::int32_t>& order, const Table& keys, std::int32_t lo,
                    std::int32_t hi, bool descending) {
    if (lo >= hi) {
        return;
    }
    std::vector<SortItem> items;
    items.reserve(static_cast<std::size_t>(hi - lo + 1));
    for (std::int32_t p = lo; p <= hi; ++p) {
        items.push_back(MakeItem(keys, order[static_cast<std::size_t>(p)]));
    }
    const auto last = static_cast<std::int64_t>(items.size()) - 1;
    if (descending) {
        SortItems<true>(keys, items, 0, last);
    } else {
        SortItems<false>(keys, items, 0, last);
    }
    for (std::size_t k = 0; k < items.size(); ++k) {
        order[static_cast<std::size_t>(lo) + k] = items[k].record;
    }
}

// Calls work with the key table of the current sort mode.
template <typename Work>
decltype(auto) WithSortKeyTable(const Catalogue& catalogue, Work&& work) {
    const ArticleTables& t = catalogue.Articles;
    switch (catalogue.SortKeys.Mode) {
        case BySurname:
            return work(t.Surnames);
        case ByAuthorName:
            return work(t.AuthorNames);
        case ByIssueAndPage:
            return work(t.IssuePageKeys);
        default:
            return work(t.Titles);
    }
}

// Shows the busy cursor over the list for as long as a fill runs.
class FillScope {
public:
    FillScope(ArticleListView& list, std::int32_t rowCount) : list_(list) {
        list_.BeginFill(rowCount);
    }
    ~FillScope() { list_.EndFill(); }
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

private:
    ArticleListView& list_;
};

}  // namespace

std::string_view SortKey(const Catalogue& catalogue, std::int32_t n) {
    return WithSortKeyTable(catalogue, [n](const auto& keys) {
        return keys[static_cast<std::size_t>(n)].view();
    });
}

void SortRange(Catalogue& catalogue, std::int32_t lo, std::int32_t hi, int descending) {
    WithSortKeyTable(catalogue, [&](const auto& keys) {
        SortOrderRange(catalogue.Order, keys, lo, hi, descending != 0);
    });
}

void SortArticles(Catalogue& catalogue, std::int32_t count, int descending) {
    if (catalogue.Order.size() < static_cast<std::size_t>(count) + 1) {
        catalogue.Order.resize(static_cast<std::size_t>(count) + 1);
    }
    for (std::int32_t i = 1; i <= count; ++i) {
        catalogue.Order[static_cast<std::size_t>(i)] = i;
    }
    if (count >= 1) {
        SortRange(catalogue, 1, count, descending);
    }
}

void ShowArticleList(Catalogue& catalogue, ArticleListView& list, int sortMode) {
    const std::int32_t count = catalogue.Articles.ArticleCount;
    FillScope fill(list, count + 1);
    catalogue.SortKeys.Mode = sortMode;
    SortArticles(catalogue, count, catalogue.SortDescending);
    if (count > 0) {
        list.SetRows(1, std::span(catalogue.Order).subspan(1, static_cast<std::size_t>(count)));
    }
}

std::string IssueLabel(const ArticleTables& tables, std::int32_t n) {
    const auto i = static_cast<std::size_t>(n);
    std::string label = "KWOQ";
    label += tables.Issues[i].view();
    label += ", ";
    label += tables.Years[i].view();
    return label;
}

std::array<std::string, 5> RowText(const ArticleTables& tables, std::int32_t n,
                                   std::int64_t runningNumber) {
    const auto i = static_cast<std::size_t>(n);
    return {std::to_string(runningNumber), std::string(tables.Titles[i].view()),
            std::string(tables.AuthorNames[i].view()), std::string(tables.Pages[i].view()),
            IssueLabel(tables, n)};
}

}  // namespace kwo
