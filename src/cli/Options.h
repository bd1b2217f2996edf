// The command line of tarvik-cli: what a run should do, read from argv with no side effects.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bdf/FontSettings.h"
#include "core/LogicalFont.h"
#include "run/Install.h"

namespace tarvik::cli {

// The window's default face.
inline constexpr const char* kDefaultFace = "굴림";

struct Options {
  enum class Action { Run, Help, Version, Uninstall };
  Action Asked = Action::Run;

  std::string Face = kDefaultFace;  // family name, or a font file when it holds a '/'
  bool FaceGiven = false;
  bool Bold = false;
  bool Italic = false;
  // The point sizes written, whichever unit the range was given in; the pixel sizes (pixels
  // per em) with --pixel-sizes, when pixelSizes is set and dpi is 72 (a point is a pixel).
  int32_t SizeMin = 9;
  int32_t SizeMax = 19;
  bool PixelSizes = false;
  bool Latin = true;
  bool Hangul = false;
  bool Unicode = false;
  // The Unicode font holds only these characters: each value a named set (CharacterSets())
  // or else a UTF-8 text file; the font holds their union.
  std::vector<std::string> Chars;
  // A cell font's Latin face (family name, or a font file when it holds a '/'), how many
  // columns its ambiguous characters take, and where its line glyphs come from.
  std::optional<std::string> LatinFace;
  std::vector<std::string> FallbackFaces;  // --fallback-face, in the order given
  AmbiguousWidth Ambiguous = AmbiguousWidth::Narrow;
  LineGlyphSource BoxDrawing = LineGlyphSource::Drawn;
  bool ControlCodes = false;
  int Encoding = 0;                 // 0: GL form, 1: GR form
  std::optional<std::string> Name;  // the output family name, when given
  std::string OutputDir = ".";
  int32_t Dpi = 96;
  HintingMode Hinting = HintingMode::Font;
  bool EmbeddedBitmaps = true;  // --embedded-bitmaps use|ignore
  int32_t Jobs = 0;             // threads drawing glyphs; 0: one per core available
  bool Quiet = false;
  // What to make of the finished fonts: PCF with fonts.dir, one OpenType bitmap font from the
  // Unicode fonts (it turns them on), and both installed for the user (which turns on both).
  bool Pcf = false;
  bool Otb = false;
  bool Install = false;
  bool Ttf = false;       // a pixel-outline TrueType font of each size (it turns on the Unicode fonts)
  std::string Uninstall;  // the family to uninstall (Action::Uninstall)
  std::optional<FontStyle> UninstallStyle;  // only that style's fonts (--style)
};

struct ParseResult {
  Options Parsed;
  std::string Error;  // empty when the command line is good
  bool ok() const { return Error.empty(); }
};

// Reads the arguments after the program name. Usage errors come back as an English reason.
ParseResult ParseOptions(const std::vector<std::string>& args);

// Why the window would refuse `name` as an output family name, or empty when it is good:
// it must not be empty, must not start with a space, and holds ASCII letters and digits only.
std::string FamilyNameError(const std::string& name);

// The family name the window would offer for a face: the eight Korean Windows names
// romanised, then only the ASCII letters and digits kept ("DejaVu Sans" gives "DejaVuSans").
std::string DefaultFamilyName(const std::string& faceName);

// True for the eight Korean Windows family names that the window romanises.
bool IsWindowsKoreanFamily(const std::string& faceName);

std::string UsageText();
std::string VersionText();

}  // namespace tarvik::cli
