// The characters of the Unicode (ISO 10646-1) font and the path each is drawn through.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

struct UnicodeChar {
  char32_t code = 0;
  // Drawn through the two-byte path from the code page 949 pair lead, trail; otherwise
  // through the single-byte path from the Latin-1 byte `lead`.
  bool wide = false;
  uint8_t lead = 0;
  uint8_t trail = 0;
};

// U+0020..U+007E, U+00A0..U+00FF, the compatibility jamo U+3131..U+318E, the syllables
// U+AC00..U+D7A3 and every other character of KS X 1001, each only when `faceHas` it
// (the space always), in code-point order. A character of KS X 1001 keeps the GR pair
// the Hangul font draws it from, so its glyph is the same in both fonts. With `only`,
// just those of its characters that the face has, and the space.
std::vector<UnicodeChar> UnicodeRepertoire(const std::function<bool(char32_t)>& faceHas,
                                           const std::optional<std::u32string>& only = std::nullopt);

}  // namespace tarvik
