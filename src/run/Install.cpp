#include "run/Install.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "core/FileNames.h"
#include "platform/FontCache.h"
#include "platform/Process.h"
#include "platform/TextFile.h"
#include "platform/UserDirs.h"
#include "platform/WholeFile.h"
#include "run/ReadyFonts.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

constexpr char kManifestName[] = ".tarvik-installed";
constexpr char kJournalName[] = ".tarvik-journal";
constexpr char kManifestHeading[] =
    "# Installed by Tarvik: the files below, removed by tarvik-cli --uninstall ";
constexpr char kManifestMark[] = "# Installed by Tarvik";
constexpr char kJournalHeading[] =
    "# A Tarvik install or uninstall under way: undone by the next install or uninstall\n";
constexpr char kRuleKey[] = "rule ";
constexpr char kStageKey[] = "stage ";
constexpr char kFileKey[] = "file ";
// A staged copy of an installed file as it was before the switch-over: a hard link to it in
// the stage, named so that no installed name can be mistaken for one (those hold no '-'
// after letters, digits and dots).
constexpr char kEarlierPrefix[] = "earlier-";
constexpr char kEarlierRule[] = "earlier-rule";

bool IsPlainFamily(const std::string& family) {
  if (family.empty() || family.size() > 200) return false;
  for (const char c : family) {
    const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

void CheckFamily(const std::string& family) {
  if (family.size() > 200)
    throw InstallError("the family name is too long to install: " + std::to_string(family.size()) +
                           " characters, at most 200",
                       InstallError::Kind::FamilyTooLong, family);
  if (!IsPlainFamily(family))
    throw InstallError(
        "\"" + family + "\" cannot be installed: a family name holds ASCII letters and digits only",
        InstallError::Kind::FamilyNotPlain, family);
}

// A name the manifest may list: a file of the install directory itself, nothing else.
bool IsBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool EndsWith(const std::string& text, std::string_view ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string RuleFileName(const std::string& family) { return "75-tarvik-" + family + ".conf"; }

struct Manifest {
  std::vector<std::string> Files;  // bare names in the install directory
  bool Rule = false;               // the family's rule is the install's
};

// The manifest names the rule by its file name alone: it is always the family's rule in the
// user's own conf.d, wherever the home is now.
std::string ManifestText(const std::string& family, const Manifest& manifest) {
  std::string text = kManifestHeading + family + "\n";
  for (const std::string& f : manifest.Files) text += f + "\n";
  if (manifest.Rule) text += kRuleKey + RuleFileName(family) + "\n";
  return text;
}

// What the name of one of an installation's fonts says of it.
struct FontNameParts {
  bool Bold = false;
  bool Italic = false;
};

// The parts of a name an installation of `family` gives a font: the PCF, OTB or TrueType
// font of one BDF font (named as the BDF font is), or the one OTB of all sizes that earlier
// installations made of the narrow fonts. Nothing for any other name.
std::optional<FontNameParts> ParseFontName(const std::string& family, const std::string& name) {
  const std::optional<FontFileName> parsed = ParseFontFileName(family, name);
  if (!parsed) return std::nullopt;
  switch (parsed->File) {
    case FontFile::Pcf:
    case FontFile::SizeOtb:
    case FontFile::SizeTrueType: break;
    case FontFile::FamilyOtb:
      if (parsed->Wide) return std::nullopt;
      break;
    default: return std::nullopt;
  }
  return FontNameParts{parsed->Bold, parsed->Italic};
}

// True for a name an installation of `family` gives a file: fonts.dir or one of its fonts.
bool IsDerivedName(const std::string& family, const std::string& name) {
  return name == kFontsDirName || ParseFontName(family, name).has_value();
}

// Reads a manifest, keeping only the entries that an installation of `family` can have
// written: the names it derives for its files, and the family's own rule. Anything else is
// not the program's to remove. A rule written as an absolute path (by earlier versions, or
// under a home that has moved since) stands for the family's rule where it is now.
Manifest ReadManifest(const std::string& path, const std::string& family) {
  std::istringstream text(ReadWholeFile(path));
  Manifest manifest;
  std::string line;
  while (std::getline(text, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind(kRuleKey, 0) == 0) {
      const std::string rule = line.substr(sizeof kRuleKey - 1);
      manifest.Rule = manifest.Rule || fs::path(rule).filename().string() == RuleFileName(family);
    } else if (IsBareName(line) && IsDerivedName(family, line) &&
               std::find(manifest.Files.begin(), manifest.Files.end(), line) == manifest.Files.end()) {
      manifest.Files.push_back(line);
    }
  }
  return manifest;
}

void MakeDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) throw IoError(path, ec.message());
}

void RemoveDirectoryIfEmpty(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(path, ec)) && fs::is_empty(path, ec)) fs::remove(path, ec);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The files for the X server (the PCF fonts and their fonts.dir), which live apart.
bool IsX11File(const std::string& name) { return name == kFontsDirName || EndsWith(name, kPcfSuffix); }

