// Author names ranked from their parts. Forenames are few and repeat, surnames repeat, and the
// ranks of both come from short keys; the joined names (forename, blank, surname) are long,
// begin alike (a forename is shared by thousands of names) and would have to be put together
// again at every look. A name's place is its forename's block, then its surname's rank in it:
// block 2i + 1 holds the names of the i-th forename, block 2i the names without forename that
// fall between the forenames i - 1 and i. The items are grouped by block with a counting pass;
// in each block, the surnames it holds are marked in a table of bits and numbered in order,
// and each block's numbers go on from those of the blocks before it.
#include "catalogue/order/internal/AuthorRanks.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/machine/FetchBytes.h"
#include "catalogue/machine/Parallel.h"
#include "catalogue/machine/TableAllocator.h"
#include "catalogue/text/AsciiCase.h"

namespace kwo {
namespace {

constexpr std::size_t ItemsPerPart = 65536;
constexpr std::size_t JoinedNameCapacity = ShownNameWidth;
constexpr std::size_t SurnameCapacity = NameWidth;
// Names are composed only where there are at least this many for each forename.
constexpr std::size_t ItemsPerForename = 16;

// The upper-cased forenames in their ranks' order, each read from one record that has it.
std::vector<std::string> ForenamesInOrder(const ArticleTables& tables,
                                          std::span<const SortItem> items,
                                          std::span<const std::uint32_t> forenameRanks,
                                          std::uint32_t forenameCount) {
    std::vector<std::string> forenames(forenameCount);
    std::vector<bool> found(forenameCount, false);
    std::uint32_t left = forenameCount;
    for (std::size_t k = 0; k < items.size() && left > 0; ++k) {
        const std::uint32_t rank = forenameRanks[k];
        if (!found[rank]) {
            found[rank] = true;
            --left;
            forenames[rank] =
                UpperCased(tables.Forenames(static_cast<std::size_t>(items[k].record)));
        }
    }
    return forenames;
}

// Whether names order by their forenames first: no forename continues another with a byte
// that sorts before the blank after it, or is that blank. A forename that continues another
// comes after it and after every forename between them, so neighbours are enough to look at.
bool ForenamesLeadTheOrder(const std::vector<std::string>& forenames) {
    for (std::size_t r = 1; r < forenames.size(); ++r) {
        const std::string& shorter = forenames[r - 1];
        const std::string& longer = forenames[r];
        if (!shorter.empty() && longer.starts_with(shorter) &&
            static_cast<unsigned char>(longer[shorter.size()]) <= ' ') {
            return false;
        }
    }
    return true;
}

// The block of a name without forename: 2i, where i forenames (each with its blank) come before
// the name. Says false when the name begins with a forename and its blank, so that it falls
// among that forename's names; only the last forename not after it can be that one, since no
// forename continues another with a blank.
bool BlockWithoutForename(std::string_view name, const std::vector<std::string>& forenamesWithBlank,
                          std::uint32_t& block) {
    const auto after = std::upper_bound(forenamesWithBlank.begin(), forenamesWithBlank.end(), name,
                                        [](std::string_view text, const std::string& forename) {
                                            return CompareUpperCased(text, forename) < 0;
                                        });
    if (after != forenamesWithBlank.begin()) {
        const std::string& last = *(after - 1);
        if (name.size() >= last.size() &&
            CompareUpperCased(name.substr(0, last.size()), last) == 0) {
            return false;
        }
    }
    block = 2 * static_cast<std::uint32_t>(after - forenamesWithBlank.begin());
    return true;
}

// Whether record n's joined name is cut to its field.
bool CutToItsField(const ArticleTables& tables, std::size_t n) {
    return tables.Forenames(n).size() + 1 + tables.Surnames(n).size() > JoinedNameCapacity;
}

// The items of each block together: the items of block b are byBlock[starts[b]] up to
// byBlock[starts[b + 1]], and starts has a last entry, the count.
struct ItemsByBlock {
    TableOf<std::uint32_t> byBlock;
    std::vector<std::uint32_t> starts;
};

ItemsByBlock GroupByBlock(std::span<const std::uint32_t> blocks, std::size_t blockCount) {
    const std::size_t count = blocks.size();
    const std::size_t parts = PartCount(count, ItemsPerPart);
    // Each part counts its own items of each block and then places them from where its share
    // of the block begins.
    std::vector<std::vector<std::uint32_t>> placeOf(parts, std::vector<std::uint32_t>(blockCount));
    RunInParts(count, ItemsPerPart, [&](std::size_t part, std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            ++placeOf[part][blocks[k]];
        }
    });
    ItemsByBlock grouped{TableOf<std::uint32_t>(count), std::vector<std::uint32_t>(blockCount + 1)};
    std::uint32_t place = 0;
    for (std::size_t b = 0; b < blockCount; ++b) {
        grouped.starts[b] = place;
        for (std::vector<std::uint32_t>& counts : placeOf) {
            const std::uint32_t items = counts[b];
            counts[b] = place;
            place += items;
        }
    }
    grouped.starts[blockCount] = place;
    RunInParts(count, ItemsPerPart, [&](std::size_t part, std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            grouped.byBlock[placeOf[part][blocks[k]]++] = static_cast<std::uint32_t>(k);
        }
    });
    return grouped;
}

