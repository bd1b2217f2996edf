/*
 * Builds the character list of a Unicode font in two stages. Candidates gathers the single-byte
 * characters, then the KS X 1001 pairs, then two ranges encoded to pairs; UnicodeRepertoire sorts
 * them by code point, drops repeats and filters the rest. The order of gathering decides which
 * pair a repeated character keeps, so the two functions depend on each other.
 */
#include "bdf/UnicodeRepertoire.h"

#include <algorithm>
#include <unordered_set>

#include "platform/CodePage.h"

namespace tarvik {
namespace {

constexpr char32_t kSpace = 0x20;

// Lead bytes 0xAD to 0xAF, 0xC9 and 0xFE are left out, so the user-defined rows 0xC9 and 0xFE are
// not decoded.
bool IsCharacterRowOfKsx1001(int row) {
  return (row >= 0xA1 && row <= 0xAC) || (row >= 0xB0 && row <= 0xC8) || (row >= 0xCA && row <= 0xFD);
}

// Every candidate, unsorted; a character may come twice (a syllable both from its
// KS X 1001 pair and from the syllable range), the first one wins.
std::vector<UnicodeChar> Candidates() {
  std::vector<UnicodeChar> all;
  all.reserve(20000);
  for (char32_t c = 0x20; c <= 0x7E; ++c) all.push_back({c, false, static_cast<uint8_t>(c), 0});
  for (char32_t c = 0xA0; c <= 0xFF; ++c) all.push_back({c, false, static_cast<uint8_t>(c), 0});
  for (int row = 0xA1; row <= 0xFE; ++row) {
    if (!IsCharacterRowOfKsx1001(row)) continue;
    for (int cell = 0xA1; cell <= 0xFE; ++cell) {
      const char pair[2] = {static_cast<char>(row), static_cast<char>(cell)};
      const std::optional<char32_t> code = DecodeCp949(std::string_view(pair, 2));
      // Latin-1 letters and signs of KS X 1001 stay single-byte characters.
      if (code && *code > 0xFF)
        all.push_back({*code, true, static_cast<uint8_t>(row), static_cast<uint8_t>(cell)});
    }
  }
  // Both ends are included; a character without a code page 949 pair is skipped.
  auto addRange = [&](char32_t first, char32_t last) {
    for (char32_t c = first; c <= last; ++c)
      if (const std::optional<std::string> pair = EncodeCp949Pair(c))
        all.push_back({c, true, static_cast<uint8_t>((*pair)[0]), static_cast<uint8_t>((*pair)[1])});
  };
  addRange(0x3131, 0x318E);
  addRange(0xAC00, 0xD7A3);
  return all;
}

}  // namespace

std::vector<UnicodeChar> UnicodeRepertoire(const std::function<bool(char32_t)>& faceHas,
                                           const std::optional<std::u32string>& only) {
  std::vector<UnicodeChar> all = Candidates();
  // std::unique keeps the first of equal neighbours, so the sort must be stable: U+AC00 from the
  // pair B0 A1 stays ahead of its copy from the syllable range.
  std::stable_sort(all.begin(), all.end(),
                   [](const UnicodeChar& a, const UnicodeChar& b) { return a.code < b.code; });
  all.erase(std::unique(all.begin(), all.end(),
                        [](const UnicodeChar& a, const UnicodeChar& b) { return a.code == b.code; }),
            all.end());

  std::unordered_set<char32_t> wanted;
  if (only) wanted.insert(only->begin(), only->end());
  std::vector<UnicodeChar> kept;
  // The extra one is room for the space, which is kept even when `wanted` lacks it.
  kept.reserve(only ? std::min(all.size(), wanted.size() + 1) : all.size());
  for (const UnicodeChar& c : all) {
    if (c.code == kSpace) {
      kept.push_back(c);
      continue;
    }
    if (only && !wanted.count(c.code)) continue;
    if (faceHas(c.code)) kept.push_back(c);
  }
  kept.shrink_to_fit();
  return kept;
}

}  // namespace tarvik
