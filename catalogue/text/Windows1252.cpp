#include "catalogue/text/Windows1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace kwo {
namespace {

// The characters of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80 - 87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88 - 8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90 - 97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98 - 9F
};

// The character whose UTF-8 sequence starts at text[at], and the sequence's length; a malformed
// sequence gives no character and the length of the bytes to pass over.
std::pair<std::optional<char32_t>, std::size_t> DecodeUtf8(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, smallest = 0x10000;
    } else {
        return {std::nullopt, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return {std::nullopt, i};
        }
        c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    const bool sound = c >= smallest && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    return {sound ? std::optional<char32_t>(c) : std::nullopt, length};
}

}  // namespace

char32_t CharacterOf(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? HighControls[byte - 0x80] : char32_t{byte};
}

std::optional<unsigned char> ByteOf(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<unsigned char>(character);
    }
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == character) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

namespace {

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

void PutCharacter(char*& at, char32_t c) {
    if (c < 0x80) {
        *at++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *at++ = static_cast<char>(0xC0 | (c >> 6));
        *at++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {  // every character of the code page lies below U+10000
        *at++ = static_cast<char>(0xE0 | (c >> 12));
        *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *at++ = static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Whether any of the eight bytes is below 0x20 or is DEL (the well-known "has less than" and
// "has zero byte" word tricks).
bool HasAsciiControl(std::uint64_t eight) {
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    constexpr std::uint64_t Highs = 0x8080808080808080ULL;
    const std::uint64_t del = eight ^ (0x7F * Ones);
    return (((eight - 0x20 * Ones) & ~eight) | ((del - Ones) & ~del)) & Highs;
}

template <bool Shown>
char* PutUtf8(char* at, std::string_view bytes) {
    // Runs of plain ASCII, which UTF-8 keeps byte for byte, are copied eight bytes at a time.
    std::size_t from = 0;
    for (std::uint64_t eight = 0; from + sizeof eight <= bytes.size(); from += sizeof eight) {
        std::memcpy(&eight, bytes.data() + from, sizeof eight);
        if ((eight & 0x8080808080808080ULL) != 0 || (Shown && HasAsciiControl(eight))) {
            break;
        }
        std::memcpy(at, &eight, sizeof eight);
        at += sizeof eight;
    }
    for (char byte : bytes.substr(from)) {
        const char32_t c = CharacterOf(static_cast<unsigned char>(byte));
        PutCharacter(at, Shown && IsControl(c) ? U' ' : c);
    }
    return at;
}

template <bool Shown>
std::string Utf8(std::string_view bytes) {
    std::string text(3 * bytes.size(), '\0');
    text.resize(static_cast<std::size_t>(PutUtf8<Shown>(text.data(), bytes) - text.data()));
    return text;
}

}  // namespace

std::string Utf8FromCatalogue(std::string_view bytes) {
    return Utf8<false>(bytes);
}

char* PutUtf8FromCatalogue(char* at, std::string_view bytes) {
    return PutUtf8<false>(at, bytes);
}

std::string ShownUtf8FromCatalogue(std::string_view bytes) {
    return Utf8<true>(bytes);
}

char* PutShownUtf8FromCatalogue(char* at, std::string_view bytes) {
    return PutUtf8<true>(at, bytes);
}

bool IsWellFormedUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto [character, length] = DecodeUtf8(text, at);
        if (!character) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string CatalogueFromUtf8(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto [character, length] = DecodeUtf8(text, at);
        const std::optional<unsigned char> byte =
            character ? ByteOf(*character) : std::optional<unsigned char>();
        bytes += byte ? static_cast<char>(*byte) : Unheld;
        at += length;
    }
    return bytes;
}

}  // namespace kwo
