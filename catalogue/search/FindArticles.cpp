/*
 * Turns the bits a word search sets, one per record number, into record numbers in the list's
 * sorted order. For a list kept on screen, each found record is looked up in ListPositions and its
 * place set in a second bitmap, which is then read upwards. For a single search, the whole order
 * is walked in parts and each record's bit tested. Both count places and records from 1.
 */
#include "catalogue/search/FindArticles.h"

#include <bit>
#include <vector>

#include "catalogue/machine/Parallel.h"

namespace kwo {

const TableOf<std::int32_t>& ListPositions::Of(const Catalogue& catalogue, OrderSeen order) {
    // Only the version is compared, so records sorted anew must come with a new version, and one
    // ListPositions must stay with one catalogue.
    if (!made_ || orderVersion_ != order.version) {
        const std::int32_t count = catalogue.Articles().ArticleCount;
        positions_.assign(static_cast<std::size_t>(count) + 1, 0);
        for (std::int32_t p = 1; p <= count; ++p) {
            positions_[static_cast<std::size_t>(order.records[static_cast<std::size_t>(p)])] = p;
        }
        orderVersion_ = order.version;
        made_ = true;
    }
    return positions_;
}

std::int32_t FindArticles(const Catalogue& catalogue, OrderSeen order, const WordIndex& index,
                          ListPositions& positions, ArticleListView& list,
                          std::span<const std::string> queryWords) {
    return ShowFoundArticles(catalogue, order, index.Matching(queryWords), positions, list);
}

std::int32_t ShowFoundArticles(const Catalogue& catalogue, OrderSeen order,
                               const WordIndex::EntryBits& found, ListPositions& positions,
                               ArticleListView& list) {
    const TableOf<std::int32_t>& positionOf = positions.Of(catalogue, order);
    // The matches' places in the list, as bits, read back in order: the work follows the
    // number of matches, and the whole list is passed over only a word of bits at a time.
    std::vector<std::uint64_t> places(found.size(), 0);
    // Places and records both run from 1 to the article count, so a bitmap of the same size holds
    // either. A record at place 70 sets bit 6 of word 1.
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (std::uint64_t bits = found[i]; bits != 0; bits &= bits - 1) {
            const std::size_t record = i * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            const auto place = static_cast<std::size_t>(positionOf[record]);
            places[place / 64] |= std::uint64_t{1} << (place % 64);
        }
    }
    std::vector<std::int32_t> matches;
    for (std::size_t i = 0; i < places.size(); ++i) {
        for (std::uint64_t bits = places[i]; bits != 0; bits &= bits - 1) {
            const std::size_t place = i * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            matches.push_back(order.records[place]);
        }
    }
    list.ScrollToTop();
    // One row more than the matches, as row 0 is the heading.
    list.SetRowCount(static_cast<std::int32_t>(matches.size()) + 1);
    list.SetRows(1, matches);
    return static_cast<std::int32_t>(matches.size());
}

std::vector<std::int32_t> FoundInListOrder(const Catalogue& catalogue, OrderSeen order,
                                           const WordIndex::EntryBits& found) {
    constexpr std::size_t PlacesPerPart = 65536;
    const auto count = static_cast<std::size_t>(catalogue.Articles().ArticleCount);
    std::vector<std::vector<std::int32_t>> foundInPart(
        PartCountOnEveryProcessor(count, PlacesPerPart));
    RunInPartsOnEveryProcessor(
        count, PlacesPerPart, [&](std::size_t part, std::size_t begin, std::size_t end) {
            // Parts count from 0 and places from 1: a part given 0 and 65536 walks places 1 to
            // 65536.
            for (std::size_t place = begin + 1; place <= end; ++place) {
                const auto record = static_cast<std::size_t>(order.records[place]);
                if ((found[record / 64] >> (record % 64) & 1U) != 0) {
                    // Each part fills its own list, so no lock is needed; joining the lists by
                    // part number afterwards keeps the list's order, whichever part ends first.
                    foundInPart[part].push_back(order.records[place]);
                }
            }
        });
    std::vector<std::int32_t> matches;
    for (const std::vector<std::int32_t>& some : foundInPart) {
        matches.insert(matches.end(), some.begin(), some.end());
    }
    return matches;
}

}  // namespace kwo
