/*
 * Builds the sorted, duplicate-free character list of the Unicode font and gives each character
 * its drawing path. Candidates gathers the characters that have a single-byte or code page 949
 * path, and CodePagePaths indexes them once for the whole run. UnicodeRepertoire filters the
 * face's characters, then looks each one up in that index and falls back to drawing by code point.
 * KsX1001Repertoire returns the index's keys, whatever a face holds.
 */
#include "bdf/UnicodeRepertoire.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/CodePage.h"

namespace tarvik {
namespace {

constexpr char32_t kSpace = 0x20;

bool IsCharacterRowOfKsx1001(int row) {
  return (row >= 0xA1 && row <= 0xAC) || (row >= 0xB0 && row <= 0xC8) || (row >= 0xCA && row <= 0xFD);
}

// The characters that go a code page path, unsorted; a character may come twice (a
// syllable both from its KS X 1001 pair and from the syllable range), the first one wins.
std::vector<UnicodeChar> Candidates() {
  std::vector<UnicodeChar> all;
  all.reserve(20000);
  for (char32_t c = 0x20; c <= 0x7E; ++c) all.push_back({c, false, false, static_cast<uint8_t>(c), 0});
  for (char32_t c = 0xA0; c <= 0xFF; ++c) all.push_back({c, false, false, static_cast<uint8_t>(c), 0});
  for (int row = 0xA1; row <= 0xFE; ++row) {
    if (!IsCharacterRowOfKsx1001(row)) continue;
    for (int cell = 0xA1; cell <= 0xFE; ++cell) {
      const char pair[2] = {static_cast<char>(row), static_cast<char>(cell)};
      // The row and cell ranges may include pairs with no character; those decode to nothing and
      // are skipped.
      const std::optional<char32_t> code = DecodeCp949(std::string_view(pair, 2));
      // Latin-1 letters and signs of KS X 1001 stay single-byte characters.
      if (code && *code > 0xFF)
        all.push_back({*code, true, false, static_cast<uint8_t>(row), static_cast<uint8_t>(cell)});
    }
  }
  // Works from code point to pair, the reverse of the loop above, so it also reaches syllables
  // whose pairs lie outside the KS X 1001 rows. A code point without a pair is left out.
  auto addRange = [&](char32_t first, char32_t last) {
    for (char32_t c = first; c <= last; ++c)
      if (const std::optional<std::string> pair = EncodeCp949Pair(c))
        all.push_back({c, true, false, static_cast<uint8_t>((*pair)[0]), static_cast<uint8_t>((*pair)[1])});
  };
  addRange(0x3131, 0x318E);
  addRange(0xAC00, 0xD7A3);
  return all;
}

// The code page paths by character, made once.
const std::unordered_map<char32_t, UnicodeChar>& CodePagePaths() {
  static const std::unordered_map<char32_t, UnicodeChar> paths = [] {
    std::unordered_map<char32_t, UnicodeChar> byCode;
    for (const UnicodeChar& c : Candidates()) byCode.try_emplace(c.Code, c);
    return byCode;
  }();
  return paths;
}

}  // namespace

bool IsExcludedCharacter(char32_t code) {
  if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return true;  // controls
  if (code >= 0xD800 && code <= 0xDFFF) return true;               // surrogates
  if (code >= 0xFDD0 && code <= 0xFDEF) return true;               // noncharacters
  // The mask drops the plane bits, so one test covers every plane: 0x1FFFF & 0xFFFE is 0xFFFE.
  if ((code & 0xFFFE) == 0xFFFE) return true;                      // U+xFFFE, U+xFFFF
  return code > 0x10FFFF;
}

std::vector<UnicodeChar> UnicodeRepertoire(const std::vector<char32_t>& faceCharacters,
                                           const std::optional<std::u32string>& only) {
  const std::unordered_map<char32_t, UnicodeChar>& paths = CodePagePaths();
  std::unordered_set<char32_t> wanted;
  if (only) wanted.insert(only->begin(), only->end());
  std::vector<char32_t> codes;
  codes.reserve(faceCharacters.size() + 1);
  // Added before any filtering, so the space is present even if the face or `only` lacks it.
  codes.push_back(kSpace);
  for (const char32_t c : faceCharacters)
    if (!IsExcludedCharacter(c) && (!only || wanted.count(c))) codes.push_back(c);
  // unique drops only neighbouring duplicates, so the sort must come first; it also sets the order
  // of the result.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

  std::vector<UnicodeChar> kept;
  kept.reserve(codes.size());
  for (const char32_t c : codes) {
    if (const auto path = paths.find(c); path != paths.end()) {
      kept.push_back(path->second);
      continue;
    }
    // Wide stays false and Lead and Trail stay 0: ByCode alone selects the path here.
    UnicodeChar byCode;
    byCode.Code = c;
    byCode.ByCode = true;
    kept.push_back(byCode);
  }
  return kept;
}

const std::u32string& KsX1001Repertoire() {
  static const std::u32string chars = [] {
    std::u32string all;
    // The map's order is unspecified, hence the sort below; its keys are already unique.
    for (const auto& [code, path] : CodePagePaths()) all += code;
    std::sort(all.begin(), all.end());
    return all;
  }();
  return chars;
}

}  // namespace tarvik
