// Installing ready fonts for the current user: into $XDG_DATA_HOME/fonts/tarvik/FAMILY/
// (by default ~/.local/share/fonts/tarvik/FAMILY/) the fonts for fontconfig, into
// $XDG_DATA_HOME/tarvik/x11-fonts/FAMILY/ the X server's, with a fontconfig rule that lets the
// family's bitmap fonts through where bitmap fonts are otherwise rejected, and fontconfig's
// cache brought up to date. A manifest in the directory records what was put in place, so
// that uninstalling removes exactly that.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/EngineError.h"

namespace tarvik {

// Installing or uninstalling cannot go on: a family name that cannot be used, no home
// directory, or nothing installed under the name.
// An install or uninstall refused or failed. what() says it in English; What() says what
// happened, and Family(), Path() and Other() what it concerns, for a front end to word.
class InstallError : public EngineError {
 public:
  enum class Kind {
    Other,
    FamilyTooLong,        // Family(): longer than a family name may be
    FamilyNotPlain,       // Family(): more than ASCII letters and digits
    UnderWay,             // another install or uninstall of Family() holds Path()
    DirectoryRemoved,     // the install directory Path() went while being locked
    KindredFamily,        // Family() would be one family with the installed Other()
    InTheWay,             // Path(), not installed by the program, stands at a name of the install
    NotAManifest,         // nothing of Family() is installed: Path() is not a manifest of ours
    NothingInstalled,     // nothing of Family() is installed: no manifest Path()
    JournalWithoutStage,  // the journal Path() tells of an interrupted install that cannot be undone
    NoDataDirectory,      // neither XDG_DATA_HOME nor HOME is set
    NoConfigDirectory,    // neither XDG_CONFIG_HOME nor HOME is set
    NotAFamilyFile,       // Path(): not a file name of the family's fonts
    NotPlanned,           // the fonts made for Path() are not the ones planned
    StyleNotInstalled,    // no fonts of Family() in the style Other() ("bold italic", "regular" ...)
  };
  explicit InstallError(const std::string& english, Kind kind = Kind::Other, std::string family = {},
                        std::string path = {}, std::string other = {})
      : EngineError(english),
        kind_(kind),
        family_(std::move(family)),
        path_(std::move(path)),
        other_(std::move(other)) {}
  Kind What() const { return kind_; }
  const std::string& Family() const { return family_; }
  const std::string& Path() const { return path_; }
  const std::string& Other() const { return other_; }

 private:
  Kind kind_;
  std::string family_, path_, other_;
};

struct Installation {
  std::string Directory;           // where the fonts for fontconfig are (absolute)
  std::string X11Directory;        // where the X server's are: the PCF fonts and fonts.dir
  std::string Rule;                // the fontconfig rule file (absolute)
  std::vector<std::string> Fonts;  // the font files installed (or removed), bare names in `Directory`
  std::vector<std::string> Kept;   // the installed font files left as they were
};

// One style of a family's fonts.
struct FontStyle {
  bool Bold = false;
  bool Italic = false;
};

// The family's install directory under the user's data directory. Raises InstallError for
// a family name other than ASCII letters and digits (it becomes a directory, a file name
// and XML text) or longer than 200 of them, and when neither XDG_DATA_HOME nor HOME gives
// an absolute directory.
std::string InstallDirectory(const std::string& family);

// The directory of the family's fonts for the X server (PCF and fonts.dir), outside the font
// directories fontconfig scans, so that making its cache reads none of them:
// $XDG_DATA_HOME/tarvik/x11-fonts/FAMILY. Raises InstallError as InstallDirectory does.
std::string X11FontDirectory(const std::string& family);

// The fontconfig rule file of a family: 75-tarvik-FAMILY.conf in the user's conf.d.
std::string FontconfigRulePath(const std::string& family);

// The rule's text: accepts the OpenType bitmap fonts of the installed family ("Tarvik
// FAMILY", "Tarvik FAMILY Wide") even where bitmap fonts are rejected, and keeps PCF fonts of
// the family (which are for the X server) out of fontconfig's sight, so that the family and a pixel size
// reach the font of that size with every character.
std::string FontconfigRule(const std::string& family);

// Makes the files of an installation in `stage` (a private directory), each synced to the
// disk (WriteWholeFile, CommitWorkingFile), and returns their bare names. They are renamed
// into place without being synced again.
using MakeInstallFiles = std::function<std::vector<std::string>(const std::string& stage)>;

// Copies the font files (bare names in `sourceDirectory`: PCF, OTB and TrueType fonts,
// each named as the BDF font it was made from: NAME12e.pcf.gz, NAME16uw.otb, NAME16ub.ttf)
// into the family's install directory, adding them to what earlier installs put there and
// replacing only the files at the same names (another style, width or size stays); writes
// fonts.dir there for every PCF font installed, the fontconfig rule and the manifest, and
// fontconfig's cache of the directory. All or nothing: every new file is made whole in a
// private directory first, and the switch-over either completes or puts the earlier
// installation back whole (a killed one is undone by the next install or uninstall). The
// directory is locked for the install: another install or uninstall of the family is refused
// (InstallError). Only names the family's files have are used, and a file at one of them (or
// at the rule's path, or the manifest's) that no earlier install made stops it before
// anything is written; so does an installed family that fontconfig would merge with this one
// (the same name in another case). Raises InstallError, IoError or ProcessError.
Installation InstallFonts(const std::string& family, const std::string& sourceDirectory,
                          const std::vector<std::string>& fontFiles);

// The same, with the files made by `make` in the private directory rather than copied:
// `planned` names them (fonts.dir aside) before anything is written, and `make` must make
// exactly those.
Installation InstallFonts(const std::string& family, const std::vector<std::string>& planned,
                          const MakeInstallFiles& make);

// Removes what InstallFonts put in place for the family (the manifest's entries that are
// names an install gives the family's files, and the rule at the family's own path), the
// directory when it is left empty, and the family's entries from fontconfig's cache; with a
// style, only that style's fonts (every width and size), fonts.dir and the manifest then
// rewritten for the rest. All or nothing, as an install is; a killed install's or
// uninstall's leftovers go first. Raises InstallError when nothing (of the style) is
// installed under the name, IoError or ProcessError. Returns what was removed.
Installation UninstallFonts(const std::string& family, std::optional<FontStyle> style = std::nullopt);

}  // namespace tarvik
