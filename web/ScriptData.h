#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct z_stream_s;

namespace kwo::web {

// The web catalogue's data files are scripts that hand their data to the pages: browsers load
// scripts from the disk, where they refuse to fetch files. These write that data.

// UTF-8 text as a JavaScript string literal.
void AppendJsString(std::string& out, std::string_view utf8);

// The bytes in lower-case hexadecimal, two digits a byte: the names of the catalogue's files
// that are named by a text (a beginning of words, an issue that is no number), as the page's
// script makes them from the same text.
std::string HexOf(std::string_view bytes);

// A field's text on one line of the data, in UTF-8: control characters (line breaks, which
// part the lines, among them) and DEL, which parts the fields, become blanks.
std::string FieldText(std::string_view bytes);
// The same of a UTF-8 text.
std::string ShownUtf8Text(std::string_view utf8);

// Parts the fields of a line of data (FieldText keeps it out of every field).
inline constexpr char FieldSeparator = '\x7F';

// Bytes as the text of a script's string, seven bits a character, most significant first: a
// seven-bit group as the character of that code, but the five a string cannot hold as they are
// (NUL, LF, CR, '"', '\\'), each with the group after it, as one character of two UTF-8 bytes,
// U+0080 + 128 x the five's index + the next group (or, as the last group, U+0080 + 128 x (5 +
// the index)). The groups' bits past the last whole byte are padding. A seventh more than the
// bytes, where base 85 takes a quarter.
inline constexpr std::array<unsigned char, 5> HeldApart = {0x00, 0x0A, 0x0D, 0x22, 0x5C};
void AppendSevenBitText(std::string& out, std::string_view bytes);

// The bytes deflated (raw DEFLATE, which a page inflates with DecompressionStream) as the text
// of a script's string (AppendSevenBitText). Deflated against a dictionary (TextDictionary),
// the bytes are inflated after it.
std::string DeflatedScriptText(std::string_view bytes, std::string_view dictionary = {});

// The same for many texts one after another, with the same room: for a thread that deflates
// thousands of small texts.
class ScriptTextDeflater {
  public:
    explicit ScriptTextDeflater(std::string_view dictionary = {});
    ~ScriptTextDeflater();
    ScriptTextDeflater(const ScriptTextDeflater&) = delete;
    ScriptTextDeflater& operator=(const ScriptTextDeflater&) = delete;

    std::string Deflated(std::string_view bytes);

  private:
    std::unique_ptr<z_stream_s> stream_;
    std::string_view dictionary_;
    std::string deflated_;  // the deflated bytes, room used again
    bool used_ = false;
};

// A number in characters that need no escape in a script's string: five bits a character,
// most significant first, from "0" to "O" (0-31) for the last character of a number and from
// "P" to "o" for the others, so that numbers follow one another without a separator.
void AppendNumber(std::string& out, std::uint32_t value);

}  // namespace kwo::web