// Where an installation's files are: its fonts for fontconfig, manifest, journal and stage in
// one directory, the X server's in another.
struct Places {
  std::string Fonts;
  std::string X11;
  std::string Of(const std::string& name) const { return (IsX11File(name) ? X11 : Fonts) + "/" + name; }
};

// The install directory, locked: one install or uninstall of a family at a time. Raises
// InstallError when another holds it. An uninstall may remove the directory while this
// waits to open it; it is then made anew.
std::unique_ptr<DirectoryLock> LockInstallDirectory(const std::string& family, const std::string& directory,
                                                    bool make) {
  for (int attempt = 0;; ++attempt) {
    if (make) MakeDirectories(directory);
    std::unique_ptr<DirectoryLock> lock;
    try {
      lock = std::make_unique<DirectoryLock>(directory);
    } catch (const IoError&) {
      if (attempt < 3 && make) continue;
      throw;
    }
    if (!lock->Held())
      throw InstallError("another install or uninstall of \"" + family + "\" is under way in " + directory +
                             "; nothing was changed",
                         InstallError::Kind::UnderWay, family, directory);
    struct stat mine {
    }, there{};
    if (fstat(lock->Descriptor(), &mine) == 0 && stat(directory.c_str(), &there) == 0 &&
        mine.st_dev == there.st_dev && mine.st_ino == there.st_ino)
      return lock;
    if (attempt >= 3 || !make)
      throw InstallError(directory + " was removed while being locked; nothing was changed",
                         InstallError::Kind::DirectoryRemoved, family, directory);
  }
}

// fontconfig's cache of the install directory and of the directories above it, up to the
// user's font directory, so that every program sees the change at once.
void RefreshFontCache(const std::string& installDirectory) {
  RefreshFontDirectoryCache(installDirectory,
                            fs::path(installDirectory).parent_path().parent_path().string());  // .../fonts
}

// fontconfig takes family names without regard to case (or spaces): "Tarvik Foo" and "Tarvik
// foo" would be one family made of two installs, and "Tarvik FooWide" the wide fonts of Foo.
// An install whose family another installed family would merge with is refused.
void CheckNoKindredFamily(const std::string& family, const std::string& directory) {
  auto folded = [](std::string name) {
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
  };
  const std::string mine = folded(family);
  std::error_code ec;
  for (auto it = fs::directory_iterator(fs::path(directory).parent_path(), ec);
       !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string other = it->path().filename().string();
    if (other == family || !IsPlainFamily(other) || !Exists(it->path().string() + "/" + kManifestName))
      continue;
    const std::string theirs = folded(other);
    if (mine == theirs || mine == theirs + "wide" || theirs == mine + "wide")
      throw InstallError("\"" + InstalledFamilyName(family) + "\" would be one family with the installed \"" +
                             InstalledFamilyName(other) +
                             "\" (fontconfig ignores case and spaces in family names): uninstall " + other +
                             " first or use its name; nothing was installed",
                         InstallError::Kind::KindredFamily, family, {}, other);
  }
}

