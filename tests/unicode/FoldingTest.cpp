// The catalogue's folding table is ICU's fold, byte by byte; a query in any script folds the same
// way.
#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

#include "catalogue/text/Folding.h"
#include "catalogue/text/Windows1252.h"
#include "unicode/QueryFolding.h"

namespace kwo {
namespace {

using Words = std::vector<std::string>;

TEST(Folding, EveryByteFoldsAsIcuFoldsItsCharacter) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> toAscii(
        icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
    ASSERT_TRUE(U_SUCCESS(status));
    for (int byte = 0; byte < 256; ++byte) {
        // CharacterOf maps the catalogue's byte to its code point, so ICU is asked about the
        // character and not about the raw byte value.
        const auto character = static_cast<UChar32>(CharacterOf(static_cast<unsigned char>(byte)));
        std::string expected;
        // A character that is neither letter nor digit leaves the expected text empty, so its byte
        // must fold to nothing and thereby part words.
        if (u_isalnum(character)) {
            icu::UnicodeString text(character);
            toAscii->transliterate(text);
            text.toLower(icu::Locale::getRoot());
            std::string utf8;
            text.toUTF8String(utf8);
            // The expected value is a string because one character can become two letters: the
            // byte DF turns into "ss" and C6 into "AE", then "ae".
            expected = CatalogueFromUtf8(utf8);
        }
        EXPECT_EQ(FoldedByte(static_cast<unsigned char>(byte)), expected) << "byte " << byte;
    }
}

TEST(Folding, WordsAreRunsOfLettersAndDigits) {
    // Some literals are split after a hex escape because the escape takes every hex digit that
    // follows: "\xDFe" would be read as one number instead of DF and the letter e.
    const std::pair<const char*, Words> cases[] = {
        {"Les Mis\xE9rables", {"les", "miserables"}},
        {"M\xDCLLER, Stra\xDF"
         "e",
         {"muller", "strasse"}},
        {"\xC6on \x8C"
         "uvre \xDE"
         "orn \xD8"
         "l \x8A"
         "ko",
         {"aeon", "oeuvre", "thorn", "ol", "sko"}},
        {"  --  ", {}},
        {"", {}},
        {"KWOQ8, 2016", {"kwoq8", "2016"}},
        {"O'Neill", {"o", "neill"}},
    };
    for (const auto& [text, words] : cases) {
        EXPECT_EQ(FoldedWords(text), words) << text;
    }
    // A word longer than any field, as a query may hold, is folded whole.
    const std::string longWord = std::string(150, 'A') + "\xDF" + std::string(100, 'b');
    // The DF in the middle grows to two letters, so 251 bytes become a word of 252, and the short
    // "x" after it must still come out as a word of its own.
    EXPECT_EQ(FoldedWords(longWord + " x"),
              (Words{std::string(150, 'a') + "ss" + std::string(100, 'b'), "x"}));
}

TEST(Folding, AQueryInAnyScriptFoldsAsIcuFoldsIt) {
    // These queries are UTF-8, not catalogue bytes. Each of the two Greek letters becomes one 7F
    // byte, so the word stays in the query instead of vanishing like the blanks.
    const std::pair<const char*, Words> cases[] = {
        {"M\u00dcLLER", {"muller"}},
        {"\u0141ukasz Erd\u0151s", {"lukasz", "erdos"}},
        {"s\u00e9anc", {"seanc"}},
        {"ferns  smith", {"ferns", "smith"}},
        {"caf\u00e9\u2014cr\u00e8me", {"cafe", "creme"}},  // a dash separates
        {"\u03b1\u03b2", {"\x7F\x7F"}},                    // letters no entry can hold
        {"   ", {}},
    };
    for (const auto& [query, words] : cases) {
        EXPECT_EQ(FoldedQueryWords(query), words) << query;
    }
}

}  // namespace
}  // namespace kwo
