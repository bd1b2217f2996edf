// The Korean code page 949 as the program's byte strings use it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// One byte is a Latin-1 character (ASCII below 0x80); two GR bytes (0xA1..0xFE each)
// are a KS X 1001 character. Returns the Unicode code point, or nothing when the
// bytes name no character (an unassigned KS X 1001 cell, a lone lead byte).
std::optional<char32_t> DecodeCp949(std::string_view bytes);

// A UTF-8 text in code page 949 bytes; a character the code page cannot hold
// becomes the single byte '?' (0x3F).
std::string Utf8ToCp949(std::string_view utf8);

// Code page 949 bytes to UTF-8, for showing them; bytes that do not convert become U+FFFD.
std::string Cp949ToUtf8(std::string_view bytes);

}  // namespace tarvik
