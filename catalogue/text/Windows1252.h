#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kwo {

// The catalogue holds Windows-1252 bytes. Every conversion between them and Unicode text goes
// through here, so that the window and the command line read and write the same characters.

// The character a catalogue byte stands for. Windows-1252 is Latin-1 but for 0x80 to 0x9F; the
// five bytes it leaves unassigned there stand for the control character of the same number.
char32_t CharacterOf(unsigned char byte);

// The byte that holds a character, or none when Windows-1252 has no byte for it.
std::optional<unsigned char> ByteOf(char32_t character);

// The stand-in for a character that the catalogue cannot hold.
inline constexpr char Unheld = '?';

// Catalogue bytes as UTF-8 text.
std::string Utf8FromCatalogue(std::string_view bytes);
// The same, written from `at` on, which has room for three times as many bytes; returns the end.
char* PutUtf8FromCatalogue(char* at, std::string_view bytes);

// The same text to be shown or written out: every control character (the bytes below 0x20, DEL
// and the five bytes the code page leaves unassigned) becomes a blank, as the editor stores it,
// so that no line break, TAB or escape kept in an older record splits a row, ends a reference
// early or reaches a terminal.
std::string ShownUtf8FromCatalogue(std::string_view bytes);
char* PutShownUtf8FromCatalogue(char* at, std::string_view bytes);

// Whether the text is UTF-8 with no malformed sequence (no stray, cut or overlong sequence, no
// surrogate): the test of a file whose code page is not known.
bool IsWellFormedUtf8(std::string_view text);

// UTF-8 text as catalogue bytes: each character Windows-1252 cannot hold, and each malformed
// UTF-8 sequence, becomes one "?"; every other character keeps its byte.
std::string CatalogueFromUtf8(std::string_view text);

}  // namespace kwo
