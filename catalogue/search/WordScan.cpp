#include "catalogue/search/WordScan.h"

#include <algorithm>
#include <array>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "catalogue/machine/Parallel.h"
#include "catalogue/text/Folding.h"

namespace kwo {
namespace {

// A part of the entries worth a thread of its own.
constexpr std::size_t EntriesPerPart = 65536;
// The query words one pass looks for: one bit each of a mask.
constexpr std::size_t WordsPerPass = 64;
// An entry's words, folded and each led by a 0 byte: its six fields, each folding to twice
// its size at most, fit.
constexpr std::size_t FoldedRoom = 2 * RecordSize + 8;

// The query words, each led by the 0 byte that leads every folded word of an entry: a word
// begins with the query word where the entry's folded text holds it.
struct Sought {
    std::vector<std::string> led;
    std::uint64_t all = 0;
};

Sought SoughtWords(std::span<const std::string> words) {
    Sought sought;
    for (const std::string& word : words) {
        sought.led.push_back(std::string(1, '\0') + word);
    }
    sought.all =
        words.size() == WordsPerPass ? ~std::uint64_t{0} : (std::uint64_t{1} << words.size()) - 1;
    return sought;
}

// The folding table laid out for a scan: each byte's fold (none, one or two bytes) in place.
struct ByteFolds {
    std::array<std::uint8_t, 256> size{};
    std::array<std::array<char, 2>, 256> chars{};
};

const ByteFolds& Folds() {
    static const ByteFolds folds = [] {
        ByteFolds made;
        for (std::size_t byte = 0; byte < 256; ++byte) {
            const std::string_view piece = FoldedByte(static_cast<unsigned char>(byte));
            made.size[byte] = static_cast<std::uint8_t>(piece.size());
            std::copy(piece.begin(), piece.end(), made.chars[byte].begin());
        }
        return made;
    }();
    return folds;
}

// Puts the folded words of the text after `used` bytes of room, each led by a 0 byte.
std::size_t FoldInto(std::string_view text, const ByteFolds& folds,
                     std::array<char, FoldedRoom>& room, std::size_t used) {
    bool inWord = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const std::uint8_t size = folds.size[byte];
        if (size == 0) {
            inWord = false;
            continue;
        }
        if (!inWord) {
            room[used++] = '\0';
            inWord = true;
        }
        room[used] = folds.chars[byte][0];
        room[used + 1] = folds.chars[byte][1];
        used += size;
    }
    return used;
}

// The query words that begin a word of the folded text, as a mask.
std::uint64_t WordsFoundIn(std::string_view folded, const Sought& sought, std::uint64_t found) {
    for (std::size_t w = 0; w < sought.led.size(); ++w) {
        if ((found >> w & 1) == 0 && folded.find(sought.led[w]) != std::string_view::npos) {
            found |= std::uint64_t{1} << w;
        }
    }
    return found;
}

// The query words that begin a word of record n's fields, as a mask.
std::uint64_t WordsOfRecord(const ArticleTables& tables, std::size_t n, const Sought& sought,
                            const ByteFolds& folds) {
    std::array<char, FoldedRoom> room;  // NOLINT: written before it is read
    std::size_t used = 0;
    for (const std::string_view field : {tables.Titles(n), tables.Forenames(n), tables.Surnames(n),
                                         tables.Pages(n), tables.Years(n), tables.Issues(n)}) {
        used = FoldInto(field, folds, room, used);
    }
    return WordsFoundIn(std::string_view(room.data(), used), sought, 0);
}

// A first look at a record's raw bytes, sixteen at a time, that rules out most of the records
// that cannot hold one query word (the longest: the rarest, as a rule), so that only the rest are
// folded. It looks for a byte that may fold to the word's first letter followed by one that may
// fold to its second: an ASCII letter or digit in either case, any byte above 127 (most fold to
// a letter), or a byte that folds to two letters (\xDF to "ss") beginning with the first.
class FirstLook {
  public:
    FirstLook(std::span<const std::string> words, const ByteFolds& folds) {
#if defined(__SSE2__)
        const auto longest = std::max_element(
            words.begin(), words.end(),
            [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
        if (longest == words.end() || !Plain((*longest)[0]) ||
            (longest->size() > 1 && !Plain((*longest)[1]))) {
            return;  // every record is folded
        }
        const std::string& word = *longest;
        first_ = _mm_set1_epi8(static_cast<char>(word[0]));
        second_ = _mm_set1_epi8(static_cast<char>(word.size() > 1 ? word[1] : word[0]));
        firstMayBeHigh_ = IsLetter(word[0]);
        secondMayBeHigh_ = word.size() == 1 || IsLetter(word[1]);
        oneLetter_ = word.size() == 1;
        int doubles = 0;
        for (std::size_t byte = 128; byte < 256 && doubles < 2; ++byte) {
            if (folds.size[byte] == 2 && folds.chars[byte][0] == word[0]) {
                (doubles++ == 0 ? double1_ : double2_) = _mm_set1_epi8(static_cast<char>(byte));
            }
        }
        if (doubles == 1) {
            double2_ = double1_;
        }
        hasDoubles_ = doubles > 0;
        used_ = true;
#else
        static_cast<void>(words);
        static_cast<void>(folds);
#endif
    }

    // False where the record cannot hold the word; another record must follow it in memory.
    bool MayHold(const ArticleRecord& record) const {
#if defined(__SSE2__)
        if (!used_) {
            return true;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
        const __m128i caseBit = _mm_set1_epi8(0x20);
        std::array<std::uint64_t, 2> firsts{};
        std::array<std::uint64_t, 2> seconds{};
        int doubles = 0;
        for (std::size_t chunk = 0; chunk < 8; ++chunk) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + chunk * 16));
            const __m128i lower = _mm_or_si128(v, caseBit);
            const auto high = static_cast<std::uint64_t>(_mm_movemask_epi8(v));
            const auto first =
                static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(lower, first_))) |
                (firstMayBeHigh_ ? high : 0);
            const auto second =
                static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(lower, second_))) |
                (secondMayBeHigh_ ? high : 0);
            if (hasDoubles_) {
                doubles |= _mm_movemask_epi8(
                    _mm_or_si128(_mm_cmpeq_epi8(v, double1_), _mm_cmpeq_epi8(v, double2_)));
            }
            firsts[chunk / 4] |= first << (chunk % 4 * 16);
            seconds[chunk / 4] |= second << (chunk % 4 * 16);
        }
        if (doubles != 0) {
            return true;
        }
        if (oneLetter_) {
            return (firsts[0] | firsts[1]) != 0;
        }
        // A first letter at i with a second at i + 1.
        const std::uint64_t low = firsts[0] & (seconds[0] >> 1 | seconds[1] << 63);
        const std::uint64_t highHalf = firsts[1] & (seconds[1] >> 1);
        return (low | highHalf) != 0;
