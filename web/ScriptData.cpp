#include "web/ScriptData.h"

#include <algorithm>
#include <memory>
#include <new>

#include <zlib.h>

#include "catalogue/text/Windows1252.h"

namespace kwo::web {

void AppendJsString(std::string& out, std::string_view utf8) {
    out += '"';
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t' || c == '\n') {
            out += c == '\t' ? "\\t" : "\\n";
        } else if (c < 0x20) {
            static const char* const Hex = "0123456789abcdef";
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 15];
        } else if (c == 0xE2 && at + 2 < utf8.size() && utf8[at + 1] == '\x80' &&
                   (utf8[at + 2] == '\xA8' || utf8[at + 2] == '\xA9')) {
            out += utf8[at + 2] == '\xA8' ? "\\u2028" : "\\u2029";  // line breaks to JavaScript
            at += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

std::string FieldText(std::string_view bytes) {
    return ShownUtf8FromCatalogue(bytes);
}

std::string ShownUtf8Text(std::string_view utf8) {
    std::string shown(utf8);
    for (char& c : shown) {
        c = static_cast<unsigned char>(c) < 0x20 || c == FieldSeparator ? ' ' : c;
    }
    return shown;
}

std::string HexOf(std::string_view bytes) {
    constexpr std::string_view Digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += Digits[byte >> 4];
        hex += Digits[byte & 15];
    }
    return hex;
}

Base85Deflater::Base85Deflater(std::string_view dictionary)
    : stream_(std::make_unique<z_stream>()), dictionary_(dictionary) {
    // A small memory level: the texts are a few kilobytes, and the room is cleared for each.
    if (deflateInit2(stream_.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 7,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::bad_alloc();
    }
}

Base85Deflater::~Base85Deflater() {
    deflateEnd(stream_.get());
}

std::string Base85Deflater::Deflated(std::string_view bytes) {
    z_stream& stream = *stream_;
    if (used_ && deflateReset(&stream) != Z_OK) {
        throw std::bad_alloc();
    }
    used_ = true;
    if (!dictionary_.empty() &&
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary_.data()),
                             static_cast<uInt>(dictionary_.size())) != Z_OK) {
        throw std::bad_alloc();
    }
    std::string& deflated = deflated_;
    deflated.resize(deflateBound(&stream, bytes.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
    stream.avail_out = static_cast<uInt>(deflated.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        throw std::bad_alloc();
    }
    deflated.resize(stream.total_out);
    std::string text;
    text.reserve((deflated.size() + 3) / 4 * 5);
    for (std::size_t at = 0; at < deflated.size(); at += 4) {
        const std::size_t left = std::min<std::size_t>(4, deflated.size() - at);
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            group = group << 8 | (i < left ? static_cast<unsigned char>(deflated[at + i]) : 0U);
        }
        char digits[5];
        for (std::size_t i = 5; i-- > 0;) {
            digits[i] = Base85Digits[group % 85];
            group /= 85;
        }
        text.append(digits, left + 1);
    }
    return text;
}

std::string DeflatedBase85(std::string_view bytes, std::string_view dictionary) {
    return Base85Deflater(dictionary).Deflated(bytes);
}

void AppendNumber(std::string& out, std::uint32_t value) {
    char digits[8];
    int used = 0;
    do {
        digits[used++] = static_cast<char>(value & 31);
        value >>= 5;
    } while (value != 0);
    while (used > 0) {
        const char digit = digits[--used];
        out += static_cast<char>((used == 0 ? '0' : 'P') + digit);
    }
}

}  // namespace kwo::web
