// Fonts made ready for their users by the X.Org tools, from the finished BDF fonts of a
// run: PCF files with a fonts.dir for the X server, and OpenType bitmap fonts (OTB) for
// fontconfig, Pango, GTK and Qt, which read neither BDF nor PCF: one of all sizes per style
// in the output directory, one per size in an installation.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvik {

class StopRequest;

// The OTB file of a family and style: NAME.otb, NAME-bold.otb, NAME-italic.otb or
// NAME-bolditalic.otb.
std::string OtbFileName(const std::string& family, bool bold, bool italic);

// The PCF file of a BDF font: NAME.pcf.gz for NAME.bdf.
std::string PcfFileName(const std::string& bdfName);

// Makes NAME.pcf.gz beside each BDF font (bare names in `directory`) with bdftopcf,
// compressed, each under a working name first so that an earlier PCF is only ever
// replaced by a complete one; the fonts are converted at once, one a thread. Returns the
// names made. Raises ProcessError for a tool's failure and IoError for a file (the first in
// the fonts' order); every other font is made.
std::vector<std::string> MakePcfFonts(const std::string& directory, const std::vector<std::string>& bdfNames);

// Writes fonts.dir for the PCF fonts of `directory` with mkfontdir, and checks that it
// lists every one of `expected`. BDF and OTB files are left out of it, so that each font
// is listed once. No fonts.scale is made: every font here is a bitmap font.
void MakeFontsDir(const std::string& directory, const std::vector<std::string>& expected);

// The OTB of one Unicode font, as an installation holds them: NAME12u.otb for NAME12u.bdf.
std::string SizeOtbFileName(const std::string& bdfName);

// Wraps the Unicode BDF fonts of one family and style (all sizes, bare names in
// `directory`) into one OTB with fonttosfnt; returns its name. Fonttosfnt reads a BDF
// font's characters only through a Unicode character map, which FreeType gives for
// ISO 10646 fonts: the Latin and KS X 1001 kinds cannot be wrapped.
// Pango spaces glyphs by the font's scalable advances only, which fonttosfnt takes from
// the first size with half a pixel added; they are then set from the BDF fonts' DWIDTHs so
// that every size is spaced as its BDF font says, where one advance can serve every size.
// Raises ProcessError naming the tool that failed; the OTB is then not written (an earlier
// one stays as it was).
std::string MakeOtbFont(const std::string& directory, const std::string& family, bool bold, bool italic,
                        const std::vector<std::string>& unicodeBdfNames);

// The family name of installed fonts: "Tarvik NAME". No outline face is called so, which
// lets a program that asks for it by name reach the bitmap fonts and never the outline
// face they were drawn from (whose name NAME usually is, give or take spaces and case,
// which fontconfig ignores).
std::string InstalledFamilyName(const std::string& name);

// A BDF font as an installation carries it: the family in its FONT name and FAMILY_NAME
// property replaced, everything else as it was; and what its OTB needs of it.
struct RenamedBdf {
  std::string text;
  int32_t pixels = 0;                                // PIXEL_SIZE
  std::vector<std::pair<char32_t, int32_t>> widths;  // each encoded character's DWIDTH
};
// Raises EngineError for text that is not a BDF font of the program's.
RenamedBdf RenameBdfFamily(std::string_view bdf, const std::string& family);

// The finished fonts of one run, as the run's front end knows them.
struct RunFonts {
  std::string directory;  // the output directory (absolute)
  std::string family;     // the output family name
  bool bold = false;
  bool italic = false;
  std::vector<std::string> bdf;  // every joined font, bare names in `directory`
};

// What to make of them.
struct ReadyRequest {
  bool pcf = false;      // NAME.pcf.gz for every font, and fonts.dir
  bool otb = false;      // one OTB from the Unicode fonts
  bool install = false;  // both of the above, installed for the user
  bool ttf = false;      // a pixel-outline TrueType font of each Unicode font
  std::string ttfTool;   // the TrueType fonts' maker; empty: tarvik-ttf beside the program
};

struct ReadyFonts {
  std::vector<std::string> pcf;           // bare names in the output directory
  std::string otb;                        // bare name, or empty when the run made no Unicode font
  std::vector<std::string> ttf;           // bare names, one for each Unicode font
  std::string installDirectory;           // where they were installed, or empty
  std::string rule;                       // the fontconfig rule written, or empty
  std::string installedFamily;            // the family name the installed fonts carry
  std::vector<std::string> installedPcf;  // bare names in installDirectory
  std::vector<std::string> installedOtb;  // one for each Unicode font
};

// True when the BDF font's header names the ISO 10646 registry.
bool IsUnicodeFont(const std::string& path);

// Makes every installed file of a run's fonts in `stage` (a private directory): the PCF of
// each font and an OTB of each Unicode font, all under the installed family name, and a
// fonts.dir. The fonts are worked on at once, one a thread. Returns the names made, PCF
// first, in the fonts' order. A `stop` asked for is looked at before each font (RunCancelled).
std::vector<std::string> MakeInstalledFonts(const RunFonts& fonts, const std::string& stage,
                                            const StopRequest* stop = nullptr);

// Makes what `request` asks of a run's fonts, in this order: PCF fonts and fonts.dir, the
// OTB, the TrueType fonts, the installation (which takes no TrueType font; it makes its
// own PCF and OTB fonts under the installed family name, one OTB for each size). The caller holds
// the output directory's lock (DirectoryLock): the private directories of the tools that a
// killed run left there are removed first. Raises ProcessError, IoError or InstallError at the
// first failure; what was made before it stays. A `stop` asked for raises RunCancelled at the
// next step or installed font; an installation stopped so leaves the earlier one as it was.
ReadyFonts MakeReady(const RunFonts& fonts, const ReadyRequest& request, const StopRequest* stop = nullptr);

}  // namespace tarvik
