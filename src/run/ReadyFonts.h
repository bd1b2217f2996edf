// Fonts made ready for their users from the finished BDF fonts of a run: PCF files with a
// fonts.dir for the X server (by the X.Org tools), and OpenType bitmap fonts (OTB, by the
// program's own writer, bdf/OpenTypeFont.h) for fontconfig, Pango, GTK and Qt, which read
// neither BDF nor PCF: one of all sizes per style in the output directory, one per size in an
// installation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bdf/BdfFont.h"

namespace tarvik {

class StopRequest;
struct FontFiles;
class ReadyAhead;

// Runs work(0) ... work(count - 1) for the fonts (bare names in `directory`) on as many threads
// as there are cores (the tools each one starts are processes of their own), the largest of
// the fonts first, so that no large one is left to run alone at the end. No item is begun
// after one fails; once the items begun have ended, the failure of the first item in order
// that failed is raised. A stop asked for (`stop`) begins no further item and raises
// RunCancelled.
void ForEachAtOnce(const std::string& directory, const std::vector<std::string>& fonts,
                   const std::function<void(size_t)>& work, const StopRequest* stop = nullptr);

// The OTB file of a family and style: NAME.otb, NAME-bold.otb, NAME-italic.otb or
// NAME-bolditalic.otb; of the wide cell fonts NAME-wide.otb, NAME-wide-bold.otb ...
std::string OtbFileName(const std::string& family, bool bold, bool italic, bool wide = false);

// The PCF file of a BDF font: NAME.pcf.gz for NAME.bdf.
std::string PcfFileName(const std::string& bdfName);

// The characters above U+FFFF of one BDF font, which its PCF cannot hold: bdftopcf leaves
// them out (and says so, one line each, exiting 0).
struct PcfLeftOut {
  std::string Bdf;              // bare name
  std::vector<char32_t> Chars;  // in the font's order
};

// Makes NAME.pcf.gz beside each BDF font (bare names in `directory`) with bdftopcf,
// compressed, each under a working name first so that an earlier PCF is only ever
// replaced by a complete one; the fonts are converted at once, one a thread. Returns the
// names made; what each PCF leaves out goes to `leftOut` when given. Raises ProcessError
// for a tool's failure or warning (any but the characters it leaves out) and IoError for a
// file (the first in the fonts' order); the fonts begun before it are made, no further one
// is begun. A stop asked for (`stop`) raises RunCancelled before the next font is begun.
std::vector<std::string> MakePcfFonts(const std::string& directory, const std::vector<std::string>& bdfNames,
                                      const StopRequest* stop = nullptr,
                                      std::vector<PcfLeftOut>* leftOut = nullptr);

// The characters a PCF leaves out, as a message names them: "U+1F600-U+1F64F, U+1F680".
std::string CharacterRanges(const std::vector<char32_t>& chars);

// Writes fonts.dir for the PCF fonts of `directory` with mkfontdir, and checks that it
// lists every one of `expected`. BDF and OTB files are left out of it, so that each font
// is listed once. No fonts.scale is made: every font here is a bitmap font.
void MakeFontsDir(const std::string& directory, const std::vector<std::string>& expected);

// The OTB of one Unicode font, as an installation holds them: NAME12u.otb for NAME12u.bdf.
std::string SizeOtbFileName(const std::string& bdfName);

// Makes one OTB of the Unicode BDF fonts of one family and style (all sizes, bare names in
// `directory`, all narrow or all wide): OtbFileName(family, ...), its family
// OpenTypeFamilyName(family, wide), the same as an installation's; returns its name. The OTB
// maps characters through Unicode: the Latin and KS X 1001 kinds are not taken.
// Pango spaces glyphs by the font's scalable advances only: each is chosen so that every
// size is spaced as its BDF font says, where one advance can serve every size (ChooseUnits).
// Raises EngineError for a font it cannot read or hold and IoError for a file; the OTB is
// then not written (an earlier one stays as it was).
std::string MakeOtbFont(const std::string& directory, const std::string& family, bool bold, bool italic,
                        const std::vector<std::string>& unicodeBdfNames);

// The family name of installed fonts: "Tarvik NAME". No outline face is called so, which
// lets a program that asks for it by name reach the bitmap fonts and never the outline
// face they were drawn from (whose name NAME usually is, give or take spaces and case,
// which fontconfig ignores).
std::string InstalledFamilyName(const std::string& name);

// The family name inside the OpenType fonts of the family NAME (OTB, in the output directory
// and installed alike): InstalledFamilyName(NAME), with " Wide" for the wide cell fonts, a
// family of their own beside the narrow one.
std::string OpenTypeFamilyName(const std::string& name, bool wide);

// A fontconfig rule (a <match> element, for the <fontconfig> of a rule file) that marks the
// OTB fonts of a cell font's family `otbFamily` monospaced when fontconfig scans them. The
// OTB says fixed pitch (post.isFixedPitch, PANOSE), but fontconfig judges by the advances
// alone, and a cell font's two-column characters make it "dual": Qt, and the pickers that
// list fixed-pitch fonts only, then pass it over. Only a font fontconfig calls dual is marked:
// a proportional font of the family stays as it is. The mark holds for the font lists (where
// Qt and the pickers read it) but not for a font a program opens: a second rule gives the
// matched font back its "dual", since Xft spaces every glyph of a "mono" font by the widest
// advance, and a terminal that asks Xft for each character's advance (rxvt-unicode) would then
// find every one-column glyph two columns wide and take it from another face.
std::string CellFontSpacingRule(const std::string& otbFamily);

// The family of the installed wide cell fonts (NAME12uw.bdf): "Tarvik NAME Wide" for the
// installed family "Tarvik NAME". A family of its own rather than a width of the family:
// terminals ask for a family and a size, never a width, and fontconfig would otherwise offer
// the narrow and the wide font of a size and style for one request.
std::string WideFamilyName(const std::string& installedFamily);

// The finished fonts of one run, as the run's front end knows them.
struct RunFonts {
  std::string Directory;  // the output directory (absolute)
  std::string Family;     // the output family name
  bool Bold = false;
  bool Italic = false;
  std::vector<std::string> Bdf;  // every joined font, bare names in `Directory`
};

// What to make of them.
struct ReadyRequest {
  bool Pcf = false;      // NAME.pcf.gz for every font, and fonts.dir
  bool Otb = false;      // one OTB from the Unicode fonts
  bool Install = false;  // both of the above, installed for the user
  bool Ttf = false;      // a pixel-outline TrueType font of each Unicode font
};

struct ReadyFonts {
  std::vector<std::string> Pcf;           // bare names in the output directory
  std::string Otb;                        // bare name, or empty when the run made no Unicode font
  std::vector<std::string> Ttf;           // bare names, one for each Unicode font
  std::string InstallDirectory;           // where they were installed, or empty
  std::string InstallX11Directory;        // where the installed PCF fonts and fonts.dir are
  std::string Rule;                       // the fontconfig rule written, or empty
  std::string InstalledFamily;            // the family name the installed fonts carry
  std::vector<std::string> InstalledPcf;  // bare names in installX11Directory
  std::vector<std::string> InstalledOtb;  // one for each Unicode font
  std::vector<std::string> InstalledTtf;  // one for each Unicode font
  std::vector<std::string> KeptFonts;     // earlier installed fonts this run left as they were
  std::vector<PcfLeftOut> LeftOutOfPcf;   // each font whose PCF leaves characters out, once
};

// True when the BDF font's header names the ISO 10646 registry.
bool IsUnicodeFont(const std::string& path);

// The installed family of one of a run's BDF fonts: "Tarvik NAME", or "Tarvik NAME Wide" for
// the wide cell font.
std::string InstalledFontFamily(const RunFonts& fonts, const std::string& bdfName);

// The installed TrueType font of a Unicode font: NAME16u.ttf for NAME16u.bdf.
std::string InstalledTrueTypeFileName(const std::string& bdfName);

// Makes every installed file of a run's fonts in `stage` (a private directory of the install
// directory): the PCF of each font, an OTB and a pixel-outline TrueType font of each Unicode
// font, all under the installed family name (InstalledFontFamily), and a fonts.dir. The fonts are worked on
// at once, one a thread. Returns the names made, PCF first, then OTB, then TrueType, in the fonts' order.
// `stop` and `leftOut` as for MakePcfFonts.
// What `ahead` made of a font is taken as it is.
std::vector<std::string> MakeInstalledFonts(const RunFonts& fonts, const std::string& stage,
                                            const StopRequest* stop = nullptr,
                                            std::vector<PcfLeftOut>* leftOut = nullptr,
                                            const ReadyAhead* ahead = nullptr);

// What making a run's fonts ready takes of each font, made as soon as the font is drawn, on
// the thread that drew it, while the run's other fonts are still being drawn: from the font
// in memory its TrueType font, the strike for the OTB of all sizes and the installation's
// OTB; from its whole working file (a font written whole) its PCF and the installation's PCF,
// by bdftopcf. What is held for the files is bounded (kHeldBytes): the fonts past it are
// left to MakeReady, which makes them of the finished files. Nothing is put where a user would see it:
// MakeReady writes what was made at its own steps, in its own order, and raises there what failed here, as if
// it had made it then. `fonts` names the directory, family and style; its `Bdf` is not looked at.
class ReadyAhead {
 public:
  ReadyAhead(RunFonts fonts, ReadyRequest request);