// Numbers the distinct surnames of each block in order, from 0: item k's rank becomes the
// number of its surname in its block. Returns how many distinct surnames each block has.
class SurnamesInBlocks {
  public:
    SurnamesInBlocks(std::span<SortItem> items, const ItemsByBlock& grouped,
                     std::uint32_t surnameCount)
        : items_(items), grouped_(grouped), surnameCount_(surnameCount) {}

    std::vector<std::uint32_t> Number() {
        const std::size_t blockCount = grouped_.starts.size() - 1;
        std::vector<std::uint32_t> distinct(blockCount);
        // The blocks in two shares of about as many items, each on a processor of its own.
        std::size_t half = 0;
        while (half < blockCount && grouped_.starts[half + 1] <= grouped_.starts[blockCount] / 2) {
            ++half;
        }
        const auto numberBlocks = [&](std::size_t first, std::size_t last) {
            Tables tables(surnameCount_);
            for (std::size_t b = first; b < last; ++b) {
                distinct[b] = NumberBlock(b, tables);
            }
        };
        RunSideBySide([&] { numberBlocks(0, half); }, [&] { numberBlocks(half, blockCount); });
        return distinct;
    }

  private:
    struct Tables {
        explicit Tables(std::uint32_t surnameCount)
            : marked((surnameCount + 63) / 64, 0), numbers(surnameCount) {}
        std::vector<std::uint64_t> marked;  // one bit a surname
        std::vector<std::uint32_t> numbers;
        std::vector<std::uint32_t> held;  // the block's surnames where it holds few
    };

    std::uint32_t NumberBlock(std::size_t b, Tables& t) {
        const std::uint32_t first = grouped_.starts[b];
        const std::uint32_t last = grouped_.starts[b + 1];
        // A block of few items among many surnames numbers the list of its own surnames in
        // order; otherwise reading every word of the table costs less.
        const bool fewItems = (last - first) * std::size_t{8} < t.marked.size();
        t.held.clear();
        for (std::uint32_t p = first; p < last; ++p) {
            FetchAhead(p, last);
            const std::uint32_t surname = items_[grouped_.byBlock[p]].rank;
            std::uint64_t& word = t.marked[surname / 64];
            const std::uint64_t bit = std::uint64_t{1} << (surname % 64);
            if (fewItems && (word & bit) == 0) {
                t.held.push_back(surname);
            }
            word |= bit;
        }
        std::uint32_t number = 0;
        if (fewItems) {
            std::sort(t.held.begin(), t.held.end());
            for (const std::uint32_t surname : t.held) {
                t.numbers[surname] = number++;
                t.marked[surname / 64] = 0;
            }
        } else {
            for (std::size_t w = 0; w < t.marked.size(); ++w) {
                for (std::uint64_t bits = t.marked[w]; bits != 0; bits &= bits - 1) {
                    t.numbers[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))] = number++;
                }
                t.marked[w] = 0;
            }
        }
        for (std::uint32_t p = first; p < last; ++p) {
            FetchAhead(p, last);
            SortItem& item = items_[grouped_.byBlock[p]];
            item.rank = t.numbers[item.rank];
        }
        return number;
    }

    // A block's items lie all over the items: each is fetched a few places ahead of its turn.
    void FetchAhead(std::uint32_t p, std::uint32_t last) const {
        constexpr std::uint32_t Ahead = 16;
        if (last - p > Ahead) {
            const SortItem& item = items_[grouped_.byBlock[p + Ahead]];
            FetchBytes({reinterpret_cast<const char*>(&item), sizeof item});
        }
    }

    std::span<SortItem> items_;
    const ItemsByBlock& grouped_;
    std::uint32_t surnameCount_;
};

}  // namespace

