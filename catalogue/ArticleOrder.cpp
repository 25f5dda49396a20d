#include "catalogue/ArticleOrder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "catalogue/KeyRanks.h"
#include "catalogue/Parallel.h"

namespace kwo {
namespace {

// A position of Order while it is being sorted: the record and the rank of its upper-cased key
// among the distinct keys. Ranks compare exactly as the keys do, equal keys included, so the
// quicksort takes the same steps on them as on the texts.
struct SortItem {
    std::uint32_t rank;
    std::int32_t record;
};

// How many times the sort is split in two to run on several processors.
constexpr int ParallelSplits = 3;

// Items taken at a time by a pass's scans while the two ends are far apart.
constexpr std::int64_t ScanBlock = 128;

// One pass of the list's quicksort over items[lo..hi]: the pivot is the middle item's rank,
// taken once; both scans stop at an item equal to it, and the items they stop at are swapped in
// pairs until the scans cross. Afterwards items[lo..j] and items[i..hi] are left to sort, and
// they do not overlap.
//
// While the ends are far apart, a block of items at each end is looked at first, noting where
// each scan would stop, and then the noted items are swapped pair by pair: the same swaps as
// scanning one item at a time, without a hard-to-predict branch per item. A noted item cannot
// change before its turn, as a swap touches only items both scans have passed or noted. The
// last items are scanned one at a time.
template <bool Descending>
std::pair<std::int64_t, std::int64_t> Partition(TableOf<SortItem>& table, std::int64_t lo,
                                                std::int64_t hi) {
    auto before = [](std::uint32_t a, std::uint32_t b) { return Descending ? a > b : a < b; };
    SortItem* const items = table.data();
    const std::uint32_t pivot = items[(lo + hi) / 2].rank;

    std::uint8_t leftStops[ScanBlock];   // from leftBase up
    std::uint8_t rightStops[ScanBlock];  // from rightBase down
    std::int64_t leftBase = lo;
    std::int64_t rightBase = hi;
    int leftTaken = 0;
    int leftCount = 0;
    int rightTaken = 0;
    int rightCount = 0;
    std::int64_t nextLeft = lo;  // the items nextLeft..nextRight are not looked at yet
    std::int64_t nextRight = hi;
    while (true) {
        const bool leftDone = leftTaken == leftCount;
        const bool rightDone = rightTaken == rightCount;
        if (nextRight - nextLeft + 1 < (int{leftDone} + int{rightDone}) * ScanBlock) {
            break;
        }
        if (leftDone) {
            leftBase = nextLeft;
            leftTaken = leftCount = 0;
            for (int k = 0; k < ScanBlock; ++k) {
                leftStops[leftCount] = static_cast<std::uint8_t>(k);
                leftCount += before(items[leftBase + k].rank, pivot) ? 0 : 1;
            }
            nextLeft += ScanBlock;
        }
        if (rightDone) {
            rightBase = nextRight;
            rightTaken = rightCount = 0;
            for (int k = 0; k < ScanBlock; ++k) {
                rightStops[rightCount] = static_cast<std::uint8_t>(k);
                rightCount += before(pivot, items[rightBase - k].rank) ? 0 : 1;
            }
            nextRight -= ScanBlock;
        }
        const int pairs = std::min(leftCount - leftTaken, rightCount - rightTaken);
        for (int p = 0; p < pairs; ++p) {
            std::swap(items[leftBase + leftStops[leftTaken + p]],
                      items[rightBase - rightStops[rightTaken + p]]);
        }
        leftTaken += pairs;
        rightTaken += pairs;
        if (pairs > 0) {
            const std::int64_t left = leftBase + leftStops[leftTaken - 1];
            const std::int64_t right = rightBase - rightStops[rightTaken - 1];
            if (left + 1 == right) {
                return {right, left};  // neighbours swapped: the scans have met
            }
        }
    }

    std::int64_t i = leftTaken < leftCount ? leftBase + leftStops[leftTaken] : nextLeft;
    std::int64_t j = rightTaken < rightCount ? rightBase - rightStops[rightTaken] : nextRight;
    do {
        while (before(items[i].rank, pivot)) {
            ++i;
        }
        while (before(pivot, items[j].rank)) {
            --j;
        }
        if (i <= j) {
            std::swap(items[i], items[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    return {i, j};
}

// How many passes a range of `count` items may take before it is looked at: twice the passes
// of an even split, as introsort allows.
std::int64_t PassBudget(std::int64_t count) {
    std::int64_t budget = 2;
    for (std::int64_t left = count; left > 1; left /= 2) {
        budget += 2;
    }
    return budget;
}

// A range too small to be worth the look: its passes cost little however they split.
constexpr std::int64_t SmallRange = 32;

// Sorts items[lo..hi] at once when no two of its keys are equal, and says whether it did. Then
// any correct sort leaves the range as the list's quicksort would: the order of distinct keys is
// the order of the keys. Equal keys come out in an order that only the procedure itself gives,
// so a range that has them is left as it was.
template <bool Descending>
bool SortDistinctRange(TableOf<SortItem>& items, std::int64_t lo, std::int64_t hi) {
    std::vector<SortItem> sorted(items.begin() + lo, items.begin() + hi + 1);
    std::sort(sorted.begin(), sorted.end(), [](const SortItem& a, const SortItem& b) {
        return Descending ? a.rank > b.rank : a.rank < b.rank;
    });
    const bool distinct =
        std::adjacent_find(sorted.begin(), sorted.end(), [](const SortItem& a, const SortItem& b) {
            return a.rank == b.rank;
        }) == sorted.end();
    if (distinct) {
        std::copy(sorted.begin(), sorted.end(), items.begin() + lo);
    }
    return distinct;
}

// The list's quicksort. It recurses into the smaller part and loops over the larger, so the
// stack stays shallow on any input; the parts are disjoint, so the order that results is the
// one that sorting them in turn gives. A range that has used up its passes (an order made
// against the middle pivot would take a pass per item) is finished at once when its keys are
// all distinct, which gives the same order; otherwise it goes on, and is looked at again only
// after passes enough that the look costs little beside them.
template <bool Descending>
void SortItems(TableOf<SortItem>& items, std::int64_t lo, std::int64_t hi, std::int64_t budget) {
    while (lo < hi) {
        if (budget-- == 0) {
            if (hi - lo >= SmallRange && SortDistinctRange<Descending>(items, lo, hi)) {
                return;
            }
            budget = std::max<std::int64_t>(PassBudget(hi - lo + 1), (hi - lo + 1) / 8);
        }
        const auto [i, j] = Partition<Descending>(items, lo, hi);
        if (j - lo < hi - i) {
            if (lo < j) {
                SortItems<Descending>(items, lo, j, budget);
            }
            lo = i;
        } else {
            if (i < hi) {
                SortItems<Descending>(items, i, hi, budget);
            }
            hi = j;
        }
    }
}

// The same sort, with the parts of the first passes sorted at once: they are disjoint, so the
// result is the same. A pass splits unevenly as often as not, so a few more parts than
// processors keep them all busy to the end.
template <bool Descending>
void SortItemsInParallel(TableOf<SortItem>& items, std::int64_t lo, std::int64_t hi, int splits) {
    constexpr std::int64_t WorthAThread = 65536;
    if (splits == 0 || hi - lo < WorthAThread) {
        SortItems<Descending>(items, lo, hi, PassBudget(hi - lo + 1));
        return;
    }
    const auto [i, j] = Partition<Descending>(items, lo, hi);
    RunSideBySide([&, j = j] { SortItemsInParallel<Descending>(items, lo, j, splits - 1); },
                  [&, i = i] { SortItemsInParallel<Descending>(items, i, hi, splits - 1); });
}

template <typename KeyOf>
void SortOrderRange(TableOf<std::int32_t>& order, const KeyOf& keyOf, std::int32_t lo,
                    std::int32_t hi, bool descending) {
    if (lo >= hi) {
        return;
    }
    const auto count = static_cast<std::size_t>(hi) - static_cast<std::size_t>(lo) + 1;
    TableOf<SortItem> items(count);
    for (std::size_t k = 0; k < count; ++k) {
        items[k].record = order[static_cast<std::size_t>(lo) + k];
    }
    RankKeys(
        count,
        [&](std::size_t k, KeyRoom& room) {
            return keyOf(static_cast<std::size_t>(items[k].record), room);
        },
        [&](std::size_t k) -> std::uint32_t& { return items[k].rank; });

    const auto last = static_cast<std::int64_t>(count) - 1;
    if (descending) {
        SortItemsInParallel<true>(items, 0, last, ParallelSplits);
    } else {
        SortItemsInParallel<false>(items, 0, last, ParallelSplits);
    }
    for (std::size_t k = 0; k < count; ++k) {
        order[static_cast<std::size_t>(lo) + k] = items[k].record;
    }
}

template <std::size_t N>
std::string_view PutInRoom(const ShortText<N>& text, KeyRoom& room) {
    static_assert(N <= sizeof room.chars);
    std::copy_n(text.chars, text.size(), room.chars);
    return {room.chars, text.size()};
}

// Calls work with the key of the current sort mode: keyOf(n, room) is the key of record n,
// put together in the room where the tables do not hold it.
template <typename Work>
decltype(auto) WithSortKey(const Catalogue& catalogue, Work&& work) {
    const ArticleTables& t = catalogue.Articles;
    switch (catalogue.SortKeys.Mode) {
        case BySurname:
            return work([&t](std::size_t n, KeyRoom&) { return t.Surnames(n); });
        case ByAuthorName:
            return work(
                [&t](std::size_t n, KeyRoom& room) { return PutInRoom(t.AuthorNames(n), room); });
        case ByIssueAndPage:
            return work(
                [&t](std::size_t n, KeyRoom& room) { return PutInRoom(t.IssuePageKeys(n), room); });
        default:
            return work([&t](std::size_t n, KeyRoom&) { return t.Titles(n); });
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

std::string SortKey(const Catalogue& catalogue, std::int32_t n) {
    return WithSortKey(catalogue, [n](const auto& keyOf) {
        KeyRoom room;
        return std::string(keyOf(static_cast<std::size_t>(n), room));
    });
}

void SortRange(Catalogue& catalogue, std::int32_t lo, std::int32_t hi, int descending) {
    WithSortKey(catalogue, [&](const auto& keyOf) {
        SortOrderRange(catalogue.Order, keyOf, lo, hi, descending != 0);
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
    label += tables.Issues(i);
    label += ", ";
    label += tables.Years(i);
    return label;
}

std::array<std::string, 5> RowText(const ArticleTables& tables, std::int32_t n,
                                   std::int64_t runningNumber) {
    const auto i = static_cast<std::size_t>(n);
    return {std::to_string(runningNumber), std::string(tables.Titles(i)),
            std::string(tables.AuthorNames(i).view()), std::string(tables.Pages(i)),
            IssueLabel(tables, n)};
}

}  // namespace kwo
