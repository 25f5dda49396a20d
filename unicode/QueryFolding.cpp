/*
 * Splits a query into words folded to catalogue bytes, and lists the folds of letters and digits
 * beyond the code page. Both go through the same ICU fold, so the list agrees with what a query
 * gets. Text is composed first, then each character either extends the current word or ends it.
 */
#include "unicode/QueryFolding.h"

#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

#include "catalogue/text/Folding.h"
#include "catalogue/text/Windows1252.h"
#include "unicode/Nfc.h"

namespace kwo {
namespace {

// Never part of a folded word of the catalogue: a word holding it matches nothing.
constexpr char Unmatchable = '\x7F';

// ICU's fold of one character outside the catalogue's code page, as catalogue bytes.
std::string FoldedByIcu(UChar32 character) {
    // Built once, on the first call, since creating a transliterator is costly; if that fails it
    // stays null and characters are only lower-cased.
    static const std::unique_ptr<icu::Transliterator> toAscii = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    icu::UnicodeString text(character);
    if (toAscii != nullptr) {
        toAscii->transliterate(text);
    }
    text.toLower(icu::Locale::getRoot());
    std::string folded;
    for (int32_t at = 0; at < text.length();) {
        const UChar32 c = text.char32At(at);
        at += U16_LENGTH(c);
        const std::optional<unsigned char> byte = ByteOf(static_cast<char32_t>(c));
        // Latin-ASCII turns "ł" into "l", which has a byte, but leaves a Greek "α" alone, which
        // becomes the unmatchable byte.
        folded += byte ? static_cast<char>(*byte) : Unmatchable;
    }
    return folded;
}

}  // namespace

std::vector<std::pair<char32_t, std::string>> HoldableFoldsBeyondTheCodePage() {
    std::vector<std::pair<char32_t, std::string>> folds;
    for (UChar32 c = 0x80; c <= 0x1FFFF; ++c) {
        if (U_IS_SURROGATE(c) || ByteOf(static_cast<char32_t>(c)) || !u_isalnum(c)) {
            continue;
        }
        const std::string folded = FoldedByIcu(c);
        // One unmatchable byte anywhere rules out the whole fold.
        if (folded.find(Unmatchable) == std::string::npos) {
            folds.emplace_back(static_cast<char32_t>(c), Utf8FromCatalogue(folded));
        }
    }
    return folds;
}

std::vector<std::string> FoldedQueryWords(std::string_view query) {
    // A letter pasted as a base and a combining accent is the letter the catalogue holds.
    const std::string utf8 = NfcFromUtf8(query);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    std::vector<std::string> words;
    std::string word;
    const auto endWord = [&] {
        if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has unspecified content, so it is cleared before the next word.
            word.clear();
        }
    };
    for (int32_t at = 0; at < text.length();) {
        const UChar32 c = text.char32At(at);
        at += U16_LENGTH(c);
        if (const std::optional<unsigned char> byte = ByteOf(static_cast<char32_t>(c))) {
            const std::string_view piece = FoldedByte(*byte);
            if (piece.empty()) {
                endWord();
            } else {
                word += piece;
            }
        } else if (u_isalnum(c)) {
            // The unmatchable byte stays in the word: dropping it would let "aα" find "a".
            word += FoldedByIcu(c);
        } else {
            endWord();
        }
    }
    // The last word may have no separator after it.
    endWord();
    return words;
}

}  // namespace kwo
