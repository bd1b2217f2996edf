#include "bdf/CharacterSets.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace tarvik {
namespace {

std::u32string Range(char32_t first, char32_t last) {
  std::u32string chars;
  for (char32_t c = first; c <= last; ++c) chars += c;
  return chars;
}

// The syllables of KS X 1001 are its rows 16 to 40 (GR leads 0xB0..0xC8), 94 a row, in
// the code page's order, which is also their Unicode order.
std::u32string KsX1001Syllables() {
  std::u32string chars;
  for (int lead = 0xB0; lead <= 0xC8; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      if (const auto c = DecodeCp949(std::string_view(pair, 2)); c && *c >= 0xAC00 && *c <= 0xD7A3)
        chars += *c;
    }
  }
  std::sort(chars.begin(), chars.end());
  return chars;
}

}  // namespace

const std::vector<CharacterSet>& CharacterSets() {
  static const std::vector<CharacterSet> sets = {
      {"hangul-ksx1001", "the 2,350 Hangul syllables of KS X 1001"},
      {"hangul-all", "all 11,172 Hangul syllables (U+AC00-U+D7A3)"},
      {"jamo", "the Hangul compatibility jamo (U+3131-U+318E)"},
      {"ascii", "printable ASCII (U+0020-U+007E)"},
  };
  return sets;
}

std::optional<std::u32string> CharacterSetCharacters(const std::string& name) {
  if (name == "hangul-ksx1001") return KsX1001Syllables();
  if (name == "hangul-all") return Range(0xAC00, 0xD7A3);
  if (name == "jamo") return Range(0x3131, 0x318E);
  if (name == "ascii") return Range(0x20, 0x7E);
  return std::nullopt;
}

}  // namespace tarvik
