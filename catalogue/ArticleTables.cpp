/*
 * Builds the texts derived from a loaded catalogue's records: an author's name as shown, and a key
 * of issue and page digits. SizeFor has to run first, as it sets the count and clears the entries
 * around the records; the texts are then put together from a record's fields at each call.
 */
#include "catalogue/ArticleTables.h"

#include <algorithm>
#include <cstring>

namespace kwo {
namespace {

template <std::size_t N>
ShortText<N> Joined(std::string_view first, std::string_view second, std::string_view third) {
    ShortText<N> joined;
    std::size_t used = 0;
    for (std::string_view part : {first, second, third}) {
        // Cuts at N instead of overrunning: two names of 25 characters and the blank make 51, so
        // AuthorNames loses the last character.
        const std::size_t taken = std::min(part.size(), N - used);
        std::copy_n(part.data(), taken, joined.chars + used);
        used += taken;
    }
    joined.length = static_cast<std::uint8_t>(used);
    return joined;
}

}  // namespace

std::size_t AppendDigitKey(std::string_view text, char* key, std::size_t used,
                           std::size_t capacity) {
    const auto digits = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
    // One or two digits are padded to three, so "7" gives "007"; a text without digits adds
    // nothing.
    for (std::size_t pad = (digits == 1 || digits == 2) ? 3 - digits : 0; pad > 0; --pad) {
        if (used < capacity) {
            key[used++] = '0';
        }
    }
    for (char c : text) {
        if (c >= '0' && c <= '9' && used < capacity) {
            key[used++] = c;
        }
    }
    return used;
}

ShortText<50> ArticleTables::AuthorNames(std::size_t n) const {
    const std::string_view forename = Forenames(n);
    return forename.empty() ? Joined<50>(Surnames(n), {}, {})
                            : Joined<50>(forename, " ", Surnames(n));
}

ShortText<6> ArticleTables::IssuePageKeys(std::size_t n) const {
    ShortText<6> key;
    std::size_t used = AppendDigitKey(Issues(n), key.chars, 0, 6);
    // Issue "12" and page "5" give "012005".
    used = AppendDigitKey(Pages(n), key.chars, used, 6);
    key.length = static_cast<std::uint8_t>(used);
    return key;
}

void ArticleTables::SizeFor(std::int32_t articleCount) {
    ArticleCount = articleCount;
    const auto count = static_cast<std::size_t>(articleCount);
    Records.clear();
    Records.resize(count + 30);
    std::memset(&Records[0], 0, RecordSize);
    // Entry 0, count records and these 29 make up the count + 30.
    std::memset(Records.data() + count + 1, 0, 29 * RecordSize);
}

}  // namespace kwo