#else
        static_cast<void>(record);
        return true;
#endif
    }

  private:
    static bool IsLetter(char c) {
        return c >= 'a' && c <= 'z';
    }
    static bool Plain(char c) {
        return IsLetter(c) || (c >= '0' && c <= '9');
    }
#if defined(__SSE2__)
    __m128i first_{};
    __m128i second_{};
    __m128i double1_{};
    __m128i double2_{};
    bool firstMayBeHigh_ = false;
    bool secondMayBeHigh_ = false;
    bool oneLetter_ = false;
    bool hasDoubles_ = false;
    bool used_ = false;
#endif
};

// One pass, for at most WordsPerPass query words.
WordIndex::EntryBits ScanPass(const ArticleTables& tables, std::span<const std::string> words,
                              const MoreWordsOf& more) {
    const Sought sought = SoughtWords(words);
    const ByteFolds& folds = Folds();
    const FirstLook look(words, folds);
    const auto count = static_cast<std::size_t>(tables.ArticleCount);
    WordIndex::EntryBits bits(count / 64 + 1, 0);
    // Entries whose record lacks a word but that hold more, with what their record holds.
    struct Unsettled {
        std::int32_t record;
        std::uint64_t found;
    };
    std::vector<std::vector<Unsettled>> unsettled(
        PartCountOnEveryProcessor(bits.size(), EntriesPerPart / 64));
    // Each part owns whole words of bits: entries 64 i to 64 i + 63 for its words i.
    RunInPartsOnEveryProcessor(
        bits.size(), EntriesPerPart / 64,
        [&](std::size_t part, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                std::uint64_t matched = 0;
                for (std::size_t bit = 0; bit < 64; ++bit) {
                    const std::size_t n = i * 64 + bit;
                    if (n == 0 || n > count) {
                        continue;
                    }
                    const bool held = more.held && more.held(static_cast<std::int32_t>(n));
                    // Each word the record holds counts where the details hold the rest.
                    // The first look reads a little past the record: the next one's.
                    if (!held && n + 1 < tables.Records.size() &&
                        !look.MayHold(tables.Records[n])) {
                        continue;
                    }
                    const std::uint64_t found = WordsOfRecord(tables, n, sought, folds);
                    if (found == sought.all) {
                        matched |= std::uint64_t{1} << bit;
                    } else if (held) {
                        unsettled[part].push_back({static_cast<std::int32_t>(n), found});
                    }
                }
                bits[i] = matched;
            }
        });
    std::string led;  // a word of the details, led by a 0 byte
    for (const std::vector<Unsettled>& ofPart : unsettled) {
        for (const auto& [record, foundInRecord] : ofPart) {
            std::uint64_t found = foundInRecord;
            more.words(record, [&](std::string_view word) {
                led.assign(1, '\0');
                led += word;
                found = WordsFoundIn(led, sought, found);
            });
            if (found == sought.all) {
                const auto n = static_cast<std::size_t>(record);
                bits[n / 64] |= std::uint64_t{1} << (n % 64);
            }
        }
    }
    return bits;
}

}  // namespace

WordIndex::EntryBits ScanForWords(const ArticleTables& tables,
                                  std::span<const std::string> queryWords,
                                  const MoreWordsOf& more) {
    const auto count = static_cast<std::size_t>(tables.ArticleCount);
    if (queryWords.empty()) {  // every entry
        WordIndex::EntryBits all(count / 64 + 1, ~std::uint64_t{0});
        all[0] &= ~std::uint64_t{1};  // no record 0
        if ((count + 1) % 64 != 0) {
            all.back() &= (std::uint64_t{1} << ((count + 1) % 64)) - 1;
        }
        return all;
    }
    WordIndex::EntryBits found;
    // An entry holds all the words where it holds every pass's.
    for (std::size_t first = 0; first < queryWords.size(); first += WordsPerPass) {
        const WordIndex::EntryBits pass = ScanPass(
            tables, queryWords.subspan(first, std::min(WordsPerPass, queryWords.size() - first)),
            more);
        if (found.empty()) {
            found = pass;
        } else {
            for (std::size_t i = 0; i < found.size(); ++i) {
                found[i] &= pass[i];
            }
        }
    }
    return found;
}

}  // namespace kwo
