/*
 * Looks up Korean family names in a constant table and checks output family names byte by byte;
 * the two share no state.
 */
#include "core/FamilyName.h"

#include <algorithm>

namespace tarvik {
namespace {

// 궁서 has no counterpart among the installed faces.
constexpr KoreanFamily kKoreanFamilies[] = {
    {"굴림", "gulim", "Baekmuk Gulim"},   {"굴림체", "gulimche", "Baekmuk Gulim"},
    {"돋움", "dotum", "Baekmuk Dotum"},   {"돋움체", "dotumche", "Baekmuk Dotum"},
    {"바탕", "batang", "Baekmuk Batang"}, {"바탕체", "batangche", "Baekmuk Batang"},
    {"궁서", "gungseo", nullptr},         {"궁서체", "gungseoche", nullptr},
};

}  // namespace

// The match is exact, and the result points into the static table, so callers never free it.
const KoreanFamily* FindKoreanFamily(std::string_view name) {
  for (const KoreanFamily& family : kKoreanFamilies)
    if (name == family.KoreanName) return &family;
  return nullptr;
}

bool IsFamilyNameByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

FamilyNameFault CheckFamilyName(std::string_view bytes) {
  if (bytes.empty()) return FamilyNameFault::Empty;
  // Tested before the byte scan, which would call a leading space BadCharacter; a later space, as
  // in "a b", does get BadCharacter.
  if (bytes.front() == ' ') return FamilyNameFault::LeadingSpace;
  if (!std::all_of(bytes.begin(), bytes.end(), IsFamilyNameByte)) return FamilyNameFault::BadCharacter;
  return FamilyNameFault::None;
}

}  // namespace tarvik
