#include "catalogue/text/Folding.h"

#include <array>

namespace kwo {

// Made from ICU 72 ("Latin-ASCII", then lower case, for u_isalnum characters) and proven
// against it by the tests, byte by byte. 0x88 is the modifier letter circumflex, which ICU
// turns into "^"; 0xAA, 0xB5 and 0xBA are letters that it leaves as they are.
const std::array<std::string_view, 256> FoldTable = {
    "",  "",  "",     "",  "",   "",     "",   "",    // 00
    "",  "",  "",     "",  "",   "",     "",   "",    // 08
    "",  "",  "",     "",  "",   "",     "",   "",    // 10
    "",  "",  "",     "",  "",   "",     "",   "",    // 18
    "",  "",  "",     "",  "",   "",     "",   "",    // 20
    "",  "",  "",     "",  "",   "",     "",   "",    // 28
    "0", "1", "2",    "3", "4",  "5",    "6",  "7",   // 30
    "8", "9", "",     "",  "",   "",     "",   "",    // 38
    "",  "a", "b",    "c", "d",  "e",    "f",  "g",   // 40
    "h", "i", "j",    "k", "l",  "m",    "n",  "o",   // 48
    "p", "q", "r",    "s", "t",  "u",    "v",  "w",   // 50
    "x", "y", "z",    "",  "",   "",     "",   "",    // 58
    "",  "a", "b",    "c", "d",  "e",    "f",  "g",   // 60
    "h", "i", "j",    "k", "l",  "m",    "n",  "o",   // 68
    "p", "q", "r",    "s", "t",  "u",    "v",  "w",   // 70
    "x", "y", "z",    "",  "",   "",     "",   "",    // 78
    "",  "",  "",     "f", "",   "",     "",   "",    // 80
    "^", "",  "s",    "",  "oe", "",     "z",  "",    // 88
    "",  "",  "",     "",  "",   "",     "",   "",    // 90
    "",  "",  "s",    "",  "oe", "",     "z",  "y",   // 98
    "",  "",  "",     "",  "",   "",     "",   "",    // A0
    "",  "",  "\xAA", "",  "",   "",     "",   "",    // A8
    "",  "",  "",     "",  "",   "\xB5", "",   "",    // B0
    "",  "",  "\xBA", "",  "",   "",     "",   "",    // B8
    "a", "a", "a",    "a", "a",  "a",    "ae", "c",   // C0
    "e", "e", "e",    "e", "i",  "i",    "i",  "i",   // C8
    "d", "n", "o",    "o", "o",  "o",    "o",  "",    // D0
    "o", "u", "u",    "u", "u",  "y",    "th", "ss",  // D8
    "a", "a", "a",    "a", "a",  "a",    "ae", "c",   // E0
    "e", "e", "e",    "e", "i",  "i",    "i",  "i",   // E8
    "d", "n", "o",    "o", "o",  "o",    "o",  "",    // F0
    "o", "u", "u",    "u", "u",  "y",    "th", "y",   // F8
};

std::vector<std::string> FoldedWords(std::string_view text) {
    std::vector<std::string> words;
    ForEachFoldedWord(text, [&words](std::string_view word) { words.emplace_back(word); });
    return words;
}

}  // namespace kwo
