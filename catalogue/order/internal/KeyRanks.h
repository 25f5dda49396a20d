#pragma once

// Ranks of sort keys, so that the quicksort compares numbers. Where nearly every key is
// distinct, all keys are put in order where they lie. Where keys repeat (surnames, issues, the
// titles of regular columns), they are first cut down to their distinct keys, copied upper-cased
// into whole words, and only those are put in order: by each part of the keys where there are
// few, by each owner of some of them where there are many.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "catalogue/machine/FetchBytes.h"
#include "catalogue/machine/Parallel.h"
#include "catalogue/machine/TableAllocator.h"
#include "catalogue/order/internal/DistinctKeys.h"
#include "catalogue/order/internal/KeyOrder.h"

namespace kwo {

// Room for a key that is put together when it is asked for.
struct KeyRoom {
    char chars[64];
};

inline constexpr std::size_t KeysPerRankingPart = 32768;

// How many of `sample` keys, spread evenly over all of them, differ from every other: finding
// the distinct keys first pays only where they repeat often, and it copies each of them. A
// smaller sample costs less, but finds keys distinct that repeat only now and then. bytesAt(k)
// says where the bytes lie that keyAt(k) reads.
struct KeySample {
    std::size_t taken;
    std::size_t distinct;

    bool MostlyDistinct() const { return distinct * 4 >= taken * 3; }
    // So few that each part of the keys finding its own distinct keys copies little twice.
    bool FewDistinct() const { return distinct * 8 < taken; }
};

template <typename KeyAt, typename BytesAt>
KeySample SampleKeys(std::size_t count, const KeyAt& keyAt, const BytesAt& bytesAt,
                     std::size_t sample = 32768) {
    const std::size_t taken = std::min(count, sample);
    const auto sampled = [count, taken](std::size_t i) { return i * count / taken; };
    // The sampled keys lie all over memory: each batch's bytes are fetched while the batch
    // before it is taken in.
    const auto fetchBatch = [&](std::size_t first) {
        for (std::size_t i = first; i < std::min(taken, first + DistinctKeys::Batch); ++i) {
            FetchBytes(bytesAt(sampled(i)));
        }
    };
    DistinctKeys seen(taken);
    std::string_view batch[DistinctKeys::Batch];
    KeyRoom rooms[DistinctKeys::Batch];
    std::uint32_t ids[DistinctKeys::Batch];
    fetchBatch(0);
    for (std::size_t i = 0; i < taken; i += DistinctKeys::Batch) {
        const std::size_t some = std::min(DistinctKeys::Batch, taken - i);
        fetchBatch(i + some);
        for (std::size_t j = 0; j < some; ++j) {
            batch[j] = keyAt(sampled(i + j), rooms[j]);
        }
        seen.Intern({batch, some}, ids);
    }
    return {taken, seen.size()};
}

// Whether most keys differ from every other, judged on a sample of them (SampleKeys).
template <typename KeyAt, typename BytesAt>
bool MostlyDistinct(std::size_t count, const KeyAt& keyAt, const BytesAt& bytesAt,
                    std::size_t sample = 32768) {
    return SampleKeys(count, keyAt, bytesAt, sample).MostlyDistinct();
}

// The words of the keys asked for, from the key each names: keyAt(k, room) is key k, held in
// the bytes bytesAt(k) or put together in the room. Where a key lies in its bytes, its place is
// noted at its first look, and its later words are read from there.
template <typename KeyAt, typename BytesAt>
void LookWordsOf(std::span<KeyInOrder> some, std::size_t depth, const KeyAt& keyAt,
                 const BytesAt& bytesAt) {
    KeyRoom room;
    for (KeyInOrder& key : some) {
        if (depth > 0 && key.offset != NotInPlace) {
            LookWord(key, bytesAt(key.key).data() + key.offset, key.size, depth);
            continue;
        }
        const std::string_view text = keyAt(key.key, room);
        LookWord(key, text.data(), text.size(), depth);
        if (depth == 0) {
            const std::span<const char> bytes = bytesAt(key.key);
            const auto at = reinterpret_cast<std::uintptr_t>(text.data());
            const auto first = reinterpret_cast<std::uintptr_t>(bytes.data());
            const bool inPlace = at >= first && at - first <= bytes.size() &&
                                 text.size() <= bytes.size() - (at - first) &&
                                 at - first < NotInPlace && text.size() <= 255;
            key.offset = inPlace ? static_cast<std::uint8_t>(at - first) : NotInPlace;
            key.size = static_cast<std::uint8_t>(inPlace ? text.size() : 0);
        }
    }
}

// Ranks every key by putting all of them in order.
template <typename KeyAt, typename RankAt, typename BytesAt>
void RankEveryKey(std::size_t count, const KeyAt& keyAt, const RankAt& rankAt,
                  const BytesAt& bytesAt) {
    TableOf<KeyInOrder> keys(count);
    PutKeysInOrder(keys, {[&](std::span<KeyInOrder> some, std::size_t depth) {
                              LookWordsOf(some, depth, keyAt, bytesAt);
                          },
                          [&](std::uint32_t key) { return bytesAt(key); }});
    // The rank of a key counts the keys before it that differ from the one before them: counted
    // in parts at once, each part then going on from the count of the parts before it.
    std::vector<std::uint32_t> ranksBefore(PartCount(count, KeysPerRankingPart) + 1, 0);
    RunInParts(count, KeysPerRankingPart,
               [&](std::size_t part, std::size_t begin, std::size_t end) {
                   std::uint32_t steps = 0;
                   for (std::size_t p = std::max<std::size_t>(begin, 1); p < end; ++p) {
                       steps += keys[p].sameAsPrevious ? 0 : 1;
                   }
                   ranksBefore[part + 1] = steps;
               });
    for (std::size_t part = 1; part < ranksBefore.size(); ++part) {
        ranksBefore[part] += ranksBefore[part - 1];
    }
    RunInParts(count, KeysPerRankingPart,
               [&](std::size_t part, std::size_t begin, std::size_t end) {
                   // The ranks go all over memory: each is fetched for writing a few keys
                   // ahead.
                   constexpr std::size_t Ahead = 16;
                   std::uint32_t rank = ranksBefore[part];
                   for (std::size_t p = begin; p < end; ++p) {
                       if (p + Ahead < end) {
                           __builtin_prefetch(&rankAt(keys[p + Ahead].key), 1);
                       }
                       rank += (p > 0 && !keys[p].sameAsPrevious) ? 1 : 0;
                       rankAt(keys[p].key) = rank;
                   }
               });
}

// The distinct keys of several tables, numbered one after the other: those of tables[t] from
// FirstEntries(tables)[t] on.
inline std::vector<std::uint32_t> FirstEntries(const std::vector<DistinctKeys>& tables) {
    std::vector<std::uint32_t> firstEntry(tables.size() + 1, 0);
    for (std::size_t t = 0; t < tables.size(); ++t) {
        firstEntry[t + 1] = firstEntry[t] + static_cast<std::uint32_t>(tables[t].size());
    }
    return firstEntry;
}

// The rank of each of those keys among all of them, by its number.
inline std::vector<std::uint32_t> RankEntries(const std::vector<DistinctKeys>& tables,
                                              const std::vector<std::uint32_t>& firstEntry) {
    const auto keyOfEntry = [&](std::size_t entry, KeyRoom&) {
        const auto t = static_cast<std::size_t>(
            std::upper_bound(firstEntry.begin(), firstEntry.end(), entry) - firstEntry.begin() - 1);
        return tables[t].Key(static_cast<std::uint32_t>(entry - firstEntry[t]));
    };
    std::vector<std::uint32_t> rankOfEntry(firstEntry.back());
    // The distinct keys lie close together: there is nothing worth fetching ahead.
    RankEveryKey(
        rankOfEntry.size(), keyOfEntry,
        [&](std::size_t entry) -> std::uint32_t& { return rankOfEntry[entry]; },
        [](std::size_t) { return std::span<const char>(); });
    return rankOfEntry;
}

// Ranks keys of which there are few distinct ones: each part of the keys first finds its
// distinct keys and keeps a copy of each, so that a key is put in order once however often it
// comes; the distinct keys of all parts are then put in order together.
template <typename KeyAt, typename RankAt>
void RankFewDistinctKeys(std::size_t count, const KeyAt& keyAt, const RankAt& rankAt) {
    std::vector<DistinctKeys> parts(PartCount(count, KeysPerRankingPart));
    // rankAt(k) holds the number of k's key in its part until the ranks are known.
    RunInParts(count, KeysPerRankingPart,
               [&](std::size_t part, std::size_t begin, std::size_t end) {
                   std::string_view batch[DistinctKeys::Batch];
                   KeyRoom rooms[DistinctKeys::Batch];
                   std::uint32_t ids[DistinctKeys::Batch];
                   for (std::size_t k = begin; k < end; k += DistinctKeys::Batch) {
                       const std::size_t taken = std::min(DistinctKeys::Batch, end - k);
                       for (std::size_t i = 0; i < taken; ++i) {
                           batch[i] = keyAt(k + i, rooms[i]);
                       }
                       parts[part].Intern({batch, taken}, ids);
                       for (std::size_t i = 0; i < taken; ++i) {
                           rankAt(k + i) = ids[i];
                       }
                   }
                   parts[part].ForgetLookups();
               });

    const std::vector<std::uint32_t> firstEntry = FirstEntries(parts);
    const std::vector<std::uint32_t> rankOfEntry = RankEntries(parts, firstEntry);
    ReleaseTable(parts);
    RunInParts(count, KeysPerRankingPart,
               [&](std::size_t part, std::size_t begin, std::size_t end) {
                   for (std::size_t k = begin; k < end; ++k) {
                       rankAt(k) = rankOfEntry[firstEntry[part] + rankAt(k)];
                   }
               });
}

// Ranks keys that repeat, but of which there are many distinct ones. Each key has an owner, told
// by its hash, so that equal keys have the same one: each owner finds the distinct keys among
// its own and keeps a copy of each, so that a key is put in order once however often it comes,
// and no key is kept twice, as the parts of RankFewDistinctKeys would keep many. The distinct
// keys of all owners are then put in order together. Every processor is an owner, and each
// writes only where its own keys' numbers lie. Where a few keys make up most of them, their
// owners would be left with most of the work.
template <typename KeyAt, typename RankAt>
void RankManyDistinctKeys(std::size_t count, const KeyAt& keyAt, const RankAt& rankAt) {
    constexpr std::size_t MostOwners = 64;
    const std::size_t parts = PartCountOnEveryProcessor(count, KeysPerRankingPart);
    const std::size_t owners = std::min(parts, MostOwners);
    // The owner of each key, and how many keys of each owner each part of the keys holds.
    TableOf<std::uint8_t> ownerOf(count);
    std::vector<std::vector<std::uint32_t>> ownedInPart(parts,
                                                        std::vector<std::uint32_t>(owners, 0));
    RunInPartsOnEveryProcessor(
        count, KeysPerRankingPart, [&](std::size_t part, std::size_t begin, std::size_t end) {
            KeyRoom room;
            for (std::size_t k = begin; k < end; ++k) {
                const auto owner =
                    static_cast<std::uint8_t>(DistinctKeys::HashOf(keyAt(k, room)) % owners);
                ownerOf[k] = owner;
                ++ownedInPart[part][owner];
            }
        });
    // Each owner's keys' numbers among the distinct keys lie together, in the order of the keys:
    // those of owner o from firstOwned[o] on.
    std::vector<std::size_t> firstOwned(owners + 1, 0);
    for (std::size_t owner = 0; owner < owners; ++owner) {
        firstOwned[owner + 1] = firstOwned[owner];
        for (std::size_t part = 0; part < parts; ++part) {
            firstOwned[owner + 1] += ownedInPart[part][owner];
        }
    }
    TableOf<std::uint32_t> numberOwned(count);
    std::vector<DistinctKeys> distinct(owners);
    RunInPartsOnEveryProcessor(
        owners, 1, [&](std::size_t, std::size_t firstOwner, std::size_t lastOwner) {
            for (std::size_t owner = firstOwner; owner < lastOwner; ++owner) {
                std::string_view batch[DistinctKeys::Batch];
                KeyRoom rooms[DistinctKeys::Batch];
                std::size_t written = firstOwned[owner];
                std::size_t taken = 0;
                const auto internTaken = [&] {
                    distinct[owner].Intern({batch, taken}, numberOwned.data() + written);
                    written += taken;
                    taken = 0;
                };
                const auto take = [&](std::size_t k) {
                    batch[taken] = keyAt(k, rooms[taken]);
                    if (++taken == DistinctKeys::Batch) {
                        internTaken();
                    }
                };
                // The owners are read eight at a time, and a word that holds none of this
                // owner's is passed over at once: every owner reads them all.
                constexpr std::uint64_t EveryByte = 0x0101010101010101ULL;
                const std::uint64_t mine = EveryByte * owner;
                std::size_t k = 0;
                for (; k + 8 <= count; k += 8) {
                    std::uint64_t eight;
                    std::memcpy(&eight, &ownerOf[k], sizeof eight);
                    const std::uint64_t other = eight ^ mine;  // a zero byte where it is mine
                    if (((other - EveryByte) & ~other & (EveryByte << 7)) == 0) {
                        continue;
                    }
                    for (std::size_t b = 0; b < 8; ++b) {
                        if (ownerOf[k + b] == owner) {
                            take(k + b);
                        }
                    }
                }
                for (; k < count; ++k) {
                    if (ownerOf[k] == owner) {
                        take(k);
                    }
                }
                internTaken();
                distinct[owner].ForgetLookups();
            }
        });

    const std::vector<std::uint32_t> firstEntry = FirstEntries(distinct);
    const std::vector<std::uint32_t> rankOfEntry = RankEntries(distinct, firstEntry);
    ReleaseTable(distinct);
    // Each part of the keys reads its keys' numbers from where its owners wrote them: after
    // those of the parts before it.
    RunInPartsOnEveryProcessor(
        count, KeysPerRankingPart, [&](std::size_t part, std::size_t begin, std::size_t end) {
            std::vector<std::size_t> next(firstOwned.begin(), firstOwned.end() - 1);
            for (std::size_t before = 0; before < part; ++before) {
                for (std::size_t owner = 0; owner < owners; ++owner) {
                    next[owner] += ownedInPart[before][owner];
                }
            }
            for (std::size_t k = begin; k < end; ++k) {
                const std::uint8_t owner = ownerOf[k];
                rankAt(k) = rankOfEntry[firstEntry[owner] + numberOwned[next[owner]++]];
            }
        });
}

// rankAt(k) becomes the rank of keyAt(k, room) upper-cased, for k from 0 to count - 1: ranks
// compare as the keys compare, equal keys included, so that a sort by rank takes the same steps
// as a sort by the keys. A key that is not held anywhere is written into the room given and
// returned from there; keyAt is called again whenever a key is looked at. bytesAt(k) says
// where the bytes lie that keyAt(k) reads, without reading them.
template <typename KeyAt, typename RankAt, typename BytesAt>
void RankKeys(std::size_t count, const KeyAt& keyAt, const RankAt& rankAt, const BytesAt& bytesAt) {
    const KeySample sample = SampleKeys(count, keyAt, bytesAt);
    if (sample.MostlyDistinct()) {
        RankEveryKey(count, keyAt, rankAt, bytesAt);
    } else if (sample.FewDistinct()) {
        RankFewDistinctKeys(count, keyAt, rankAt);
    } else {
        RankManyDistinctKeys(count, keyAt, rankAt);
    }
}

}  // namespace kwo
