#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

// The one folding rule of every search beyond the list's own: a catalogue byte (Windows-1252)
// folds to what ICU's "Latin-ASCII" transliteration followed by lower-casing makes of its
// character (É to "e", ß to "ss", Œ to "oe", Þ to "th") when that character is a letter or a
// digit; every other character separates words. A test holds the table against ICU itself.

// The folded form of each byte, as catalogue bytes: empty for a separator, else one or two.
extern const std::array<std::string_view, 256> FoldTable;

// The folded form of a byte. Inline: every search folds millions of them.
inline std::string_view FoldedByte(unsigned char byte) {
    return FoldTable[byte];
}

// Calls word(folded) for each word of the text in turn: each maximal run of letters and digits,
// folded.
template <typename Word>
void ForEachFoldedWord(std::string_view text, Word&& word) {
    // A word of a field fits the room here (fields hold 58 bytes, each folding to two at most),
    // so that folding a catalogue allocates nothing; a longer one, as a query may hold, goes on
    // in a string.
    char room[128];
    std::size_t size = 0;
    std::string longer;
    const auto end = [&] {
        if (!longer.empty()) {
            longer.append(room, size);
            word(std::string_view(longer));
            longer.clear();
        } else if (size > 0) {
            word(std::string_view(room, size));
        }
        size = 0;
    };
    for (const char c : text) {
        const std::string_view piece = FoldedByte(static_cast<unsigned char>(c));
        if (piece.empty()) {
            end();
            continue;
        }
        if (size + piece.size() > sizeof room) {
            longer.append(room, size);
            size = 0;
        }
        for (const char folded : piece) {
            room[size++] = folded;
        }
    }
    end();
}

// The folded words of a text of catalogue bytes, in order.
std::vector<std::string> FoldedWords(std::string_view text);

}  // namespace kwo