std::string StyleWord(const FontStyle& style) {
  return style.Bold && style.Italic ? "bold italic"
         : style.Bold               ? "bold"
         : style.Italic             ? "italic"
                                    : "regular";
}

InstallError InTheWay(const std::string& path) {
  return InstallError(
      path + " is in the way: Tarvik did not install it, so it is left alone; nothing was installed",
      InstallError::Kind::InTheWay, {}, path);
}

// The earlier installation's manifest; a file at its name that is not one (the user's own)
// is in the way.
Manifest ReadEarlier(const std::string& family, const std::string& manifestPath, bool installing) {
  if (!Exists(manifestPath)) return {};
  if (ReadWholeFile(manifestPath).rfind(kManifestMark, 0) != 0) {
    if (installing) throw InTheWay(manifestPath);
    throw InstallError("nothing is installed for \"" + family + "\": " + manifestPath +
                           " is not a manifest of Tarvik's and stays as it is",
                       InstallError::Kind::NotAManifest, family, manifestPath);
  }
  return ReadManifest(manifestPath, family);
}

// The lines of a fonts.dir (the count aside) that name one of `files`.
std::vector<std::string> FontsDirLines(const std::string& path, const std::vector<std::string>& files) {
  std::vector<std::string> lines;
  if (!Exists(path)) return lines;
  std::istringstream text(ReadWholeFile(path));
  std::string line;
  std::getline(text, line);
  while (std::getline(text, line))
    if (Contains(files, line.substr(0, line.find(' ')))) lines.push_back(line);
  return lines;
}

std::string FontsDirText(const std::vector<std::string>& lines) {
  std::string text = std::to_string(lines.size()) + "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> PcfAmong(const std::vector<std::string>& files) {
  std::vector<std::string> pcf;
  for (const std::string& f : files)
    if (EndsWith(f, kPcfSuffix)) pcf.push_back(f);
  return pcf;
}

// The family's directories and the ones above them that hold only them, where left empty.
void RemoveDirectoriesIfEmpty(const Places& places) {
  RemoveDirectoryIfEmpty(places.Fonts);
  RemoveDirectoryIfEmpty(fs::path(places.Fonts).parent_path().string());  // .../fonts/tarvik
  RemoveDirectoryIfEmpty(places.X11);
  RemoveDirectoryIfEmpty(fs::path(places.X11).parent_path().string());                // .../tarvik/x11-fonts
  RemoveDirectoryIfEmpty(fs::path(places.X11).parent_path().parent_path().string());  // .../tarvik
}

// Installs of earlier versions kept the X server's files beside the others, where fontconfig
// read them when it made its cache: they go once the change is made (what is left the next
// install or uninstall removes).
void RemoveEarlierLayout(const std::string& directory, const std::vector<std::string>& files) {
  for (const std::string& f : files)
    if (IsX11File(f)) {
      std::error_code ec;
      fs::remove(directory + "/" + f, ec);
    }
}

// One install's or uninstall's change of the installed files, made all or nothing.
//
// Everything new (fonts, fonts.dir, manifest) is first made whole and synced in a private
// stage directory inside the install directory. Then the installed files the change
// replaces or removes get a second name in the stage (a hard link, "earlier-NAME"; the rule,
// which may lie on another file system, a synced copy), and a journal (.tarvik-journal,
// synced) names the stage and every file the change touches. Only then are the staged files
// renamed into place, the removed ones unlinked, the rule written or removed and fontconfig's
// cache brought up to date; removing the journal completes the change. A failure on the way
// puts back every touched file from its earlier name (or removes it where there was none)
// and the earlier rule, and removes the journal. A change that was killed leaves its journal
// and stage, and the next install or uninstall of the family (under the directory's lock)
// undoes it the same way before anything else; putting back is done with links from the
// stage, so it can itself be interrupted and done again.
enum class RuleChange { Keep, Write, Remove };
struct Change {
  std::vector<std::string> Puts;     // staged files renamed into the directory
  std::vector<std::string> Removes;  // installed files removed
  RuleChange Rule = RuleChange::Keep;
  std::string RuleText;
};

void Rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) throw IoError(to, ec.message());
}

