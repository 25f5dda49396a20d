#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

TEST(Windows1252, EveryByteComesBackFromItsCharacter) {
    // An int, because an unsigned char wraps from 255 to 0 and the loop would never end.
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t character = CharacterOf(static_cast<unsigned char>(byte));
        ASSERT_EQ(ByteOf(character), static_cast<unsigned char>(byte)) << byte;
    }
    // 0x80 and 0x9F lie where the code page departs from Latin-1 and need a table; 0xE9 equals its
    // code point.
    EXPECT_EQ(CharacterOf(0x80), U'\u20AC');
    EXPECT_EQ(CharacterOf(0x9F), U'\u0178');
    EXPECT_EQ(CharacterOf(0xE9), U'\u00E9');
}

TEST(Windows1252, OnlyTheCharactersItLacksBecomeQuestionMarks) {
    struct Case {
        const char* utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"Erd\u0151s P\u00e1l", "Erd?s P\xe1l"},
        {"\u0141ukasz Nowak", "?ukasz Nowak"},
        {"\u20ac 5 \u2013 caf\u00e9", "\x80 5 \x96 caf\xe9"},
        {"\U0001F600 ok", "? ok"},
        {"\xff\xfe ok \xc3", "?? ok ?"},  // malformed: one "?" for each broken sequence
        {"\xe2\x82 x", "? x"},
        {"\xed\xa0\x80", "?"},  // a lone surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CatalogueFromUtf8(c.utf8), c.bytes) << c.utf8;
    }
    EXPECT_EQ(Utf8FromCatalogue("Erd?s P\xe1l \x80\x9f"), "Erd?s P\u00e1l \u20ac\u0178");
}

// The conversion copies plain ASCII eight bytes at a time: an accented byte at either end of a
// block of eight, or past it, is converted all the same, whether into a buffer or a string.
TEST(Windows1252, EightBytesAtATimeAsByteByByte) {
    std::string ys;
    for (int n = 0; n < 58; ++n) {
        ys += "\u00ff";
    }
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Short", "Short"},
        {"Exactly8", "Exactly8"},
        {"Sixteen bytes ok", "Sixteen bytes ok"},
        {"\xE9ight by", "\u00e9ight by"},
        {"Seven b\xE9", "Seven b\u00e9"},
        {"Eight by\xE9 after", "Eight by\u00e9 after"},
        {"Two blocks of ASCI\x80 then \x9F", "Two blocks of ASCI\u20ac then \u0178"},
        {std::string(58, '\xFF'), ys},
    };
    for (const auto& [bytes, utf8] : cases) {
        // Three bytes for each input byte is the most needed: 0x80 becomes the euro sign, which
        // takes three in UTF-8. The returned end pointer then gives the length really written.
        std::string written(3 * bytes.size(), '\0');
        written.resize(
            static_cast<std::size_t>(PutUtf8FromCatalogue(written.data(), bytes) - written.data()));
        EXPECT_EQ(written, utf8) << bytes;
        EXPECT_EQ(Utf8FromCatalogue(bytes), utf8) << bytes;
    }
}

// What is shown or written out holds no control character, wherever it stands in the eight-byte
// runs; everything else is as the exact form has it.
TEST(Windows1252, ShownTextHasBlanksForControlCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Eight by", "Eight by"},
        {"Line\nbreak and\ttab", "Line break and tab"},
        {"\x1b[2J clears it", " [2J clears it"},
        {"Eight by\x7f", "Eight by "},
        {std::string("\0ne", 3), " ne"},
        {"Seven b\x1f", "Seven b "},
        {"Unassigned \x81\x8d\x8f\x90\x9d, held \x80\x9f", "Unassigned      , held \u20ac\u0178"},
        {"Caf\xe9 \r\n", "Caf\u00e9   "},
    };
    for (const auto& [bytes, shown] : cases) {
        std::string written(3 * bytes.size(), '\0');
        written.resize(static_cast<std::size_t>(PutShownUtf8FromCatalogue(written.data(), bytes) -
                                                written.data()));
        EXPECT_EQ(written, shown) << bytes;
        EXPECT_EQ(ShownUtf8FromCatalogue(bytes), shown) << bytes;
    }
}

TEST(Windows1252, OnlyWellFormedUtf8IsTakenForUtf8) {
    for (const char* sound : {"", "Erd\u0151s P\u00e1l", "\U0001F600 ok", "plain"}) {
        EXPECT_TRUE(IsWellFormedUtf8(sound)) << sound;
    }
    // The last two have the shape of UTF-8 but are forbidden: an encoded surrogate, and a slash
    // spelt in two bytes instead of one.
    for (const char* broken :
         {"Caf\xe9", "\xff\xfe ok", "\xe2\x82 x", "\xed\xa0\x80", "\xc0\xaf"}) {
        EXPECT_FALSE(IsWellFormedUtf8(broken)) << broken;
    }
}

}  // namespace
}  // namespace kwo
