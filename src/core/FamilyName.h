// The rules for family names: the Korean family names of the Windows fonts and their Latin
// spelling, and what an output family name (also the stem of every file name) may hold.
#pragma once
#include <string>
#include <string_view>

namespace tarvik {

// One of the eight Korean family names of the Windows fonts (굴림, 돋움, 바탕, 궁서 and
// their 체 forms).
struct KoreanFamily {
  const char* KoreanName;  // UTF-8, as typed
  const char* LatinName;   // the output family name offered for it ("gulim")
  const char* LocalFace;   // the installed face preferred in its place, or nullptr
};

// The entry for `name`, or nullptr when it is none of the eight.
const KoreanFamily* FindKoreanFamily(std::string_view name);

// What is wrong with an output family name, in the order the checks are made.
enum class FamilyNameFault { None, Empty, LeadingSpace, BadCharacter };

// A family name holds ASCII letters and digits only and is not empty. `bytes` is the name
// in the program's code page (every Korean character fails).
FamilyNameFault CheckFamilyName(std::string_view bytes);

// Whether one byte may stand in a family name: 0-9, A-Z, a-z.
bool IsFamilyNameByte(char c);

}  // namespace tarvik
