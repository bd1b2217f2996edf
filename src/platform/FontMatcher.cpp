/*
 * Turns a requested font into a face file, a face index and the bold or slant still to be
 * synthesized. MatchFace looks in a process-wide cache, then sends a name with a '/' to MatchFile,
 * which queries that file alone, and other names to MatchInstalled, which has fontconfig sort the
 * installed faces. FamilyCoversKorean and NamesOfFamily list faces instead of matching them, so no
 * substitute comes back. The helpers in the unnamed namespace do not load the configuration
 * themselves: the public functions call EnsureFontconfig before any lookup among installed fonts.
 */
#include "platform/FontMatcher.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "core/FamilyName.h"

namespace tarvik {
namespace {

void EnsureFontconfig() {
  static std::once_flag once;
  std::call_once(once, [] { FcInit(); });
}

// Returns a copy, since the string belongs to the pattern. A missing value comes back empty, which
// the loops over n take as the end of the list.
std::string GetString(FcPattern* p, const char* object, int n = 0) {
  FcChar8* s = nullptr;
  if (FcPatternGetString(p, object, n, &s) == FcResultMatch && s) return reinterpret_cast<char*>(s);
  return {};
}

// Only FcLangDifferentLang means no, so a tag that differs from "ko" just in its territory counts.
// A face without a language set does not.
bool HasKorean(FcPattern* p) {
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(p, FC_LANG, 0, &langs) != FcResultMatch || !langs) return false;
  return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ko")) != FcLangDifferentLang;
}

// Whether any installed face has the family, and covers Korean when asked.
bool FamilyInstalled(const char* family, bool korean = false) {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  if (korean) {
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ko"));
    FcPatternAddLangSet(p, FC_LANG, langs);
    FcLangSetDestroy(langs);
  }
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  // Listing keeps only faces that match every element of the pattern, so an absent family gives an
  // empty set, not a fallback.
  FcFontSet* set = FcFontList(nullptr, p, os);
  const bool found = set && set->nfont > 0;
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(p);
  return found;
}

// The face's family name under which the request found it, else its first family.
void ResolveFamily(FcPattern* face, const std::string& requested, FaceMatch& m) {
  m.Family = GetString(face, FC_FAMILY, 0);
  for (int i = 0;; ++i) {
    const std::string f = GetString(face, FC_FAMILY, i);
    if (f.empty()) break;
    // Case is ignored, but the face's own spelling is reported: a request for "dejavu sans" gives
    // "DejaVu Sans".
    if (strcasecmp(f.c_str(), requested.c_str()) == 0) {
      m.Family = f;
      m.ExactFamily = true;
      break;
    }
  }
}

// Takes over what fontconfig's rules left in the prepared pattern; an absent property leaves the
// default in m.
void ReadSynthesis(FcPattern* prepared, FaceMatch& m) {
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(prepared, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) m.Embolden = embolden;
  FcMatrix* matrix = nullptr;
  if (FcPatternGetMatrix(prepared, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) {
    m.Matrix[0] = matrix->xx;
    m.Matrix[1] = matrix->xy;
    m.Matrix[2] = matrix->yx;
    m.Matrix[3] = matrix->yy;
    m.Oblique = !(matrix->xx == 1 && matrix->xy == 0 && matrix->yx == 0 && matrix->yy == 1);
  }
}

// A font file named with the index of one of its faces, FILE:N (a collection, .ttc or .otc):
// the file and the index, when FILE exists and the name itself names no file.
std::optional<std::pair<std::string, int>> FileAndIndex(const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) == 0) return std::nullopt;
  const size_t colon = name.rfind(':');
  // One to five digits may follow the last colon, so index stays at or below 99999 and cannot
  // overflow. For "a.ttc:12" the difference is 3 and the index 12; "a.ttc:" is turned down.
  if (colon == std::string::npos || colon + 1 >= name.size() || name.size() - colon > 6) return std::nullopt;
  int index = 0;
  for (size_t i = colon + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    index = index * 10 + (name[i] - '0');
  }
  const std::string file = name.substr(0, colon);
  if (stat(file.c_str(), &st) != 0) return std::nullopt;
  return std::make_pair(file, index);
}

FaceMatch MatchFile(const LogicalFont& font) {
  FaceMatch m;
  std::string file = font.Name;
  int index = 0;
  if (const auto indexed = FileAndIndex(font.Name)) std::tie(file, index) = *indexed;
  struct stat st {};
  // Has to come before the query, which opens the file. A path that does not exist passes this
  // test and ends below with Found still false.
  if (stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    m.NotRegularFile = true;
    return m;
  }
  int count = 0;
  // Face 0 is queried first because that also gives the number of faces. With a count of 4, index
  // 3 leads to a second query, while index 4 leaves p null and the font not found.
  FcPattern* p = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
  if (p && index > 0) {
    FcPatternDestroy(p);
    p = index < count
            ? FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), index, nullptr, &count)
            : nullptr;
  }
  if (!p) return m;
  m.Found = true;
  m.File = file;
  m.Index = index;
  m.ExactFamily = true;
  m.Family = GetString(p, FC_FAMILY, 0);
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(p, FC_SLANT, 0, &slant);
  // No fontconfig rules run for a plain file, so synthesis is decided here. A file already
  // demibold or heavier is not thickened again, and an italic or oblique one is not sheared.
  m.Embolden = font.Bold && weight < FC_WEIGHT_DEMIBOLD;
  if (font.Italic && slant == FC_SLANT_ROMAN) {
    m.Oblique = true;
    m.Matrix[1] = 0.2;  // the shear fontconfig itself uses for synthetic oblique
  }
  FcPatternDestroy(p);
  return m;
}

