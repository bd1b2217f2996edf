// The characters of the Unicode (ISO 10646-1) font and the path each is drawn through.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

struct UnicodeChar {
  char32_t Code = 0;
  // Drawn through the two-byte path from the code page 949 pair Lead, Trail; through the
  // code-point path (ByCode); otherwise through the single-byte path from the Latin-1 byte
  // `Lead`.
  bool Wide = false;
  bool ByCode = false;
  uint8_t Lead = 0;
  uint8_t Trail = 0;
};

// Whether no font holds the character whatever its face maps: the controls (C0, DEL, C1),
// the surrogates and the noncharacters, and what lies past U+10FFFF.
bool IsExcludedCharacter(char32_t code);

// The Unicode font's characters: every one of `faceCharacters` (the face's character map)
// but the excluded ones, and the space always, in code-point order; with `only`, just those
// of them in `only`, and the space. U+0020..U+007E and U+00A0..U+00FF go the single-byte
// path; the other characters of KS X 1001, the compatibility jamo and every syllable
// U+AC00..U+D7A3 keep the code page pair the Hangul font draws them from, so a glyph is the
// same in both fonts; every other character is drawn by its code point.
std::vector<UnicodeChar> UnicodeRepertoire(const std::vector<char32_t>& faceCharacters,
                                           const std::optional<std::u32string>& only = std::nullopt);

// The characters the Unicode font held before it took the whole character map: Latin-1,
// KS X 1001 and every Hangul syllable, in code-point order (the set "ksx1001").
const std::u32string& KsX1001Repertoire();

}  // namespace tarvik