// Makes `target` the file `earlier` is, leaving `earlier` where it is.
void PutBack(const std::string& earlier, const std::string& target) {
  const std::string working = target + kWorkingSuffix;
  RemoveFileIfPresent(working);
  std::error_code ec;
  fs::create_hard_link(earlier, working, ec);
  if (ec) throw IoError(target, ec.message());
  Rename(working, target);
  RemoveFileIfPresent(working);  // still there when both names were one file already
}

void RollBack(const Places& places, const std::string& rulePath, const std::string& stage,
              const std::vector<std::string>& touched, bool ruleTouched) {
  const std::string& directory = places.Fonts;
  for (const std::string& f : touched) {
    const std::string earlier = stage + "/" + kEarlierPrefix + f;
    if (Exists(earlier))
      PutBack(earlier, places.Of(f));
    else
      RemoveFileIfPresent(places.Of(f));
  }
  if (ruleTouched) {
    const std::string earlier = stage + "/" + kEarlierRule;
    if (Exists(earlier))
      WriteWholeFile(rulePath, ReadWholeFile(earlier));
    else
      RemoveFileIfPresent(rulePath);
  }
  try {
    RefreshFontCache(directory);
  } catch (const EngineError&) {
    // fontconfig scans a directory again when it is newer than its cache.
  }
  RemoveFileIfPresent(directory + "/" + kJournalName);
}

// Undoes a change that a killed install or uninstall left (see Change).
void UndoInterruptedChange(const std::string& family, const Places& places, const std::string& rulePath) {
  const std::string& directory = places.Fonts;
  const std::string journalPath = directory + "/" + kJournalName;
  if (!Exists(journalPath)) return;
  std::istringstream text(ReadWholeFile(journalPath));
  std::string line, stage;
  std::vector<std::string> touched;
  bool ruleTouched = false;
  while (std::getline(text, line)) {
    if (line.rfind(kStageKey, 0) == 0) {
      stage = line.substr(sizeof kStageKey - 1);
    } else if (line.rfind(kFileKey, 0) == 0) {
      const std::string f = line.substr(sizeof kFileKey - 1);
      if (IsBareName(f) && (f == kManifestName || IsDerivedName(family, f))) touched.push_back(f);
    } else if (line == "rule") {
      ruleTouched = true;
    }
  }
  const std::string stagePath = directory + "/" + stage;
  if (!IsBareName(stage) || stage.rfind(kPrivatePrefix, 0) != 0 ||
      !fs::is_directory(fs::symlink_status(stagePath)))
    throw InstallError(journalPath +
                           " tells of an interrupted install whose private directory is gone, so it "
                           "cannot be undone; remove the journal to keep the files as they are",
                       InstallError::Kind::JournalWithoutStage, family, journalPath);
  RollBack(places, rulePath, stagePath, touched, ruleTouched);
}

// Makes `change` (staged in `stage`) or, failing, puts everything back and raises the failure.
void SwitchOver(const Places& places, const std::string& rulePath, PrivateDirectory& stage,
                const Change& change, const std::function<void()>& cache) {
  const std::string& directory = places.Fonts;
  std::vector<std::string> touched = change.Puts;
  touched.insert(touched.end(), change.Removes.begin(), change.Removes.end());
  const bool ruleTouched = change.Rule != RuleChange::Keep;
  // The earlier files under second names: a failure here has changed nothing.
  for (const std::string& f : touched) {
    if (!Exists(places.Of(f))) continue;
    std::error_code ec;
    fs::create_hard_link(places.Of(f), stage.File(kEarlierPrefix + f), ec);
    if (ec) throw IoError(places.Of(f), ec.message());
  }
  if (ruleTouched && Exists(rulePath)) WriteWholeFile(stage.File(kEarlierRule), ReadWholeFile(rulePath));
  std::string journal =
      std::string(kJournalHeading) + kStageKey + fs::path(stage.Path()).filename().string() + "\n";
  for (const std::string& f : touched) journal += kFileKey + f + "\n";
  if (ruleTouched) journal += "rule\n";
  try {
    WriteWholeFile(directory + "/" + kJournalName, journal);
    if (std::any_of(change.Puts.begin(), change.Puts.end(), IsX11File)) MakeDirectories(places.X11);
    for (const std::string& f : change.Puts) CommitSyncedFile(stage.File(f), places.Of(f));
    for (const std::string& f : change.Removes) RemoveFileIfPresent(places.Of(f));
    if (change.Rule == RuleChange::Write) {
      MakeDirectories(fs::path(rulePath).parent_path().string());
      WriteWholeFile(rulePath, change.RuleText);
    } else if (change.Rule == RuleChange::Remove) {
      RemoveFileIfPresent(rulePath);
    }
    cache();
    RemoveFileIfPresent(directory + "/" + kJournalName);  // the change is made
  } catch (...) {
    try {
      RollBack(places, rulePath, stage.Path(), touched, ruleTouched);
    } catch (...) {
      stage.Keep();  // for the next install or uninstall to finish putting back
    }
    throw;
  }
}

}  // namespace

