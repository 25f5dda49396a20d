#include "unicode/Nfc.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

// One piece of text in NFC; ASCII, and text already composed, as it is.
void AppendNfc(std::string& out, std::string_view piece, const icu::Normalizer2& nfc) {
    if (std::all_of(piece.begin(), piece.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out += piece;
        return;
    }
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(piece.data(), static_cast<int32_t>(piece.size())));
    UErrorCode status = U_ZERO_ERROR;
    if (nfc.isNormalized(text, status) && U_SUCCESS(status)) {
        out += piece;
        return;
    }
    status = U_ZERO_ERROR;
    const icu::UnicodeString composed = nfc.normalize(text, status);
    if (U_FAILURE(status)) {
        out += piece;
        return;
    }
    composed.toUTF8String(out);
}

}  // namespace

std::string NfcFromUtf8(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !IsWellFormedUtf8(utf8)) {
        return std::string(utf8);
    }
    // A line at a time: a line break ends every sequence composition can join, and a long
    // import is never held twice over in ICU's wide strings.
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t start = 0; start < utf8.size();) {
        const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        AppendNfc(out, utf8.substr(start, end - start), *nfc);
        if (end < utf8.size()) {
            out += '\n';
        }
        start = end + 1;
    }
    return out;
}

}  // namespace kwo
