/*
 * Turns Unicode BDF files into outline fonts, one output per input. MakeTrueTypeFonts reads each
 * font, builds its bytes with PixelTrueType and writes them under the name from TrueTypeFileName.
 * Pixel size and width come from the font just read, so the file name and the family name inside
 * agree.
 */
#include "run/TrueTypeFonts.h"

#include "bdf/BdfFont.h"
#include "bdf/OpenTypeFont.h"
#include "core/FileNames.h"
#include "core/Version.h"
#include "platform/TextFile.h"
#include "platform/WholeFile.h"
#include "run/ReadyFonts.h"

namespace tarvik {

std::string TrueTypeFileName(const std::string& family, int pixels, bool bold, bool italic, bool wide) {
  FontFileName name;
  name.File = FontFile::PixelTrueType;
  name.Family = family;
  name.Size = pixels;
  name.Wide = wide;
  name.Bold = bold;
  name.Italic = italic;
  return MakeFontFileName(name);
}

std::string TrueTypeFamilyName(const std::string& family, int pixels, bool wide) {
  return OpenTypeFamilyName(family, wide) + " " + std::to_string(pixels) + "px Outline";
}

std::string PixelTrueType(const BdfFont& font, const std::string& family, bool bold, bool italic) {
  OpenTypeNames names;
  names.Family = TrueTypeFamilyName(family, font.PixelSize, font.IsWide());
  names.Bold = bold;
  names.Italic = italic;
  names.Version = TARVIK_VERSION;
  return MakePixelTrueType(font, names);
}

std::vector<std::string> MakeTrueTypeFonts(const std::string& directory, const std::string& family, bool bold,
                                           bool italic, const std::vector<std::string>& unicodeBdfNames) {
  // Sized up front so that each task fills only its own slot, which needs no lock and keeps the
  // names in input order whichever task ends first.
  std::vector<std::string> made(unicodeBdfNames.size());
  ForEachAtOnce(directory, unicodeBdfNames, [&](size_t i) {
    const BdfFont font = ReadBdfFont(JoinPath(directory, unicodeBdfNames[i]));
    const std::string name = TrueTypeFileName(family, font.PixelSize, bold, italic, font.IsWide());
    WriteWholeFile(JoinPath(directory, name), PixelTrueType(font, family, bold, italic));
    made[i] = name;
  });
  return made;
}

}  // namespace tarvik
