/*
 * Font file names are built from a FontFileName and read back into one using the same constants,
 * so a change in one direction has to be matched in the other. Parsing cuts the given family off
 * the front and lets the next character decide: a digit means one size's file, anything else a
 * family OTB or a pixel TrueType font. The Take helpers then shorten a string_view piece by piece,
 * in the order the parts were written, and a name is accepted when nothing is left over.
 */
#include "core/FileNames.h"

#include <array>
#include <utility>

namespace tarvik {
namespace {

// The ending of each of one size's files.
constexpr std::array<std::pair<FontFile, std::string_view>, 7> kSizeEndings{{
    {FontFile::Bdf, kFontSuffix},
    {FontFile::Header, kHeaderSuffix},
    {FontFile::Body, kBodySuffix},
    {FontFile::Whole, kWholeSuffix},
    {FontFile::Pcf, kPcfSuffix},
    {FontFile::SizeOtb, ".otb"},
    {FontFile::SizeTrueType, ".ttf"},
}};

constexpr std::string_view kOtbEnding = ".otb", kTrueTypeEnding = ".ttf";
constexpr std::string_view kWideInFamilyName = "-wide";

std::string_view SizeEnding(FontFile file) {
  for (const auto& [f, ending] : kSizeEndings)
    if (f == file) return ending;
  // FamilyOtb and PixelTrueType have no entry in the table, so for them the result is empty.
  return {};
}

char KindLetter(FontKind kind) {
  switch (kind) {
    case FontKind::Latin: return 'e';
    case FontKind::Hangul: return 'h';
    case FontKind::Unicode: break;
  }
  return 'u';
}

// The style as the family's fonts spell it.
std::string_view StyleInFamilyName(bool bold, bool italic) {
  return bold && italic ? "-bolditalic" : bold ? "-bold" : italic ? "-italic" : "";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Takes a size from the front of `text`: 1 to 3 digits, no leading zero (the sizes are
// well under 1000, and a number is never written with one).
std::optional<int32_t> TakeSize(std::string_view& text) {
  size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  // A failed take leaves `text` as it was. Four digits are refused whole, not cut to three:
  // "1234e" gives nothing, while "12pxu" gives 12 and leaves "pxu".
  if (digits == 0 || digits > 3 || text[0] == '0') return std::nullopt;
  int32_t size = 0;
  for (size_t i = 0; i < digits; ++i) size = size * 10 + (text[i] - '0');
  text.remove_prefix(digits);
  return size;
}

// Leaves `text` untouched when the prefix is absent, so the result can serve directly as the flag
// of an optional part.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

bool TakeSuffix(std::string_view& text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return false;
  text.remove_suffix(suffix.size());
  return true;
}

// "-bold", "-italic", "-bolditalic" or nothing, and nothing after it.
bool TakeFamilyStyle(std::string_view text, FontFileName& name) {
  // The whole text is compared, so "-bold" cannot match the front of "-bolditalic"; an empty text
  // matches at once as the plain style.
  for (const bool bold : {false, true})
    for (const bool italic : {false, true})
      if (text == StyleInFamilyName(bold, italic)) {
        name.Bold = bold, name.Italic = italic;
        return true;
      }
  return false;
}

// What follows the family in one size's name: the stem's rest and an ending.
std::optional<FontFileName> ParseSizeName(std::string_view rest, FontFileName name) {
  bool ended = false;
  // No ending in the table is the tail of another, so the order of the entries does not affect the
  // match.
  for (const auto& [file, ending] : kSizeEndings)
    if (TakeSuffix(rest, ending)) {
      name.File = file;
      ended = true;
      break;
    }
  if (!ended) return std::nullopt;
  const std::optional<int32_t> size = TakeSize(rest);
  if (!size) return std::nullopt;
  name.Size = *size;
  // With "16pxuwb.bdf" the ending and 16 are gone by now; "px", u, w and b follow in turn and
  // leave nothing.
  name.PixelSize = TakePrefix(rest, SizeUnitInName(true));
  if (rest.empty()) return std::nullopt;
  switch (rest.front()) {
    case 'e': name.Kind = FontKind::Latin; break;
    case 'h': name.Kind = FontKind::Hangul; break;
    case 'u': name.Kind = FontKind::Unicode; break;
    default: return std::nullopt;
  }
  rest.remove_prefix(1);
  const bool outline = name.File == FontFile::SizeOtb || name.File == FontFile::SizeTrueType;
  if (outline && name.Kind != FontKind::Unicode) return std::nullopt;  // they map Unicode
  // The w is tried after u alone, so in "12hw.bdf" it stays behind and the check for an empty rest
  // refuses the name.
  name.Wide = name.Kind == FontKind::Unicode && TakePrefix(rest, "w");
  name.Bold = TakePrefix(rest, "b");
  name.Italic = TakePrefix(rest, "i");
  if (!rest.empty()) return std::nullopt;
  return name;
}

// What follows the family in the name of a family's OTB or of a pixel TrueType font.
std::optional<FontFileName> ParseFamilyName(std::string_view rest, FontFileName name) {
  name.Wide = TakePrefix(rest, kWideInFamilyName);
  if (TakeSuffix(rest, kOtbEnding)) {
    name.File = FontFile::FamilyOtb;
    if (!TakeFamilyStyle(rest, name)) return std::nullopt;
    return name;
  }
  if (!TakeSuffix(rest, kTrueTypeEnding) || !TakePrefix(rest, "-")) return std::nullopt;
  name.File = FontFile::PixelTrueType;
  const std::optional<int32_t> pixels = TakeSize(rest);
  if (!pixels || !TakePrefix(rest, SizeUnitInName(true)) || !TakeFamilyStyle(rest, name)) return std::nullopt;
  // PixelSize stays false although the name holds "px": that flag belongs to one size's files.
  name.Size = *pixels;
  return name;
}

}  // namespace

std::string FontFileStem(const FontFileName& n) {
  std::string stem = n.Family + std::to_string(n.Size) + SizeUnitInName(n.PixelSize) + KindLetter(n.Kind);
  if (n.Wide) stem += 'w';  // the wide cell font lies beside the narrow one
  if (n.Bold) stem += 'b';
  if (n.Italic) stem += 'i';
  return stem;
}

std::string MakeFontFileName(const FontFileName& n) {
  const std::string_view wide = n.Wide ? kWideInFamilyName : "";
  const std::string_view style = StyleInFamilyName(n.Bold, n.Italic);
  switch (n.File) {
    case FontFile::FamilyOtb:
      return n.Family + std::string(wide) + std::string(style) + std::string(kOtbEnding);
    case FontFile::PixelTrueType:
      return n.Family + std::string(wide) + "-" + std::to_string(n.Size) + SizeUnitInName(true) +
             std::string(style) + std::string(kTrueTypeEnding);
    default: break;
  }
  return FontFileStem(n) + std::string(SizeEnding(n.File));
}

std::optional<FontFileName> ParseFontFileName(std::string_view family, std::string_view name) {
  if (family.empty() || !name.starts_with(family)) return std::nullopt;
  std::string_view rest = name.substr(family.size());
  FontFileName parsed;
  parsed.Family = std::string(family);
  // The family decides where the size begins: "font112e.bdf" is size 12 for the family "font1",
  // but size 112 for "font".
  if (!rest.empty() && IsDigit(rest.front())) return ParseSizeName(rest, std::move(parsed));
  return ParseFamilyName(rest, std::move(parsed));
}

std::string SizeFileName(std::string_view bdfName, FontFile file) {
  std::string_view stem = bdfName;
  // A name that is nothing but ".bdf" keeps it, so the stem does not become empty; a name without
  // that ending is used whole.
  if (stem.size() > std::string_view(kFontSuffix).size()) TakeSuffix(stem, kFontSuffix);
  return std::string(stem) + std::string(SizeEnding(file));
}

bool IsWorkingFileName(std::string_view name) {
  const std::string part = kWorkingSuffix;
  for (const std::string& ending :
       {std::string(kHeaderSuffix), std::string(kBodySuffix), std::string(kWholeSuffix), kFontSuffix + part,
        kPcfSuffix + part, std::string(kOtbEnding) + part, std::string(kTrueTypeEnding) + part,
        kFontsDirName + part})
    if (name.size() > ending.size() && name.ends_with(ending)) return true;
  return name == kFontsDirName + part;
}

}  // namespace tarvik