  // The sink of a run's fonts (GenerationRun::SetFontSink): on any thread, several at once.
  // A font handed on again (a size written anew) replaces what was made of it.
  void Take(const BdfFont& font, const FontFiles& files);

  // What was made of one font; a product not made is left to MakeReady.
  struct Made {
    bool Unicode = false;
    std::optional<std::string> Pcf;  // compressed, NAME.pcf.gz's bytes
    std::vector<char32_t> LeftOutOfPcf;
    std::exception_ptr PcfError;
    std::optional<BdfFont> Strike;   // a Unicode font, for the OTB of all sizes
    std::optional<std::string> Ttf;  // the TrueType font (TrueTypeFileName), of a Unicode font
    std::string TtfName;
    std::exception_ptr TtfError;
    // The installation's PCF (under the installed family) and, of a Unicode font, its OTB;
    // its TrueType font is `Ttf`.
    std::optional<std::string> InstalledPcf, InstalledOtb;
    std::vector<char32_t> InstalledLeftOut;
    std::exception_ptr InstallError;
  };
  // By the finished font's bare name; null for a font not handed on.
  const Made* Find(const std::string& bdf) const;

 private:
  // The bytes held for the files made ahead, at most about this many (a font's over).
  static constexpr size_t kHeldBytes = size_t{96} << 20;
  RunFonts fonts_;
  ReadyRequest request_;
  mutable std::mutex mutex_;
  std::map<std::string, Made> made_;
  size_t held_ = 0;
};

// The steps of MakeReady, in their order, as `stepBegun` hears them.
enum class ReadyStep { Pcf, Otb, TrueType, Install };

// Makes what `request` asks of a run's fonts, in this order: PCF fonts and fonts.dir, the
// OTB, the TrueType fonts, the installation (it makes its own PCF, OTB and TrueType fonts
// under the installed family name, one OTB and one TrueType font for each size). The caller holds
// the output directory's lock (DirectoryLock): the private directories of the tools that a
// killed run left there are removed first. Raises ProcessError, IoError or InstallError at the
// first failure; what was made before it stays. A stop asked for (`stop`) is looked at
// before each step and each font and raises RunCancelled there: every file is then whole,
// each as it was or wholly new, and an installation is left to its own switch-over.
// `stepBegun`, when given, hears each step as it begins. What `ahead` made of a font while the
// run drew it is taken as it is (it was made of the same font); the rest is made here.
ReadyFonts MakeReady(const RunFonts& fonts, const ReadyRequest& request, const StopRequest* stop = nullptr,
                     const std::function<void(ReadyStep)>& stepBegun = {}, const ReadyAhead* ahead = nullptr);

}  // namespace tarvik
