/*
 * Turns text, bytes and numbers into the spellings the data scripts use. A text to be packed is
 * deflated by ScriptTextDeflater with zlib into a kept buffer, which AppendSevenBitText then
 * spells as UTF-8. The deflater holds one zlib stream for its whole life and starts it afresh for
 * each text, so one object serves one thread at a time.
 */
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
        // Unsigned, or bytes from 0x80 up could be negative and pass for control characters below.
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

// Only a view of the dictionary is kept, so its bytes must outlive the deflater. The -15 asks zlib
// for raw DEFLATE, without header or checksum, in a 32 KB window.
ScriptTextDeflater::ScriptTextDeflater(std::string_view dictionary)
    : stream_(std::make_unique<z_stream>()), dictionary_(dictionary) {
    // A small memory level: the texts are a few kilobytes, and the room is cleared for each.
    if (deflateInit2(stream_.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 7,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::bad_alloc();
    }
}

ScriptTextDeflater::~ScriptTextDeflater() {
    deflateEnd(stream_.get());
}

std::string ScriptTextDeflater::Deflated(std::string_view bytes) {
    z_stream& stream = *stream_;
    if (used_ && deflateReset(&stream) != Z_OK) {
        throw std::bad_alloc();
    }
    used_ = true;
    // A reset drops the dictionary, so it is set again for each text, before any input.
    if (!dictionary_.empty() &&
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary_.data()),
                             static_cast<uInt>(dictionary_.size())) != Z_OK) {
        throw std::bad_alloc();
    }
    std::string& deflated = deflated_;
    // Room for the worst case, so that a single call with Z_FINISH ends the stream.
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
    // A group held apart and its follower take two bytes, like two plain groups, so only a lone
    // last one adds a byte.
    text.reserve(deflated.size() * 8 / 7 + 2);
    AppendSevenBitText(text, deflated);
    return text;
}

std::string DeflatedScriptText(std::string_view bytes, std::string_view dictionary) {
    return ScriptTextDeflater(dictionary).Deflated(bytes);
}

void AppendSevenBitText(std::string& out, std::string_view bytes) {
    const std::size_t groups = (bytes.size() * 8 + 6) / 7;
    // The seven bits of group g.
    const auto group = [&](std::size_t g) {
        // Seven bits are cut from a window of two bytes, the second zero past the end: the single
        // byte 0xFF gives 0x7F, then 0x40, whose last six bits are padding.
        const std::size_t bit = g * 7;
        const std::size_t at = bit / 8;
        unsigned two = static_cast<unsigned char>(bytes[at]) << 8U;
        if (at + 1 < bytes.size()) {
            two |= static_cast<unsigned char>(bytes[at + 1]);
        }
        return (two >> (9 - bit % 8)) & 0x7FU;
    };
    const auto appendTwoBytes = [&out](unsigned code) {
        out += static_cast<char>(0xC0U | (code >> 6U));
        out += static_cast<char>(0x80U | (code & 0x3FU));
    };
    for (std::size_t g = 0; g < groups; ++g) {
        const unsigned value = group(g);
        const auto apart = std::find(HeldApart.begin(), HeldApart.end(), value);
        if (apart == HeldApart.end()) {
            out += static_cast<char>(value);
            continue;
        }
        const auto index = static_cast<unsigned>(apart - HeldApart.begin());
        // The next group goes into the same character, so it needs no check of its own: LF then
        // 0x41 gives U+0141. Pairs end at U+02FF and lone last groups start at U+0300, so the two
        // never meet, and all fit two UTF-8 bytes.
        if (g + 1 < groups) {
            appendTwoBytes(0x80U + 128U * index + group(++g));
        } else {
            appendTwoBytes(0x80U + 128U * (5U + index));
        }
    }
}

void AppendNumber(std::string& out, std::uint32_t value) {
    char digits[8];
    int used = 0;
    // Digits come out lowest first, at most seven for 32 bits, and are written backwards: 40
    // splits into 8 and 1 and is written Q8. The loop runs once even for 0, which gives one
    // character.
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
