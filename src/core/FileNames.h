// The names of the files a run writes, in the output directory and in an installation: made
// here, and parsed back here, so that what one part of the program writes another can find.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/FontKind.h"

namespace tarvik {

// Which file of a font a name stands for. The files of one size's font are its stem
// (NAME12e, see FontFileStem) and an ending; the family's fonts of all sizes, and the
// pixel TrueType fonts, are named from the family and the style.
enum class FontFile {
  Bdf,            // NAME12e.bdf: the finished font
  Header,         // NAME12e_head.part: the working half the join puts first
  Body,           // NAME12e_body.part: the other working half
  Whole,          // NAME12e_font.part: a font written whole, until it takes its finished name
  Pcf,            // NAME12e.pcf.gz
  SizeOtb,        // NAME12u.otb: one size's OpenType bitmap font, as an installation holds them
  SizeTrueType,   // NAME12u.ttf: one size's TrueType font, as an installation holds them
  FamilyOtb,      // NAME.otb, NAME-bold.otb, NAME-wide-italic.otb: every size of one style
  PixelTrueType,  // NAME-16px.ttf, NAME-wide-16px-bolditalic.ttf
};

// What a file's name says of its font.
struct FontFileName {
  FontFile File = FontFile::Bdf;
  std::string Family;
  // Points, or pixels per em with PixelSize; a pixel TrueType font's pixels; 0 for FamilyOtb.
  int32_t Size = 0;
  bool PixelSize = false;             // one size's files: "px" follows the size
  FontKind Kind = FontKind::Unicode;  // one size's files; the others are Unicode fonts
  bool Wide = false;                  // the wide cell font
  bool Bold = false;
  bool Italic = false;
  bool operator==(const FontFileName&) const = default;
};

// The endings of one size's files. Neither half's ends in ".bdf", so that tools that take
// every font of a directory never meet a half; the whole font's is as long as the halves',
// so that the longest name a run writes is a half's.
inline constexpr const char* kFontSuffix = ".bdf";
inline constexpr const char* kHeaderSuffix = "_head.part";
inline constexpr const char* kBodySuffix = "_body.part";
inline constexpr const char* kWholeSuffix = "_font.part";
inline constexpr const char* kPcfSuffix = ".pcf.gz";

// What follows the size in one size's names: nothing for a point size, "px" for a pixel size.
inline constexpr const char* SizeUnitInName(bool pixelSizes) { return pixelSizes ? "px" : ""; }

// What a file's working name adds to its final name while it is written (NAME.otb.part).
// No font tool reads a file with this ending.
inline constexpr char kWorkingSuffix[] = ".part";

// The join script's name, in the output directory.
inline constexpr const char* kScriptName = "a.bat";

// The listing of the X server's fonts of a directory (mkfontdir's).
inline constexpr const char* kFontsDirName = "fonts.dir";

// The stem of one size's files: NAME, the size, "px" for a pixel size, the kind's letter
// (e Latin, h Hangul, u Unicode), w for the wide cell font, then b for bold, i for italic.
std::string FontFileStem(const FontFileName& name);

// The bare file name.
std::string MakeFontFileName(const FontFileName& name);

// The name `name` was made from, when it is one a run of `family` writes: the ending says
// which file, and what lies between the family and the ending must be exactly what
// MakeFontFileName writes there (a size of 1 to 3 digits without a leading zero, the
// kind's letter, w only after u, b before i; a family's style as one word). A Latin or
// Hangul font has no OpenType or TrueType file. Nothing for any other name: a stranger's
// file, another family's (the family is given because it may end in digits), a working file.
std::optional<FontFileName> ParseFontFileName(std::string_view family, std::string_view name);

// One size's file of the font whose finished file is `bdfName`: NAME12u.otb for NAME12u.bdf.
// `file` is one of one size's files (Bdf to SizeTrueType).
std::string SizeFileName(std::string_view bdfName, FontFile file);

// The working files of a run, by their endings alone (of any family): the halves, the
// working file of a font written whole, and the working names of its BDF, PCF, OpenType
// and TrueType fonts and of fonts.dir. Nothing a user keeps ends so.
bool IsWorkingFileName(std::string_view name);

}  // namespace tarvik
