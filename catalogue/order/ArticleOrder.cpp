#include "catalogue/order/ArticleOrder.h"

#include "catalogue/order/internal/OrderRange.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "catalogue/machine/Parallel.h"
#include "catalogue/order/internal/AuthorRanks.h"
#include "catalogue/order/internal/KeyRanks.h"
#include "catalogue/order/internal/ListQuicksort.h"

namespace kwo {
namespace {

// A part of the order worth a thread of its own while it is copied.
constexpr std::size_t ItemsPerCopyPart = 262144;

// Writes the items' records into order from position `first` on.
void PutRecordsInOrder(const TableOf<SortItem>& items, TableOf<std::int32_t>& order,
                       std::size_t first) {
    RunInParts(items.size(), ItemsPerCopyPart,
               [&](std::size_t, std::size_t begin, std::size_t end) {
                   for (std::size_t k = begin; k < end; ++k) {
                       order[first + k] = items[k].record;
                   }
               });
}

// The bytes of a record that hold a key: `size` of them from `offset` on.
struct KeyBytes {
    std::size_t offset;
    std::size_t size;

    std::span<const char> In(const ArticleTables& tables, std::size_t n) const {
        return std::span(reinterpret_cast<const char*>(&tables.Records[n]), RecordSize)
            .subspan(offset, size);
    }
};

constexpr KeyBytes TitleBytes{offsetof(ArticleRecord, title), sizeof(ArticleRecord::title)};
constexpr KeyBytes ForenameBytes{offsetof(ArticleRecord, forename),
                                 sizeof(ArticleRecord::forename)};
constexpr KeyBytes SurnameBytes{offsetof(ArticleRecord, surname), sizeof(ArticleRecord::surname)};
// A joined name is put together from the forename and the surname, which follow each other.
constexpr KeyBytes AuthorNameBytes{ForenameBytes.offset,
                                   SurnameBytes.offset + SurnameBytes.size - ForenameBytes.offset};

// A key that is a field of the record as the tables give it, and the bytes that hold it.
struct FieldKey {
    std::string_view (ArticleTables::*field)(std::size_t) const;
    KeyBytes bytes;
};

constexpr FieldKey TitleKey{&ArticleTables::Titles, TitleBytes};
constexpr FieldKey ForenameKey{&ArticleTables::Forenames, ForenameBytes};
constexpr FieldKey SurnameKey{&ArticleTables::Surnames, SurnameBytes};

// rankAt(k) becomes the rank of item k's key among the items' keys: keyOf(n, room) is record
// n's key, held in its `bytes`.
template <typename KeyOf, typename RankAt>
void RankByKeys(const TableOf<SortItem>& items, std::int32_t lo, const ArticleTables& tables,
                const KeyOf& keyOf, KeyBytes bytes, const RankAt& rankAt) {
    const std::size_t count = items.size();
    const auto rankKeysOf = [&](const auto& recordOf) {
        RankKeys(
            count, [&](std::size_t k, KeyRoom& room) { return keyOf(recordOf(k), room); }, rankAt,
            [&](std::size_t k) { return bytes.In(tables, recordOf(k)); });
    };
    // Every full sort starts from the records in file order: their keys are then read without
    // looking up each record's number, which saves a fetch from all over memory per key.
    bool inFileOrder = true;
    for (std::size_t k = 0; k < count && inFileOrder; ++k) {
        inFileOrder = items[k].record == lo + static_cast<std::int32_t>(k);
    }
    if (inFileOrder) {
        rankKeysOf([lo](std::size_t k) { return static_cast<std::size_t>(lo) + k; });
    } else {
        rankKeysOf([&items](std::size_t k) { return static_cast<std::size_t>(items[k].record); });
    }
}

// rankAt(k) becomes the rank of item k's field among the items' fields. The field is known
// when compiled, so that reading it costs no call.
template <FieldKey Key, typename RankAt>
void RankByField(const TableOf<SortItem>& items, std::int32_t lo, const ArticleTables& tables,
                 const RankAt& rankAt) {
    RankByKeys(
        items, lo, tables, [&tables](std::size_t n, KeyRoom&) { return (tables.*Key.field)(n); },
        Key.bytes, rankAt);
}

// Where the ranks of the items themselves are written.
auto RanksOf(TableOf<SortItem>& items) {
    return [&items](std::size_t k) -> std::uint32_t& { return items[k].rank; };
}

constexpr std::size_t ItemsPerRankingPart = 65536;

// Ranks the items by issue and page straight from their records: no keys are put in order.
void RankByIssueAndPage(TableOf<SortItem>& items, const ArticleTables& tables) {
    RunInParts(items.size(), ItemsPerRankingPart,
               [&](std::size_t, std::size_t begin, std::size_t end) {
                   for (std::size_t k = begin; k < end; ++k) {
                       const auto n = static_cast<std::size_t>(items[k].record);
                       items[k].rank = tables.IssuePageRank(n);
                   }
               });
}

template <std::size_t N>
std::string_view PutInRoom(const ShortText<N>& text, KeyRoom& room);

constexpr std::size_t NamesSampled = 4096;

// Ranks the items by author name. Where most names differ, from the ranks of their forenames
// and surnames where those give the names' order: a name is long and begins like thousands of
// others, so that putting the joined names in order reads each of them many times. Where names
// repeat, only the distinct ones are put in order, which costs less than ranking both parts.
void RankByAuthorName(TableOf<SortItem>& items, std::int32_t lo, const ArticleTables& tables) {
    const auto joinedName = [&tables](std::size_t n, KeyRoom& room) {
        return PutInRoom(tables.AuthorNames(n), room);
    };
    // Only names that repeat as often as a hundred times tell against the composition, and a
    // small sample finds those.
    const bool mostlyDistinct = MostlyDistinct(
        items.size(),
        [&](std::size_t k, KeyRoom& room) {
            return joinedName(static_cast<std::size_t>(items[k].record), room);
        },
        [&](std::size_t k) {
            return AuthorNameBytes.In(tables, static_cast<std::size_t>(items[k].record));
        },
        NamesSampled);
    if (mostlyDistinct) {
        TableOf<std::uint32_t> forenameRanks(items.size());
        RankByField<ForenameKey>(
            items, lo, tables,
            [&forenameRanks](std::size_t k) -> std::uint32_t& { return forenameRanks[k]; });
        RankByField<SurnameKey>(items, lo, tables, RanksOf(items));
        if (ComposeAuthorRanks(tables, items, forenameRanks)) {
            return;
        }
    }
    RankByKeys(items, lo, tables, joinedName, AuthorNameBytes, RanksOf(items));
}

template <std::size_t N>
std::string_view PutInRoom(const ShortText<N>& text, KeyRoom& room) {
    static_assert(N <= sizeof room.chars);
    std::copy_n(text.chars, text.size(), room.chars);
    return {room.chars, text.size()};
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

// Sorts the items (each holding its record), the positions from lo on, with the list's
// quicksort by the mode's keys.
void SortItemsBy(TableOf<SortItem>& items, const ArticleTables& tables, SortMode mode,
                 std::int32_t lo, bool descending) {
    const auto sortBy = [&](const auto& rankItems) {
        rankItems(items, lo);
        SortLikeTheList(items, descending);
    };
    switch (mode) {
        case SortMode::ByIssueAndPage:
            sortBy([&tables](TableOf<SortItem>& sorted, std::int32_t) {
                RankByIssueAndPage(sorted, tables);
            });
            break;
        case SortMode::ByAuthorName:
            sortBy([&tables](TableOf<SortItem>& sorted, std::int32_t first) {
                RankByAuthorName(sorted, first, tables);
            });
            break;
        case SortMode::BySurname:
            sortBy([&tables](TableOf<SortItem>& sorted, std::int32_t first) {
                RankByField<SurnameKey>(sorted, first, tables, RanksOf(sorted));
            });
            break;
        default:
            sortBy([&tables](TableOf<SortItem>& sorted, std::int32_t first) {
                RankByField<TitleKey>(sorted, first, tables, RanksOf(sorted));
            });
    }
}

}  // namespace

std::string SortKey(const ArticleTables& tables, SortMode mode, std::int32_t n) {
    const auto i = static_cast<std::size_t>(n);
    switch (mode) {
        case SortMode::BySurname:
            return std::string(tables.Surnames(i));
        case SortMode::ByAuthorName:
            return std::string(tables.AuthorNames(i).view());
        case SortMode::ByIssueAndPage:
            return std::string(tables.IssuePageKeys(i).view());
        default:
            return std::string(tables.Titles(i));
    }
}

void SortOrderRangeBy(TableOf<std::int32_t>& order, const ArticleTables& tables, SortMode mode,
                      std::int32_t lo, std::int32_t hi, bool descending) {
    if (lo >= hi) {
        return;
    }
    const auto first = static_cast<std::size_t>(lo);
    TableOf<SortItem> items(static_cast<std::size_t>(hi) - first + 1);
    RunInParts(items.size(), ItemsPerCopyPart,
               [&](std::size_t, std::size_t begin, std::size_t end) {
                   for (std::size_t k = begin; k < end; ++k) {
                       items[k].record = order[first + k];
                   }
               });
    SortItemsBy(items, tables, mode, lo, descending);
    PutRecordsInOrder(items, order, first);
}

void SortWholeOrder(TableOf<std::int32_t>& order, const ArticleTables& tables, SortMode mode,
                    std::int32_t count, bool descending) {
    const auto sorted = static_cast<std::size_t>(std::max(count, 0));
    const std::size_t size = std::max(order.size(), sorted + 1);
    // The order's old entries are all replaced: its memory goes back while the sort needs
    // memory of its own, and only what lies outside positions 1..count is kept.
    const std::int32_t heading = order.empty() ? 0 : order[0];
    std::vector<std::int32_t> spare;
    if (order.size() > sorted + 1) {
        spare.assign(order.begin() + static_cast<std::ptrdiff_t>(sorted + 1), order.end());
    }
    ReleaseTable(order);
    TableOf<SortItem> items(sorted);
    RunInParts(sorted, ItemsPerCopyPart, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            items[k].record = static_cast<std::int32_t>(k + 1);
        }
    });
    if (sorted > 1) {
        SortItemsBy(items, tables, mode, 1, descending);
    }
    order.resize(size);
    order[0] = heading;
    PutRecordsInOrder(items, order, 1);
    std::copy(spare.begin(), spare.end(), order.begin() + static_cast<std::ptrdiff_t>(sorted + 1));
}