std::string InstallDirectory(const std::string& family) {
  CheckFamily(family);
  const std::string data = UserDataHome();
  if (data.empty())
    throw InstallError("no directory to install into: neither XDG_DATA_HOME nor HOME is set",
                       InstallError::Kind::NoDataDirectory, family);
  return data + "/fonts/tarvik/" + family;
}

std::string X11FontDirectory(const std::string& family) {
  return fs::path(InstallDirectory(family)).parent_path().parent_path().parent_path().string() +
         "/tarvik/x11-fonts/" + family;
}

std::string FontconfigRulePath(const std::string& family) {
  CheckFamily(family);
  const std::string config = UserConfigHome();
  if (config.empty())
    throw InstallError("no fontconfig directory: neither XDG_CONFIG_HOME nor HOME is set",
                       InstallError::Kind::NoConfigDirectory, family);
  return config + "/fontconfig/conf.d/" + RuleFileName(family);
}

std::string FontconfigRule(const std::string& family) {
  CheckFamily(family);  // letters and digits only: nothing in it needs escaping
  const std::string installed = InstalledFamilyName(family);
  const std::string wide = WideFamilyName(installed);
  auto pattern = [&](const std::string& name, const char* format) {
    return "      <pattern>\n"
           "        <patelt name=\"family\"><string>" +
           name +
           "</string></patelt>\n"
           "        <patelt name=\"fontformat\"><string>" +
           format +
           "</string></patelt>\n"
           "      </pattern>\n";
  };
  return "<?xml version=\"1.0\"?>\n"
         "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
         "<!-- Written by Tarvik when it installed the bitmap fonts of " +
         family +
         ";\n"
         "     removed when Tarvik uninstalls it. It lets the OpenType bitmap fonts of\n"
         "     \"" +
         installed + "\" and \"" + wide +
         "\" through even where a rule rejects bitmap\n"
         "     fonts, and keeps the family's PCF fonts, which are for the X server, out of\n"
         "     sight: the family and a pixel size then reach the font of that size with every\n"
         "     character, never the Latin or Hangul one; its cell fonts are marked\n"
         "     monospaced. -->\n"
         "<fontconfig>\n"
         "  <selectfont>\n"
         "    <acceptfont>\n" +
         pattern(installed, "TrueType") + pattern(wide, "TrueType") +
         "    </acceptfont>\n"
         "    <rejectfont>\n" +
         pattern(installed, "PCF") + pattern(wide, "PCF") +
         "    </rejectfont>\n"
         "  </selectfont>\n" +
         CellFontSpacingRule(installed) + CellFontSpacingRule(wide) + "</fontconfig>\n";
}

Installation InstallFonts(const std::string& family, const std::string& sourceDirectory,
                          const std::vector<std::string>& fontFiles) {
  return InstallFonts(family, fontFiles, [&](const std::string& stage) {
    std::vector<std::string> pcf;
    for (const std::string& f : fontFiles) {
      WriteWholeFile(JoinPath(stage, f), ReadWholeFile(JoinPath(sourceDirectory, f)));
      if (EndsWith(f, kPcfSuffix)) pcf.push_back(f);
    }
    if (!pcf.empty()) MakeFontsDir(stage, pcf);
    return fontFiles;
  });
}

