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
  Action action = Action::Run;

  std::string face = kDefaultFace;  // family name, or a font file when it holds a '/'
  bool faceGiven = false;
  bool bold = false;
  bool italic = false;
  // The point sizes written, whichever unit the range was given in; the pixel sizes (pixels
  // per em) with --pixel-sizes, when pixelSizes is set and dpi is 72 (a point is a pixel).
  int32_t sizeMin = 9;
  int32_t sizeMax = 19;
  bool pixelSizes = false;
  bool latin = true;
  bool hangul = false;
  bool unicode = false;
  // The Unicode font holds only these characters: each value a named set (CharacterSets())
  // or else a UTF-8 text file; the font holds their union.
  std::vector<std::string> chars;
  // A cell font's Latin face (family name, or a font file when it holds a '/'), how many
  // columns its ambiguous characters take, and where its line glyphs come from.
  std::optional<std::string> latinFace;
  std::vector<std::string> fallbackFaces;  // --fallback-face, in the order given
  AmbiguousWidth ambiguous = AmbiguousWidth::Narrow;
  LineGlyphSource boxDrawing = LineGlyphSource::Drawn;
  bool controlCodes = false;
  int encoding = 0;                 // 0: GL form, 1: GR form
  std::optional<std::string> name;  // the output family name, when given
  std::string outputDir = ".";
  int32_t dpi = 96;
  HintingMode hinting = HintingMode::Font;
  bool embeddedBitmaps = true;  // --embedded-bitmaps use|ignore
  int32_t jobs = 0;             // threads drawing glyphs; 0: one per core available
  bool quiet = false;
  // What to make of the finished fonts: PCF with fonts.dir, one OpenType bitmap font from the
  // Unicode fonts (it turns them on), and both installed for the user (which turns on both).
  bool pcf = false;
  bool otb = false;
  bool install = false;
  bool ttf = false;       // a pixel-outline TrueType font of each size (it turns on the Unicode fonts)
  std::string uninstall;  // the family to uninstall (Action::Uninstall)
  std::optional<FontStyle> uninstallStyle;  // only that style's fonts (--style)
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
  bool ok() const { return error.empty(); }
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