namespace {

// Whether two of a sample of the records, spread over them, have equal keys. Where many of the
// records share keys (a word of titles that repeat), two are found among the first few, and
// nothing need be put in order to tell.
bool SampleSharesAKey(const ArticleTables& tables, const std::vector<std::int32_t>& records,
                      SortMode mode) {
    const auto recordAt = [&records](std::size_t k) {
        return static_cast<std::size_t>(records[k]);
    };
    const KeySample sample = SampleKeys(
        records.size(),
        [&](std::size_t k, KeyRoom& room) -> std::string_view {
            const std::size_t n = recordAt(k);
            switch (mode) {
                case SortMode::BySurname:
                    return tables.Surnames(n);
                case SortMode::ByAuthorName:
                    return PutInRoom(tables.AuthorNames(n), room);
                case SortMode::ByIssueAndPage:
                    return PutInRoom(tables.IssuePageKeys(n), room);
                default:
                    return tables.Titles(n);
            }
        },
        [&](std::size_t k) {
            return std::span(reinterpret_cast<const char*>(&tables.Records[recordAt(k)]),
                             RecordSize);
        },
        4096);
    return sample.distinct < sample.taken;
}

}  // namespace

bool SortWhereKeysDiffer(const ArticleTables& tables, std::vector<std::int32_t>& records,
                         SortMode mode, bool descending) {
    if (records.size() < 2) {
        return true;
    }
    if (SampleSharesAKey(tables, records, mode)) {
        return false;
    }
    TableOf<SortItem> items(records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        items[k].record = records[k];
    }
    SortItemsBy(items, tables, mode, records.front(), descending);
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0 && items[k].rank == items[k - 1].rank) {
            return false;
        }
        records[k] = items[k].record;
    }
    return true;
}

void SortArticles(const Catalogue& catalogue, ListOrder& order, SortMode mode, std::int32_t count,
                  bool descending) {
    order.Rearrange(catalogue, [&](TableOf<std::int32_t>& records) {
        SortWholeOrder(records, catalogue.Articles(), mode, count, descending);
    });
}

void ShowArticleList(const Catalogue& catalogue, ListOrder& order, ArticleListView& list,
                     SortMode sortMode, bool descending) {
    const std::int32_t count = catalogue.Articles().ArticleCount;
    FillScope fill(list, count + 1);
    order.SortBy(catalogue, sortMode, descending);
    if (count > 0) {
        list.SetRows(1, std::span(order.Records()).subspan(1, static_cast<std::size_t>(count)));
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
