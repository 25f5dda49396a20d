#include "unicode/Nfc.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "catalogue/Windows1252.h"

namespace kwo {

std::string NfcFromUtf8(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !IsWellFormedUtf8(utf8)) {
        return std::string(utf8);
    }
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    if (nfc->isNormalized(text, status) && U_SUCCESS(status)) {
        return std::string(utf8);
    }
    status = U_ZERO_ERROR;
    const icu::UnicodeString composed = nfc->normalize(text, status);
    if (U_FAILURE(status)) {
        return std::string(utf8);
    }
    std::string out;
    composed.toUTF8String(out);
    return out;
}

}  // namespace kwo