FaceMatch MatchInstalled(const LogicalFont& font) {
  FaceMatch m;
  const bool needKorean = IsKoreanFaceName(font.Name) || font.CharSet == kHangeulCharset;
  FcPattern* pattern = FcPatternCreate();
  // A Windows Korean family prefers the installed face that stands in for it.
  if (const KoreanFamily* korean = FindKoreanFamily(font.Name);
      korean && korean->LocalFace && FamilyInstalled(korean->LocalFace))
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(korean->LocalFace));
  // Families are tried in the order they were added, so the requested name comes second to an
  // installed LocalFace.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.Name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, font.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, font.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // The language only weighs in the sorting and excludes nothing, hence the HasKorean test on each
  // candidate below.
  if (needKorean) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ko"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  FcResult result = FcResultNoMatch;
  // The set owns its faces: chosen points into it and must not be used after FcFontSetDestroy.
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPattern* chosen = nullptr;
  if (sorted) {
    for (int i = 0; i < sorted->nfont && !chosen; ++i) {
      FcPattern* candidate = sorted->fonts[i];
      if (GetString(candidate, FC_FILE).empty()) continue;
      if (needKorean && !HasKorean(candidate)) continue;
      chosen = candidate;
    }
    if (!chosen && sorted->nfont > 0) chosen = sorted->fonts[0];  // no Korean face installed
  }
  if (chosen) {
    // Joins the request with the face and applies the font rules, which is where the embolden and
    // matrix values come from.
    FcPattern* prepared = FcFontRenderPrepare(nullptr, pattern, chosen);
    m.Found = true;
    m.File = GetString(prepared, FC_FILE);
    FcPatternGetInteger(prepared, FC_INDEX, 0, &m.Index);
    // Compares with the name as requested, so a LocalFace that stood in is exact only if it
    // carries that name too.
    ResolveFamily(chosen, font.Name, m);
    ReadSynthesis(prepared, m);
    FcPatternDestroy(prepared);
  }
  if (sorted) FcFontSetDestroy(sorted);
  FcPatternDestroy(pattern);
  return m;
}

FamilyNames NamesOf(FcPattern* face) {
  FamilyNames names;
  std::string firstAscii;
  for (int i = 0;; ++i) {
    const std::string family = GetString(face, FC_FAMILY, i);
    if (family.empty()) break;
    // Family names and their languages are parallel lists, so the same i must be used for both.
    // The first name found for a language wins.
    const std::string lang = GetString(face, FC_FAMILYLANG, i);
    if (lang == "en" && names.Latin.empty()) names.Latin = family;
    if ((lang == "ko" || lang.rfind("ko-", 0) == 0) && names.Korean.empty()) names.Korean = family;
    bool ascii = true;
    for (const char c : family) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii && firstAscii.empty()) firstAscii = family;
  }
  if (names.Latin.empty()) names.Latin = firstAscii;
  return names;
}

}  // namespace

FamilyNames NamesOfFamily(const std::string& family) {
  FamilyNames names;
  if (family.find('/') != std::string::npos) {
    // FILE:N names face N of a collection.
    std::string file = family;
    int index = 0;
    if (const auto indexed = FileAndIndex(family)) std::tie(file, index) = *indexed;
    int count = 0;
    if (FcPattern* p =
            FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), index, nullptr, &count)) {
      names = NamesOf(p);
      FcPatternDestroy(p);
    }
    return names;
  }
  EnsureFontconfig();
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
  FcFontSet* set = FcFontList(nullptr, p, os);
  if (set && set->nfont > 0) names = NamesOf(set->fonts[0]);
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(p);
  return names;
}

bool IsKoreanFaceName(const std::string& name) {
  // Any character of the Hangul blocks (U+1100..U+11FF, U+3130..U+318F, U+AC00..U+D7A3).
  for (size_t i = 0; i < name.size();) {
    const auto b0 = static_cast<unsigned char>(name[i]);
    if ((b0 & 0xF0) == 0xE0 && i + 2 < name.size()) {
      // The three Hangul ranges all take three bytes in UTF-8. For 굴 (EA B5 B4) this gives A000 |
      // D40 | 34 = U+AD74. Other bytes are stepped over singly, and a continuation byte never
      // looks like a lead byte here.
      const char32_t cp = ((b0 & 0x0F) << 12) | ((name[i + 1] & 0x3F) << 6) | (name[i + 2] & 0x3F);
      if ((cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xAC00 && cp <= 0xD7A3))
        return true;
      i += 3;
    } else {
      ++i;
    }
  }
  return false;
}

bool FamilyCoversKorean(const std::string& family) {
  if (IsKoreanFaceName(family)) return true;
  EnsureFontconfig();
  return FamilyInstalled(family.c_str(), /*korean=*/true);
}

void PrepareFontconfig() { EnsureFontconfig(); }

FaceMatch MatchFace(const LogicalFont& font) {
  using Key = std::tuple<std::string, bool, bool, uint8_t>;
  static std::mutex mutex;
  static std::map<Key, FaceMatch> cache;
  // Holds every field the matching reads; height, underline, strike-out and color do not affect
  // it. A new input to the matching must join the key, or fonts would share a wrong answer.
  const Key key{font.Name, font.Bold, font.Italic, font.CharSet};
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const bool isFile = font.Name.find('/') != std::string::npos;
  if (!isFile) EnsureFontconfig();  // a font file needs no configuration loaded
  FaceMatch m = isFile ? MatchFile(font) : MatchInstalled(font);
  // A failed match is kept as well, so the same request gets the same answer for the life of the
  // process.
  cache.emplace(key, m);
  return m;
}

}  // namespace tarvik