bool ComposeAuthorRanks(const ArticleTables& tables, std::span<SortItem> items,
                        std::span<std::uint32_t> forenameRanks) {
    const std::size_t count = items.size();
    if (count == 0) {
        return true;
    }
    std::uint32_t forenameCount = 0;
    std::uint32_t surnameCount = 0;
    for (std::size_t k = 0; k < count; ++k) {
        forenameCount = std::max(forenameCount, forenameRanks[k] + 1);
        surnameCount = std::max(surnameCount, items[k].rank + 1);
    }
    // The forenames are held as texts, and each part of the items counts its own of each:
    // where nearly every name has a forename of its own, they would cost more than the names.
    if (forenameCount > count / ItemsPerForename) {
        return false;
    }
    const std::vector<std::string> forenames =
        ForenamesInOrder(tables, items, forenameRanks, forenameCount);
    if (!ForenamesLeadTheOrder(forenames)) {
        return false;
    }
    // An empty forename sorts first; the names of the others begin with it and a blank.
    const std::uint32_t unnamed = forenames.front().empty() ? 1 : 0;
    std::vector<std::string> forenamesWithBlank(forenames.begin() + unnamed, forenames.end());
    for (std::string& forename : forenamesWithBlank) {
        forename += ' ';
    }

    // Each item's block takes the place of its forename's rank. Records are read only for
    // names without forename and for forenames long enough for the name to be cut.
    std::span<std::uint32_t> blocks = forenameRanks;
    std::atomic<bool> composable = true;
    RunInParts(count, ItemsPerPart, [&](std::size_t, std::size_t begin, std::size_t end) {
        // A name without forename recurs (an organisation writes often), and its block follows
        // from its upper-cased text, which its surname rank stands for: each part finds it once.
        constexpr std::uint32_t NotFound = 0xFFFFFFFFU;
        std::vector<std::uint32_t> blockOfName(unnamed > 0 ? surnameCount : 0, NotFound);
        for (std::size_t k = begin; k < end && composable.load(std::memory_order_relaxed); ++k) {
            const auto n = static_cast<std::size_t>(items[k].record);
            const std::uint32_t forename = forenameRanks[k];
            bool fits = true;
            if (forename < unnamed) {
                std::uint32_t& block = blockOfName[items[k].rank];
                if (block == NotFound) {
                    fits = BlockWithoutForename(tables.Surnames(n), forenamesWithBlank, block);
                }
                blocks[k] = block;
            } else {
                const bool mayBeCut =
                    forenames[forename].size() + 1 + SurnameCapacity > JoinedNameCapacity;
                fits = !(mayBeCut && CutToItsField(tables, n));
                blocks[k] = 2 * (forename - unnamed) + 1;
            }
            if (!fits) {
                composable = false;
            }
        }
    });
    if (!composable) {
        return false;
    }

    const std::size_t blockCount = 2 * forenamesWithBlank.size() + 1;
    std::vector<std::uint32_t> ranksBefore;
    {
        const ItemsByBlock grouped = GroupByBlock(blocks, blockCount);
        ranksBefore = SurnamesInBlocks(items, grouped, surnameCount).Number();
    }
    std::uint32_t ranks = 0;
    for (std::uint32_t& before : ranksBefore) {
        ranks += std::exchange(before, ranks);
    }
    RunInParts(count, ItemsPerPart, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            items[k].rank += ranksBefore[blocks[k]];
        }
    });
    return true;
}

}  // namespace kwo
