// The list's quicksort: Hoare's partition with the middle item as pivot, done as BlockQuicksort
// does it (Edelkamp and Weiss, 2016): each scan notes a block of stopping places without a
// branch per item, four items at a time with SSE2 where the processor has it, then the noted
// pairs are swapped. Invariant: the swaps, and so the order of equal ranks, are exactly those
// of the one-item-at-a-time procedure. A range that keeps splitting unevenly is finished by the
// same passes guided by a segment tree over its ranks (RankTree.h), which keeps the procedure's
// swaps but jumps over the items between stops. A range of one rank (a surname that many
// articles share) is put at once where the passes would leave it.
#include "catalogue/order/internal/ListQuicksort.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "catalogue/machine/Parallel.h"
#include "catalogue/order/internal/RankTree.h"

namespace kwo {
namespace {

// Items taken at a time by a pass's scans while the two ends are far apart; nearer each other,
// blocks shrink down to SmallestBlock items, a multiple of four.
constexpr std::int64_t ScanBlock = 128;
constexpr std::int64_t SmallestBlock = 8;

// Made true by tests, to run the scans that look at one item at a time where the processor has
// SSE2 as well.
bool scalarScansForTests = false;

// The scan that looks at one item at a time, on any processor.
template <bool Descending, bool FromLeft>
int NoteStopsOneByOne(const SortItem* items, std::int64_t base, std::int64_t size,
                      std::uint32_t pivot, std::uint8_t* stops) {
    int count = 0;
    const auto before = [](std::uint32_t a, std::uint32_t b) { return Descending ? a > b : a < b; };
    for (int k = 0; k < size; ++k) {
        stops[count] = static_cast<std::uint8_t>(k);
        if constexpr (FromLeft) {
            count += before(items[base + k].rank, pivot) ? 0 : 1;
        } else {
            count += before(pivot, items[base - k].rank) ? 0 : 1;
        }
    }
    return count;
}

// Notes where a scan over a block of `size` items (a multiple of four, up to ScanBlock) stops, as
// offsets from `base` in the scan's direction (up from the left end, down from the right one),
// and says how many it noted. `stops` has room for ScanBlock + 3 offsets. The left scan stops at
// an item the pivot does not come after, the right one at an item that does not come after the
// pivot.
template <bool Descending, bool FromLeft>
int NoteStops(const SortItem* items, std::int64_t base, std::int64_t size, std::uint32_t pivot,
              std::uint8_t* stops) {
#if defined(__SSE2__)
    if (scalarScansForTests) {
        return NoteStopsOneByOne<Descending, FromLeft>(items, base, size, pivot, stops);
    }
    int count = 0;
    static_assert(offsetof(SortItem, rank) == 0 && sizeof(SortItem) == 8);
    // Four items at a time: their ranks compared at once give four bits of where the scan
    // goes on, and a table turns each set of stops into their offsets, written in one go.
    struct Stops {
        std::uint32_t offsets;  // one byte each, the first in the lowest byte
        int count;
    };
    static constexpr std::array<Stops, 16> StopsOf = [] {
        std::array<Stops, 16> table{};
        for (unsigned bits = 0; bits < 16; ++bits) {
            for (unsigned offset = 0; offset < 4; ++offset) {
                if ((bits >> offset & 1U) != 0) {
                    table[bits].offsets |= offset << (8 * table[bits].count++);
                }
            }
        }
        return table;
    }();
    // Unsigned ranks compare as signed numbers once their top bits are flipped.
    const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000U));
    const __m128i pivots = _mm_xor_si128(_mm_set1_epi32(static_cast<int>(pivot)), flip);
    for (int k = 0; k < size; k += 4) {
        // From the left, the four items from base + k up; from the right, the four from
        // base - k down, which lie in memory from base - k - 3 up.
        const SortItem* four = FromLeft ? items + base + k : items + base - k - 3;
        const __m128 low =
            _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(four)));
        const __m128 high =
            _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(four + 2)));
        const __m128i ranks = _mm_xor_si128(
            _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))), flip);
        // The scan goes on over an item before the pivot (from the left) or after it (from
        // the right): ascending, that is a smaller rank from the left and a larger one from the
        // right.
        const __m128i goesOn = FromLeft != Descending ? _mm_cmplt_epi32(ranks, pivots)
                                                      : _mm_cmpgt_epi32(ranks, pivots);
        unsigned bits = ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(goesOn))) & 0xFU;
        if constexpr (!FromLeft) {
            // Memory order is the reverse of the scan's.
            bits = (bits & 1U) << 3 | (bits & 2U) << 1 | (bits & 4U) >> 1 | (bits & 8U) >> 3;
        }
        const std::uint32_t offsets =
            StopsOf[bits].offsets + static_cast<std::uint32_t>(k) * 0x01010101U;
        std::memcpy(stops + count, &offsets, sizeof offsets);
        count += StopsOf[bits].count;
    }
    return count;
