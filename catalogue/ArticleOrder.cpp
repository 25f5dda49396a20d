#include "catalogue/ArticleOrder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "catalogue/AsciiCase.h"

namespace kwo {
namespace {

// The upper-cased keys of a range, each distinct key once, in the order first met. Interning
// walks the key table in record order, which touches memory in sequence.
class DistinctKeys {
public:
    explicit DistinctKeys(std::size_t expected) : slots_(TableSizeFor(expected), Empty) {}

    // The number of the key, the same for every key equal to it.
    std::uint32_t Intern(std::string_view key) {
        char upper[256];
        for (std::size_t i = 0; i < key.size(); ++i) {
            upper[i] = AsciiUpper(key[i]);
        }
        const std::string_view folded(upper, key.size());
        std::size_t slot = Hash(folded) & (slots_.size() - 1);
        while (slots_[slot] != Empty) {
            if (Key(slots_[slot]) == folded) {
                return slots_[slot];
            }
            slot = (slot + 1) & (slots_.size() - 1);
        }
        const auto id = static_cast<std::uint32_t>(starts_.size());
        starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
        bytes_.append(folded);
        slots_[slot] = id;
        if (starts_.size() * 2 > slots_.size()) {
            Grow();
        }
        return id;
    }

    // rank[id] for every key: its place among the distinct keys in byte order.
    std::vector<std::uint32_t> Ranks() const {
        std::vector<std::uint32_t> ids(starts_.size());
        for (std::uint32_t id = 0; id < ids.size(); ++id) {
            ids[id] = id;
        }
        std::sort(ids.begin(), ids.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return Key(a) < Key(b); });
        std::vector<std::uint32_t> rank(ids.size());
        for (std::uint32_t place = 0; place < ids.size(); ++place) {
            rank[ids[place]] = place;
        }
        return rank;
    }

private:
    static constexpr std::uint32_t Empty = 0xFFFFFFFFU;

    static std::size_t TableSizeFor(std::size_t keys) {
        std::size_t size = 64;
        while (size < keys * 2) {
            size *= 2;
        }
        return size;
    }

    static std::uint64_t Hash(std::string_view text) {
        std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
        for (char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
        return hash ^ (hash >> 29);
    }

    std::string_view Key(std::uint32_t id) const {
        const std::size_t end = id + 1 < starts_.size() ? starts_[id + 1] : bytes_.size();
        return std::string_view(bytes_).substr(starts_[id], end - starts_[id]);
    }

    void Grow() {
        std::vector<std::uint32_t> larger(slots_.size() * 2, Empty);
        for (std::uint32_t id = 0; id < starts_.size(); ++id) {
            std::size_t slot = Hash(Key(id)) & (larger.size() - 1);
            while (larger[slot] != Empty) {
                slot = (slot + 1) & (larger.size() - 1);
            }
            larger[slot] = id;
        }
        slots_ = std::move(larger);
    }

    std::string bytes_;
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> slots_;
};

// A position of Order while it is being sorted: the record and the rank of its upper-cased key
// among the distinct keys. Ranks compare exactly as the keys do, equal keys included, so the
// quicksort takes the same steps on them as on the texts.
struct SortItem {
    std::uint32_t rank;
    std::int32_t record;
};

// The quicksort of the list. It recurses into the smaller part and loops over the larger, so
// the stack stays shallow on any input; the parts are disjoint, so the order that results is
// the one that sorting them in turn gives.
template <bool Descending>
void SortItems(std::vector<SortItem>& items, std::int64_t lo, std::int64_t hi) {
    auto before = [](const SortItem& a, const SortItem& b) {
        return Descending ? a.rank > b.rank : a.rank < b.rank;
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
                SortItems<Descending>(items, lo, j);
            }
            lo = i;
        } else {
            if (i < hi) {
                SortItems<Descending>(items, i, hi);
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
    const auto count = static_cast<std::size_t>(hi - lo + 1);
    std::vector<SortItem> items(count);
    {
        DistinctKeys distinct(std::min<std::size_t>(count, 1U << 16));
        for (std::size_t k = 0; k < count; ++k) {
            const std::int32_t record = order[static_cast<std::size_t>(lo) + k];
            items[k] = {distinct.Intern(keys[static_cast<std::size_t>(record)].view()), record};
        }
        const std::vector<std::uint32_t> rank = distinct.Ranks();
        for (SortItem& item : items) {
            item.rank = rank[item.rank];
        }
    }
    const auto last = static_cast<std::int64_t>(count) - 1;
    if (descending) {
        SortItems<true>(items, 0, last);
    } else {
        SortItems<false>(items, 0, last);
    }
    for (std::size_t k = 0; k < count; ++k) {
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
