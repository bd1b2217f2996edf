/*
 * Turns the name of a character set into the string of its characters, and lists the names with
 * their descriptions. Most sets are fixed code-point ranges; the KS X 1001 syllables are found by
 * decoding code page 949, and one set comes from the Unicode repertoire. The list and the lookup
 * hold the names separately, so a set added to one must be added to the other.
 */
#include "bdf/CharacterSets.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "bdf/UnicodeRepertoire.h"
#include "platform/CodePage.h"

namespace tarvik {
namespace {

// Both ends are included, and a `first` above `last` gives an empty string.
std::u32string Range(char32_t first, char32_t last) {
  std::u32string chars;
  for (char32_t c = first; c <= last; ++c) chars += c;
  return chars;
}

// Joins the ranges in the order given without sorting or merging, so a list must be ascending and
// free of overlaps to keep the code-point order the header promises.
std::u32string Ranges(std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
  std::u32string chars;
  for (const auto& [first, last] : ranges) chars += Range(first, last);
  return chars;
}

// The syllables of KS X 1001 are its rows 16 to 40 (GR leads 0xB0..0xC8), 94 a row, in
// the code page's order, which is also their Unicode order.
std::u32string KsX1001Syllables() {
  // 25 leads of 94 trails make the 2,350 pairs tried; a pair that does not decode to a syllable is
  // skipped.
  std::u32string chars;
  for (int lead = 0xB0; lead <= 0xC8; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      if (const auto c = DecodeCp949(std::string_view(pair, 2)); c && *c >= 0xAC00 && *c <= 0xD7A3)
        chars += *c;
    }
  }
  // Keeps the result in code-point order without relying on the order of the code page's table.
  std::sort(chars.begin(), chars.end());
  return chars;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const std::vector<CharacterSet>& CharacterSets() {
  static const std::vector<CharacterSet> sets = {
      {"hangul-ksx1001", "the 2,350 Hangul syllables of KS X 1001"},
      {"hangul-all", "all 11,172 Hangul syllables (U+AC00-U+D7A3)"},
      {"jamo", "the Hangul compatibility jamo (U+3131-U+318E)"},
      {"ascii", "printable ASCII (U+0020-U+007E)"},
      {"ksx1001", "Latin-1, KS X 1001 and every Hangul syllable (the Unicode font of earlier versions)"},
      {"latin", "the Latin script: Basic Latin to Latin Extended-B, IPA, Latin Extended Additional"},
      {"greek-cyrillic", "Greek and Coptic, Cyrillic and its supplement, Greek Extended"},
      {"kana", "Hiragana, Katakana and their extensions, half-width Katakana"},
      {"hanja", "the CJK unified and compatibility ideographs, all planes"},
      {"box", "box drawing, block elements and Braille patterns (U+2500-U+259F, U+2800-U+28FF)"},
  };
  return sets;
}

// Names are matched exactly, case included. Block ranges are taken whole, unassigned codes such as
// U+3040 among them.
std::optional<std::u32string> CharacterSetCharacters(const std::string& name) {
  if (name == "hangul-ksx1001") return KsX1001Syllables();
  if (name == "hangul-all") return Range(0xAC00, 0xD7A3);
  if (name == "jamo") return Range(0x3131, 0x318E);
  if (name == "ascii") return Range(0x20, 0x7E);
  if (name == "ksx1001") return KsX1001Repertoire();
  if (name == "latin")
    return Ranges({{0x20, 0x7E},
                   {0xA0, 0x2AF},
                   {0x1E00, 0x1EFF},
                   {0x2C60, 0x2C7F},
                   {0xA720, 0xA7FF},
                   {0xAB30, 0xAB6F}});
  if (name == "greek-cyrillic")
    return Ranges({{0x370, 0x52F}, {0x1C80, 0x1C8F}, {0x1F00, 0x1FFF}, {0x2DE0, 0x2DFF}, {0xA640, 0xA69F}});
  if (name == "kana")
    return Ranges({{0x3040, 0x30FF}, {0x31F0, 0x31FF}, {0xFF65, 0xFF9F}, {0x1B000, 0x1B16F}});
  if (name == "hanja")
    return Ranges(
        {{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0x20000, 0x2FA1F}, {0x30000, 0x323AF}});
  if (name == "box") return Ranges({{0x2500, 0x259F}, {0x2800, 0x28FF}});
  return std::nullopt;
}

}  // namespace tarvik
