#include "catalogue/file/ArticleTables.h"

#include <algorithm>
#include <cstring>

namespace kwo {
namespace {

template <std::size_t N>
ShortText<N> Joined(std::string_view first, std::string_view second, std::string_view third) {
    ShortText<N> joined;
    std::size_t used = 0;
    for (std::string_view part : {first, second, third}) {
        const std::size_t taken = std::min(part.size(), N - used);
        std::copy_n(part.data(), taken, joined.chars + used);
        used += taken;
    }
    joined.length = static_cast<std::uint8_t>(used);
    return joined;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t DigitCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsDigit));
}

// Numbers of one or two digits are padded to three, so that they sort as numbers.
std::size_t ZerosBefore(std::size_t digits) {
    return digits == 1 || digits == 2 ? 3 - digits : 0;
}

// Each field of the issue-and-page key is at most three bytes, so the key holds the issue's
// digits as a block of three or not at all, then the page's likewise, and is never cut. Read
// as a number in base eleven, each digit d as d + 1 and each place after the key's end as 0,
// it compares exactly as its bytes do (a key that ends first is the smaller).
static_assert(IssueWidth == 3 && PageWidth == 3);
constexpr std::uint32_t DigitBase = 11;
constexpr std::uint32_t BlockPlaces = DigitBase * DigitBase * DigitBase;

// The field's block of the key in base eleven, padded as AppendDigitKey pads it; 0 where the
// field has no digit and so no block.
std::uint32_t DigitBlockRank(std::string_view field) {
    std::uint32_t rank = 0;
    for (std::size_t pad = ZerosBefore(DigitCount(field)); pad > 0; --pad) {
        rank = rank * DigitBase + 1;  // a '0' put in front
    }
    for (const char c : field) {
        if (IsDigit(c)) {
            rank = rank * DigitBase + static_cast<std::uint32_t>(c - '0') + 1;
        }
    }
    return rank;
}

}  // namespace

std::size_t AppendDigitKey(std::string_view text, char* key, std::size_t used,
                           std::size_t capacity) {
    for (std::size_t pad = ZerosBefore(DigitCount(text)); pad > 0; --pad) {
        if (used < capacity) {
            key[used++] = '0';
        }
    }
    for (char c : text) {
        if (IsDigit(c) && used < capacity) {
            key[used++] = c;
        }
    }
    return used;
}

ShortText<ShownNameWidth> ArticleTables::AuthorNames(std::size_t n) const {
    const std::string_view forename = Forenames(n);
    return forename.empty() ? Joined<ShownNameWidth>(Surnames(n), {}, {})
                            : Joined<ShownNameWidth>(forename, " ", Surnames(n));
}

ShortText<6> ArticleTables::IssuePageKeys(std::size_t n) const {
    ShortText<6> key;
    std::size_t used = AppendDigitKey(Issues(n), key.chars, 0, 6);
    used = AppendDigitKey(Pages(n), key.chars, used, 6);
    key.length = static_cast<std::uint8_t>(used);
    return key;
}

std::uint32_t ArticleTables::IssuePageRank(std::size_t n) const {
    const std::uint32_t issue = DigitBlockRank(Issues(n));
    const std::uint32_t page = DigitBlockRank(Pages(n));
    return issue != 0 ? issue * BlockPlaces + page : page * BlockPlaces;
}

void ArticleTables::SizeFor(std::int32_t articleCount) {
    ArticleCount = articleCount;
    const auto count = static_cast<std::size_t>(articleCount);
    Records.clear();
    Records.resize(count + SpareEntries);
    std::memset(&Records[0], 0, RecordSize);
    std::memset(Records.data() + count + 1, 0, 29 * RecordSize);
}

}  // namespace kwo