Installation InstallFonts(const std::string& family, const std::vector<std::string>& fontFiles,
                          const MakeInstallFiles& make) {
  Installation done;
  done.Directory = InstallDirectory(family);
  done.X11Directory = X11FontDirectory(family);
  done.Rule = FontconfigRulePath(family);
  const Places places{done.Directory, done.X11Directory};
  for (const std::string& f : fontFiles)
    if (!IsBareName(f) || !ParseFontName(family, f))
      throw InstallError("cannot install \"" + f + "\": not a name of the family's fonts",
                         InstallError::Kind::NotAFamilyFile, family, f);
  CheckNoKindredFamily(family, done.Directory);

  const auto lock = LockInstallDirectory(family, done.Directory, true);
  const std::string manifestPath = done.Directory + "/" + kManifestName;
  Manifest earlier;
  std::vector<std::string> kept;  // the earlier installation's fonts that this one leaves as they are
  std::optional<PrivateDirectory> stage;
  try {
    UndoInterruptedChange(family, places, done.Rule);
    RemoveStalePrivateDirectories(done.Directory);  // of installs that were killed
    earlier = ReadEarlier(family, manifestPath, true);
    for (const std::string& f : earlier.Files)
      if (f != kFontsDirName && !Contains(fontFiles, f) && Exists(places.Of(f))) kept.push_back(f);
    // Only what an earlier install made is replaced: a file of the user's at one of the names
    // stays, and nothing is installed.
    std::vector<std::string> names = fontFiles;
    names.push_back(kFontsDirName);
    for (const std::string& f : names)
      if (Exists(places.Of(f)) && !Contains(earlier.Files, f)) throw InTheWay(places.Of(f));
    if (Exists(done.Rule) && !earlier.Rule) throw InTheWay(done.Rule);

    stage.emplace(done.Directory);
    std::vector<std::string> made = make(stage->Path()), wanted = fontFiles;
    std::sort(made.begin(), made.end());
    std::sort(wanted.begin(), wanted.end());
    if (made != wanted)
      throw InstallError("the fonts made for " + done.Directory + " are not the ones planned",
                         InstallError::Kind::NotPlanned, family, done.Directory);
  } catch (...) {
    stage.reset();
    RemoveDirectoriesIfEmpty(places);
    throw;
  }

  // What the installation holds afterwards: this run's fonts, and the earlier ones it does not
  // make again (other styles, widths and sizes).
  Manifest manifest;
  manifest.Files = fontFiles;
  manifest.Files.insert(manifest.Files.end(), kept.begin(), kept.end());
  manifest.Rule = true;
  Change change;
  change.Puts = fontFiles;
  const std::vector<std::string> newPcf = PcfAmong(fontFiles), keptPcf = PcfAmong(kept);
  if (!newPcf.empty() || !keptPcf.empty()) {
    std::vector<std::string> listing = FontsDirLines(places.Of(kFontsDirName), keptPcf);
    for (const std::string& line : FontsDirLines(stage->File(kFontsDirName), newPcf)) listing.push_back(line);
    WriteWholeFile(stage->File(kFontsDirName), FontsDirText(listing));
    manifest.Files.push_back(kFontsDirName);
    change.Puts.push_back(kFontsDirName);
  } else if (Contains(earlier.Files, kFontsDirName)) {
    change.Removes.push_back(kFontsDirName);
  }
  WriteWholeFile(stage->File(kManifestName), ManifestText(family, manifest));
  change.Puts.push_back(kManifestName);
  change.Rule = RuleChange::Write;
  change.RuleText = FontconfigRule(family);
  try {
    SwitchOver(places, done.Rule, *stage, change, [&] { RefreshFontCache(done.Directory); });
  } catch (...) {
    // Put back as it was: a first install leaves no directory behind either.
    stage.reset();
    RemoveDirectoriesIfEmpty(places);
    throw;
  }
  stage.reset();
  RemoveStalePrivateDirectories(done.Directory);  // the stage, where removing it failed
  RemoveEarlierLayout(done.Directory, earlier.Files);
  done.Fonts = fontFiles;
  done.Kept = kept;
  return done;
}

