#pragma once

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

// The bytes deflated (raw DEFLATE, which a page inflates with DecompressionStream), in base 85:
// each four bytes as five of these digits, most significant first, and the last one to three
// bytes as one digit more than bytes, of the group filled up with zeros. No digit needs an
// escape in a script's string, and the text is a fifteenth shorter than base 64. Deflated
// against a dictionary (TextDictionary), the bytes are inflated after it.
inline constexpr std::string_view Base85Digits =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
std::string DeflatedBase85(std::string_view bytes, std::string_view dictionary = {});

// The same for many texts one after another, with the same room: for a thread that deflates
// thousands of small texts.
class Base85Deflater {
  public:
    explicit Base85Deflater(std::string_view dictionary = {});
    ~Base85Deflater();
    Base85Deflater(const Base85Deflater&) = delete;
    Base85Deflater& operator=(const Base85Deflater&) = delete;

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
