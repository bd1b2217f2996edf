// The Korean code page 949 as the program's byte strings use it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// One byte is a Latin-1 character (ASCII below 0x80); two GR bytes (0xA1..0xFE each)
// are a KS X 1001 character; any other pair of the code page (lead 0x81..0xFE, trail
// 0x41..0x5A, 0x61..0x7A or 0x81..0xFE) is one of the modern Hangul syllables that
// KS X 1001 leaves out. Returns the Unicode code point, or nothing when the bytes name
// no character (an unassigned KS X 1001 cell, a lone lead byte).
std::optional<char32_t> DecodeCp949(std::string_view bytes);

// Decodes the whole KS X 1001 table now, once for the process, so that the threads that
// draw the Hangul glyphs find every pair decoded.
void DecodeKsX1001Now();

// The two bytes of code page 949 for a character from U+0080 up: the GR pair of a
// KS X 1001 character, the extension pair of any other Hangul syllable; nothing when
// the code page has no such character.
std::optional<std::string> EncodeCp949Pair(char32_t code);

// The characters of a UTF-8 text, or nothing when it is not valid UTF-8.
std::optional<std::u32string> Utf8ToCodePoints(std::string_view utf8);

// A UTF-8 text in code page 949 bytes; a character the code page cannot hold
// becomes the single byte '?' (0x3F).
std::string Utf8ToCp949(std::string_view utf8);

// The longest leading part of a UTF-8 text whose code page 949 form takes at most
// `maxBytes` bytes, cut after a whole character (a character the code page cannot hold
// counts as its one-byte '?').
std::string CutToCp949Length(std::string_view utf8, size_t maxBytes);

// Code page 949 bytes to UTF-8, for showing them; bytes that do not convert become U+FFFD.
std::string Cp949ToUtf8(std::string_view bytes);

}  // namespace tarvik