Installation UninstallFonts(const std::string& family, std::optional<FontStyle> style) {
  Installation removed;
  removed.Directory = InstallDirectory(family);
  removed.X11Directory = X11FontDirectory(family);
  const Places places{removed.Directory, removed.X11Directory};
  const std::string rulePath = FontconfigRulePath(family);
  const std::string manifestPath = removed.Directory + "/" + kManifestName;
  auto nothing = [&] {
    return InstallError("nothing is installed for \"" + family + "\" (no " + manifestPath + ")",
                        InstallError::Kind::NothingInstalled, family, manifestPath);
  };
  std::error_code ec;
  // Locked through a link too: an install of the family locks the directory the link leads to.
  if (!fs::is_directory(fs::status(removed.Directory, ec))) throw nothing();
  const auto lock = LockInstallDirectory(family, removed.Directory, false);
  UndoInterruptedChange(family, places, rulePath);
  RemoveStalePrivateDirectories(removed.Directory);  // of installs and uninstalls that were killed
  if (!fs::is_regular_file(fs::symlink_status(manifestPath, ec))) {
    RemoveDirectoryIfEmpty(removed.Directory);
    throw nothing();
  }
  const Manifest manifest = ReadEarlier(family, manifestPath, false);

  std::vector<std::string> gone, left;  // font files
  for (const std::string& f : manifest.Files) {
    if (f == kFontsDirName) continue;
    const std::optional<FontNameParts> parts = ParseFontName(family, f);
    const bool chosen = !style || (parts && parts->Bold == style->Bold && parts->Italic == style->Italic);
    (chosen ? gone : left).push_back(f);
  }
  if (style && gone.empty())
    throw InstallError(
        "no " + StyleWord(*style) + " fonts of \"" + family + "\" are installed; nothing was removed",
        InstallError::Kind::StyleNotInstalled, family, {}, StyleWord(*style));
  std::optional<PrivateDirectory> stage;
  stage.emplace(removed.Directory);
  Change change;
  change.Removes = gone;
  if (left.empty()) {
    if (Contains(manifest.Files, kFontsDirName)) change.Removes.push_back(kFontsDirName);
    change.Removes.push_back(kManifestName);
    if (manifest.Rule) change.Rule = RuleChange::Remove;
    SwitchOver(places, rulePath, *stage, change, [&] { ForgetFontDirectoryCache(removed.Directory); });
  } else {
    Manifest rest;
    rest.Files = left;
    rest.Rule = manifest.Rule;
    const std::vector<std::string> pcf = PcfAmong(left);
    if (!pcf.empty()) {
      WriteWholeFile(stage->File(kFontsDirName), FontsDirText(FontsDirLines(places.Of(kFontsDirName), pcf)));
      rest.Files.push_back(kFontsDirName);
      change.Puts.push_back(kFontsDirName);
    } else if (Contains(manifest.Files, kFontsDirName)) {
      change.Removes.push_back(kFontsDirName);
    }
    WriteWholeFile(stage->File(kManifestName), ManifestText(family, rest));
    change.Puts.push_back(kManifestName);
    SwitchOver(places, rulePath, *stage, change, [&] { RefreshFontCache(removed.Directory); });
  }
  for (const std::string& f : gone) removed.Fonts.push_back(f);
  removed.Kept = left;
  if (change.Rule == RuleChange::Remove) removed.Rule = rulePath;
  stage.reset();
  RemoveEarlierLayout(removed.Directory, manifest.Files);
  if (left.empty()) {
    RemoveStalePrivateDirectories(removed.Directory);  // the stage, where removing it failed
    RemoveDirectoriesIfEmpty(places);
    RefreshFontCache(removed.Directory);
  }
  return removed;
}

}  // namespace tarvik
