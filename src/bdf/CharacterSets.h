// The named character sets a Unicode font can be limited to, for devices with little
// memory: the names a user gives in place of a text file.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

struct CharacterSet {
  const char* Name;
  const char* Description;  // English, one line
};

// hangul-ksx1001 (the 2,350 syllables of KS X 1001), hangul-all (all 11,172 syllables),
// jamo (the compatibility jamo U+3131..U+318E), ascii (U+0020..U+007E), ksx1001 (what the
// Unicode font held before it took the whole character map) and a few scripts by their
// Unicode blocks: latin, greek-cyrillic, kana, hanja, box.
const std::vector<CharacterSet>& CharacterSets();

// The characters of the set named `name`, in code-point order; nothing for another name.
std::optional<std::u32string> CharacterSetCharacters(const std::string& name);

}  // namespace tarvik