#else
    return NoteStopsOneByOne<Descending, FromLeft>(items, base, size, pivot, stops);
#endif
}

// One pass of the list's quicksort over items[lo..hi]: the pivot is the middle item's rank,
// taken once; both scans stop at an item equal to it, and the items they stop at are swapped in
// pairs until the scans cross. Afterwards items[lo..j] and items[i..hi] are left to sort, and
// they do not overlap.
//
// A block of items at each end is looked at first, noting where each scan would stop, and then
// the noted items are swapped pair by pair: the same swaps as scanning one item at a time,
// without a hard-to-predict branch per item. A noted item cannot change before its turn, as a
// swap touches only items both scans have passed or noted. The blocks shrink as the ends come
// near each other, so that they never overlap; the last few items are scanned one at a time.
template <bool Descending>
std::pair<std::int64_t, std::int64_t> Partition(TableOf<SortItem>& table, std::int64_t lo,
                                                std::int64_t hi) {
    auto before = [](std::uint32_t a, std::uint32_t b) { return Descending ? a > b : a < b; };
    SortItem* const items = table.data();
    const std::uint32_t pivot = items[(lo + hi) / 2].rank;

    std::uint8_t leftStops[ScanBlock + 3];   // from leftBase up
    std::uint8_t rightStops[ScanBlock + 3];  // from rightBase down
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
        // The blocks to be noted share out the items not looked at yet, so that they cannot
        // overlap. At least one scan has used up its stops.
        const std::int64_t share = (nextRight - nextLeft + 1) / (int{leftDone} + int{rightDone});
        const std::int64_t block = std::min(ScanBlock, share / 4 * 4);
        if (block < SmallestBlock) {
            break;
        }
        if (leftDone) {
            leftBase = nextLeft;
            leftTaken = 0;
            leftCount = NoteStops<Descending, true>(items, leftBase, block, pivot, leftStops);
            nextLeft += block;
        }
        if (rightDone) {
            rightBase = nextRight;
            rightTaken = 0;
            rightCount = NoteStops<Descending, false>(items, rightBase, block, pivot, rightStops);
            nextRight -= block;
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

// Which ranks more than one item has. A range none of whose items has such a rank holds no two
// equal keys: any correct sort then leaves it as the list's quicksort would.
class SharedRanks {
  public:
    explicit SharedRanks(const TableOf<SortItem>& items) {
        // Each part of the items is counted at once into a table of its own; the tables are
        // then added up, a part of the ranks at a time.
        const std::size_t parts = PartCount(items.size(), ItemsPerPart);
        std::vector<std::uint32_t> largestOfPart(parts, 0);
        RunInParts(items.size(), ItemsPerPart,
                   [&](std::size_t part, std::size_t begin, std::size_t end) {
                       for (std::size_t k = begin; k < end; ++k) {
                           largestOfPart[part] = std::max(largestOfPart[part], items[k].rank);
                       }
                   });
        const std::uint32_t largest = *std::max_element(largestOfPart.begin(), largestOfPart.end());
        if (largest / 4 >= items.size()) {
            return;  // ranks too sparse for a table: every range is sorted by the procedure
        }
        std::vector<std::vector<std::uint8_t>> countsOfPart(parts);
        RunInParts(items.size(), ItemsPerPart,
                   [&](std::size_t part, std::size_t begin, std::size_t end) {
                       std::vector<std::uint8_t>& counts = countsOfPart[part];
                       counts.assign(std::size_t{largest} + 1, 0);
                       for (std::size_t k = begin; k < end; ++k) {
                           std::uint8_t& count = counts[items[k].rank];
                           count = count == 0 ? 1 : 2;
                       }
                   });
        counts_ = std::move(countsOfPart.front());
        RunInParts(
            counts_.size(), ItemsPerPart, [&](std::size_t, std::size_t begin, std::size_t end) {
                for (std::size_t part = 1; part < parts; ++part) {
                    const std::vector<std::uint8_t>& counts = countsOfPart[part];
                    for (std::size_t rank = begin; rank < end; ++rank) {
                        counts_[rank] =
                            static_cast<std::uint8_t>(std::min(counts_[rank] + counts[rank], 2));
                    }
                }
            });
    }
    bool Known() const { return !counts_.empty(); }
    bool Shared(std::uint32_t rank) const { return counts_[rank] > 1; }

  private:
    static constexpr std::size_t ItemsPerPart = 65536;

    std::vector<std::uint8_t> counts_;  // 0, 1, or 2 for more than one
};

// Ranges up to this size are looked at for shared ranks before each pass: one scan of a range
// that fits the processor's cache instead of the dozen passes it would take. Where titles are
// nearly all distinct, a shared rank comes every few hundred ranks, so most ranges of this size
// hold one, and their parts are looked at again after each pass; the look stops at the first
// shared rank it meets, so a failed look costs little.
constexpr std::int64_t PlacedRange = 4096;

// Sorts items[lo..hi] at once when none of their ranks is shared and they follow on without a
// gap, as the parts of a pass hold them, and says whether it did: each item is put straight
// where its rank belongs.
template <bool Descending>
bool PlaceUnsharedRange(TableOf<SortItem>& items, std::int64_t lo, std::int64_t hi,
                        const SharedRanks& shared) {
    if (!shared.Known()) {
        return false;
    }
    const auto begin = items.begin() + lo;
    const auto end = items.begin() + hi + 1;
    std::uint32_t smallest = begin->rank;
    std::uint32_t largest = begin->rank;
    for (auto item = begin; item != end; ++item) {
        if (shared.Shared(item->rank)) {
            return false;
        }
        smallest = std::min(smallest, item->rank);
        largest = std::max(largest, item->rank);
    }
    const auto count = static_cast<std::uint32_t>(hi - lo + 1);
    if (largest - smallest + 1 != count) {
        return false;
    }
    std::array<SortItem, PlacedRange> placed;
    for (auto item = begin; item != end; ++item) {
        const std::uint32_t offset = item->rank - smallest;
        placed[Descending ? count - 1 - offset : offset] = *item;
    }
    std::copy_n(placed.begin(), count, begin);
    return true;
}

// Puts items[lo..hi], all of one rank, as the list's quicksort leaves them: a pass over such a
// range stops both scans at every item, so it swaps the ends inwards until they meet, which
// reverses the range, and leaves its two halves to sort the same way (without the middle item
// where the count is odd, which both scans stopped at last).
void ReverseInHalves(SortItem* items, std::int64_t lo, std::int64_t hi) {
    while (lo < hi) {
        std::reverse(items + lo, items + hi + 1);
        const std::int64_t half = (hi - lo + 1) / 2;
        ReverseInHalves(items, lo, lo + half - 1);
        lo = hi - half + 1;
    }
}

// Sorts items[lo..hi] at once when they all have one rank, and says whether it did. A range of
// mixed ranks is told from its first items, so the look costs little.
bool PlaceOneRankRange(TableOf<SortItem>& items, std::int64_t lo, std::int64_t hi) {
    const std::uint32_t rank = items[static_cast<std::size_t>(lo)].rank;
    for (std::int64_t k = lo + 1; k <= hi; ++k) {
        if (items[static_cast<std::size_t>(k)].rank != rank) {
            return false;
        }
    }
    ReverseInHalves(items.data(), lo, hi);
    return true;
}

template <bool Descending>
void SortItems(TableOf<SortItem>& items, std::int64_t lo, std::int64_t hi, std::int64_t budget,
               const SharedRanks& shared);

// The list's quicksort over a range whose passes split it so unevenly that scanning it item by
// item would take time growing with the square of its size: each scan goes straight to the
// next item where it stops, found through a tree of the ranks, and the tree follows every
// swap. A pass then costs steps of the tree for each swap it makes, and a pass swaps no more
// items than the smaller of its two parts holds, so all the passes of a sort swap few.
template <bool Descending>
class TreeGuidedSort {
  public:
    TreeGuidedSort(TableOf<SortItem>& items, std::int64_t lo, std::int64_t hi,
                   const SharedRanks& shared)
        : items_(items),
          shared_(shared),
          base_(lo),
          tree_(static_cast<std::size_t>(hi - lo + 1),
                [&](std::size_t k) { return items[static_cast<std::size_t>(lo) + k].rank; }) {}

    // Follows the procedure while its passes split unevenly. The parts of an even split, and
    // the smaller part of an uneven one, go back to the plain sort, each with passes of its own;
    // they are disjoint from what is left here, so the tree need not follow them.
    void Sort(std::int64_t lo, std::int64_t hi) {
        while (hi - lo >= SmallRange) {
            const auto [i, j] = GuidedPartition(lo, hi);
            const std::int64_t left = j - lo + 1;
            const std::int64_t right = hi - i + 1;
            if (std::min(left, right) * EvenSplit >= hi - lo + 1) {
                tree_.Release();  // a part may come to need a tree of its own
                SortPlainly(lo, j);
                SortPlainly(i, hi);
                return;
            }
            if (left < right) {
                SortPlainly(lo, j);
                lo = i;
            } else {
                SortPlainly(i, hi);
                hi = j;
            }
        }
        SortPlainly(lo, hi);
    }

  private:
    // A split is even when its smaller part holds at least this share of the range.
    static constexpr std::int64_t EvenSplit = 16;

    void SortPlainly(std::int64_t lo, std::int64_t hi) {
        if (lo < hi) {
            SortItems<Descending>(items_, lo, hi, PassBudget(hi - lo + 1), shared_);
        }
    }

    std::pair<std::int64_t, std::int64_t> GuidedPartition(std::int64_t lo, std::int64_t hi) {
        const std::uint32_t pivot = items_[static_cast<std::size_t>((lo + hi) / 2)].rank;
        // Where each scan stops: not before the pivot, and the pivot not before the item.
        const auto leftStops = [pivot](RankTree::Bounds run) {
            return Descending ? run.smallest <= pivot : run.largest >= pivot;
        };
        const auto rightStops = [pivot](RankTree::Bounds run) {
            return Descending ? run.largest >= pivot : run.smallest <= pivot;
        };
        std::int64_t i = lo;
        std::int64_t j = hi;
        do {
            i = static_cast<std::int64_t>(tree_.FirstFrom(Place(i), leftStops)) + base_;
            j = static_cast<std::int64_t>(tree_.LastUpTo(Place(j), rightStops)) + base_;
            if (i <= j) {
                SortItem& left = items_[static_cast<std::size_t>(i)];
                SortItem& right = items_[static_cast<std::size_t>(j)];
                std::swap(left, right);
                tree_.Set(Place(i), left.rank);
                tree_.Set(Place(j), right.rank);
                ++i;
                --j;
            }
        } while (i <= j);
        return {i, j};
    }

    std::size_t Place(std::int64_t position) const {
        return static_cast<std::size_t>(position - base_);
    }

    TableOf<SortItem>& items_;
    const SharedRanks& shared_;
    std::int64_t base_;
    RankTree tree_;
};

// The list's quicksort. It recurses into the smaller part and loops over the larger, so the
// stack stays shallow on any input; the parts are disjoint, so the order that results is the
// one that sorting them in turn gives. A range that has used up its passes (an order made
// against the middle pivot would take a pass per item) is finished at once when its keys are
// all distinct, which gives the same order; otherwise its scans are guided by a tree.
template <bool Descending>
void SortItems(TableOf<SortItem>& items, std::int64_t lo, std::int64_t hi, std::int64_t budget,
               const SharedRanks& shared) {
    while (lo < hi) {
        if (PlaceOneRankRange(items, lo, hi)) {
            return;
        }
        if (hi - lo < PlacedRange) {
            if (PlaceUnsharedRange<Descending>(items, lo, hi, shared)) {
                return;
            }
        }
        if (budget-- == 0 && hi - lo >= SmallRange) {
            if (!SortDistinctRange<Descending>(items, lo, hi)) {
                TreeGuidedSort<Descending>(items, lo, hi, shared).Sort(lo, hi);
            }
            return;
        }
        const auto [i, j] = Partition<Descending>(items, lo, hi);
        if (j - lo < hi - i) {
            if (lo < j) {
                SortItems<Descending>(items, lo, j, budget, shared);
            }
            lo = i;
        } else {
            if (i < hi) {
                SortItems<Descending>(items, i, hi, budget, shared);
            }
            hi = j;
        }
    }
}

// The same sort on every processor. The parts a pass leaves are disjoint, so the order that
// results is the one that sorting them in turn gives, whichever processor sorts each part and
// when. A pass splits unevenly as often as not: the parts wait in a list, and whichever
// processor is free takes the largest, passes over it once more where it is still worth
// sharing out, or sorts it alone.
template <bool Descending>
class SortOnEveryProcessor {
  public:
    SortOnEveryProcessor(TableOf<SortItem>& items, const SharedRanks& shared)
        : items_(items), shared_(shared) {}

    void Sort(std::int64_t lo, std::int64_t hi) {
        const std::int64_t count = hi - lo + 1;
        if (count < 2 * WorthSharing) {
            SortItems<Descending>(items_, lo, hi, PassBudget(count), shared_);
            return;
        }
        waiting_.push_back({lo, hi, PassBudget(count)});
        const std::size_t sorters =
            PartCountOnEveryProcessor(static_cast<std::size_t>(count), WorthSharing);
        RunInPartsOnEveryProcessor(sorters, 1,
                                   [this](std::size_t, std::size_t, std::size_t) { TakeParts(); });
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

  private:
    // Parts from this size on are passed over by the processor that takes them, and what the
    // pass leaves goes back to the list; smaller ones are sorted by it alone.
    static constexpr std::int64_t WorthSharing = 65536;

    struct Part {
        std::int64_t lo;
        std::int64_t hi;
        std::int64_t budget;  // passes left before it is looked at (PassBudget)
    };

    // Takes parts until none is waiting and none is being worked on, or until one has failed.
    void TakeParts() {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return !waiting_.empty() || working_ == 0 || failure_; });
            if (failure_ || waiting_.empty()) {
                changed_.notify_all();
                return;
            }
            const auto largest = std::max_element(
                waiting_.begin(), waiting_.end(),
                [](const Part& a, const Part& b) { return a.hi - a.lo < b.hi - b.lo; });
            const Part part = *largest;
            waiting_.erase(largest);
            ++working_;
            lock.unlock();
            std::vector<Part> left;
            std::exception_ptr failure;
            try {
                left = Work(part);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            --working_;
            try {
                waiting_.insert(waiting_.end(), left.begin(), left.end());
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure && !failure_) {
                failure_ = failure;
            }
            changed_.notify_all();
        }
    }

    // Sorts a part, or passes over it once and returns the parts to sort next.
    std::vector<Part> Work(const Part& part) {
        if (part.hi - part.lo + 1 < WorthSharing || part.budget == 0) {
            SortItems<Descending>(items_, part.lo, part.hi, part.budget, shared_);
            return {};
        }
        if (PlaceOneRankRange(items_, part.lo, part.hi)) {
            return {};
        }
        const auto [i, j] = Partition<Descending>(items_, part.lo, part.hi);
        std::vector<Part> left;
        if (part.lo < j) {
            left.push_back({part.lo, j, part.budget - 1});
        }
        if (i < part.hi) {
            left.push_back({i, part.hi, part.budget - 1});
        }
        return left;
    }

    TableOf<SortItem>& items_;
    const SharedRanks& shared_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Part> waiting_;
    int working_ = 0;
    std::exception_ptr failure_;
};

}  // namespace

void SortLikeTheList(TableOf<SortItem>& items, bool descending) {
    const auto last = static_cast<std::int64_t>(items.size()) - 1;
    const SharedRanks shared(items);
    if (descending) {
        SortOnEveryProcessor<true>(items, shared).Sort(0, last);
    } else {
        SortOnEveryProcessor<false>(items, shared).Sort(0, last);
    }
}

void UseScalarScansForTests(bool scalar) {
    scalarScansForTests = scalar;
}

}  // namespace kwo
