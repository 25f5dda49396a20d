#pragma once

#include <string>
#include <string_view>

namespace kwo {

// UTF-8 text in Unicode's composed form (NFC): a letter typed or pasted as a base and a
// combining accent ("u" + U+0308) becomes the one character the catalogue holds ("ü"). Text
// that is not well-formed UTF-8 is returned as it is.
std::string NfcFromUtf8(std::string_view utf8);

}  // namespace kwo
