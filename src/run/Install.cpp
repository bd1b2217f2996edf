#include "run/Install.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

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
constexpr char kManifestHeading[] =
    "# Installed by Tarvik: the files below, removed by tarvik-cli --uninstall ";
constexpr char kRuleKey[] = "rule ";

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
                       " characters, at most 200");
  if (!IsPlainFamily(family))
    throw InstallError("\"" + family +
                       "\" cannot be installed: a family name holds ASCII letters and digits only");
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

std::string XmlEscaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

struct Manifest {
  std::vector<std::string> files;  // bare names in the install directory
  std::string rule;                // absolute path of the rule file, or empty
};

std::string ManifestText(const std::string& family, const Manifest& manifest) {
  std::string text = kManifestHeading + family + "\n";
  for (const std::string& f : manifest.files) text += f + "\n";
  if (!manifest.rule.empty()) text += kRuleKey + manifest.rule + "\n";
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True for a name an installation of `family` gives a file: fonts.dir, the PCF or OTB of one
// of its fonts (FAMILY, the size, the kind and the style's letters), or the one OTB of all
// sizes that earlier installations made.
bool IsDerivedName(const std::string& family, const std::string& name) {
  if (name == "fonts.dir") return true;
  for (const bool bold : {false, true})
    for (const bool italic : {false, true})
      if (name == OtbFileName(family, bold, italic)) return true;
  const std::string_view ending = EndsWith(name, ".pcf.gz") ? ".pcf.gz"
                                  : EndsWith(name, ".otb")  ? ".otb"
                                                            : "";
  if (name.rfind(family, 0) != 0 || ending.empty()) return false;
  const std::string rest = name.substr(family.size(), name.size() - family.size() - ending.size());
  size_t at = 0;
  while (at < rest.size() && IsDigit(rest[at])) ++at;
  if (at == 0 || at > 2 || at == rest.size()) return false;
  if (rest.compare(at, 2, "px") == 0) at += 2;  // a pixel size's font
  if (at == rest.size()) return false;
  const std::string letters = rest.substr(at);
  return letters.size() <= 3 && (letters[0] == 'e' || letters[0] == 'h' || letters[0] == 'u') &&
         (letters.size() < 2 || letters.substr(1) == "b" || letters.substr(1) == "i" ||
          letters.substr(1) == "bi");
}

// Reads a manifest, keeping only the entries that an installation of `family` can have
// written: the names it derives for its files, and the family's own rule file where this
// user's configuration puts it. Anything else is not the program's to remove.
Manifest ReadManifest(const std::string& path, const std::string& family) {
  std::istringstream text(ReadWholeFile(path));
  Manifest manifest;
  std::string line;
  while (std::getline(text, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind(kRuleKey, 0) == 0) {
      const std::string rule = line.substr(sizeof kRuleKey - 1);
      if (rule == FontconfigRulePath(family)) manifest.rule = rule;
    } else if (IsBareName(line) && IsDerivedName(family, line)) {
      manifest.files.push_back(line);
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
                         "; nothing was changed");
    struct stat mine {
    }, there{};
    if (fstat(lock->Descriptor(), &mine) == 0 && stat(directory.c_str(), &there) == 0 &&
        mine.st_dev == there.st_dev && mine.st_ino == there.st_ino)
      return lock;
    if (attempt >= 3 || !make)
      throw InstallError(directory + " was removed while being locked; nothing was changed");
  }
}

// fontconfig's cache of the install directory and of the directories above it, up to the
// user's font directory, so that every program sees the change at once.
void RefreshFontCache(const std::string& installDirectory) {
  RefreshFontDirectoryCache(installDirectory,
                            fs::path(installDirectory).parent_path().parent_path().string());  // .../fonts
}

}  // namespace

std::string InstallDirectory(const std::string& family) {
  CheckFamily(family);
  const std::string data = UserDataHome();
  if (data.empty()) throw InstallError("no directory to install into: neither XDG_DATA_HOME nor HOME is set");
  return data + "/fonts/tarvik/" + family;
}

std::string FontconfigRulePath(const std::string& family) {
  CheckFamily(family);
  const std::string config = UserConfigHome();
  if (config.empty()) throw InstallError("no fontconfig directory: neither XDG_CONFIG_HOME nor HOME is set");
  return config + "/fontconfig/conf.d/" + RuleFileName(family);
}

std::string FontconfigRule(const std::string& family) {
  CheckFamily(family);  // letters and digits only: nothing in it needs escaping
  const std::string installed = InstalledFamilyName(family);
  // The PCF fonts of the install directory, by name: fontconfig then does not even read them
  // when it makes its cache. Only where the directory's name holds none of the glob's
  // wildcards; the pattern below hides them in any case.
  const std::string directory = InstallDirectory(family);
  const std::string glob = directory.find_first_of("*?") == std::string::npos
                               ? "      <glob>" + XmlEscaped(directory) + "/*.pcf.gz</glob>\n"
                               : "";
  auto pattern = [&](const char* format) {
    return "      <pattern>\n"
           "        <patelt name=\"family\"><string>" +
           installed +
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
         installed +
         "\" through even where a rule rejects bitmap fonts, and keeps\n"
         "     the family's PCF fonts, which are for the X server, out of sight: the\n"
         "     family and a pixel size then reach the font of that size with every\n"
         "     character, never the Latin or Hangul one. -->\n"
         "<fontconfig>\n"
         "  <selectfont>\n"
         "    <acceptfont>\n" +
         pattern("TrueType") +
         "    </acceptfont>\n"
         "    <rejectfont>\n" +
         glob + pattern("PCF") +
         "    </rejectfont>\n"
         "  </selectfont>\n"
         "</fontconfig>\n";
}

Installation InstallFonts(const std::string& family, const std::string& sourceDirectory,
                          const std::vector<std::string>& fontFiles) {
  return InstallFonts(family, fontFiles, [&](const std::string& stage) {
    std::vector<std::string> pcf;
    for (const std::string& f : fontFiles) {
      WriteWholeFile(JoinPath(stage, f), ReadWholeFile(JoinPath(sourceDirectory, f)));
      if (EndsWith(f, ".pcf.gz")) pcf.push_back(f);
    }
    if (!pcf.empty()) MakeFontsDir(stage, pcf);
    return fontFiles;
  });
}

Installation InstallFonts(const std::string& family, const std::vector<std::string>& fontFiles,
                          const MakeInstallFiles& make) {
  Installation done;
  done.directory = InstallDirectory(family);
  done.rule = FontconfigRulePath(family);
  for (const std::string& f : fontFiles)
    if (!IsBareName(f) || f == kManifestName)
      throw InstallError("cannot install \"" + f + "\": not a font file name");

  const auto lock = LockInstallDirectory(family, done.directory, true);
  RemoveStalePrivateDirectories(done.directory);  // of installs that were killed
  const std::string manifestPath = done.directory + "/" + kManifestName;
  Manifest earlier;
  if (Exists(manifestPath)) earlier = ReadManifest(manifestPath, family);

  std::vector<std::string> pcf;
  Manifest manifest;
  manifest.files = fontFiles;
  for (const std::string& f : fontFiles)
    if (EndsWith(f, ".pcf.gz")) pcf.push_back(f);
  if (!pcf.empty()) manifest.files.push_back("fonts.dir");
  manifest.rule = done.rule;
  // Nothing of the earlier installation is touched until every new file is whole; a failure
  // before that leaves it as it was (and no directory where there was none).
  std::optional<PrivateDirectory> stage;
  try {
    // Only what an earlier install made is replaced: a file of the user's at one of the names
    // stays, and nothing is installed.
    auto inTheWay = [&](const std::string& path) {
      return InstallError(
          path + " is in the way: Tarvik did not install it, so it is left alone; nothing was installed");
    };
    for (const std::string& f : manifest.files) {
      if (!IsDerivedName(family, f))
        throw InstallError("cannot install \"" + f + "\": not a name of the family's fonts");
      if (Exists(done.directory + "/" + f) &&
          std::find(earlier.files.begin(), earlier.files.end(), f) == earlier.files.end())
        throw inTheWay(done.directory + "/" + f);
    }
    if (Exists(done.rule) && earlier.rule != done.rule) throw inTheWay(done.rule);

    // Every new file is made whole in a directory of its own first; an earlier installation is
    // touched only once they all are (on a full disk it stays as it was).
    stage.emplace(done.directory);
    std::vector<std::string> made = make(stage->Path()), wanted = fontFiles;
    std::sort(made.begin(), made.end());
    std::sort(wanted.begin(), wanted.end());
    if (made != wanted)
      throw InstallError("the fonts made for " + done.directory + " are not the ones planned");
  } catch (...) {
    stage.reset();
    RemoveDirectoryIfEmpty(done.directory);
    throw;
  }

  // Everything of both installations is listed until the earlier one's leftovers are gone,
  // so that an interrupted install can still be uninstalled whole.
  Manifest both = manifest;
  for (const std::string& f : earlier.files)
    if (std::find(both.files.begin(), both.files.end(), f) == both.files.end()) both.files.push_back(f);
  WriteWholeFile(manifestPath, ManifestText(family, both));
  // The stage's files were synced as they were made (on the worker threads): each is only
  // renamed into place.
  for (const std::string& f : manifest.files) CommitSyncedFile(stage->File(f), done.directory + "/" + f);
  done.fonts = fontFiles;
  for (const std::string& f : earlier.files)
    if (std::find(manifest.files.begin(), manifest.files.end(), f) == manifest.files.end())
      RemoveFileIfPresent(done.directory + "/" + f);
  MakeDirectories(fs::path(done.rule).parent_path().string());
  WriteWholeFile(done.rule, FontconfigRule(family));
  WriteWholeFile(manifestPath, ManifestText(family, manifest));
  RefreshFontCache(done.directory);
  return done;
}

Installation UninstallFonts(const std::string& family) {
  Installation removed;
  removed.directory = InstallDirectory(family);
  const std::string manifestPath = removed.directory + "/" + kManifestName;
  std::error_code ec;
  std::unique_ptr<DirectoryLock> lock;
  if (fs::is_directory(fs::symlink_status(removed.directory, ec)))
    lock = LockInstallDirectory(family, removed.directory, false);
  if (!fs::is_regular_file(fs::symlink_status(manifestPath, ec)))
    throw InstallError("nothing is installed for \"" + family + "\" (no " + manifestPath + ")");
  const Manifest manifest = ReadManifest(manifestPath, family);
  ForgetFontDirectoryCache(removed.directory);
  for (const std::string& f : manifest.files) {
    RemoveFileIfPresent(removed.directory + "/" + f);
    if (f != "fonts.dir") removed.fonts.push_back(f);
  }
  if (!manifest.rule.empty()) {
    RemoveFileIfPresent(manifest.rule);
    removed.rule = manifest.rule;
  }
  RemoveFileIfPresent(manifestPath);
  RemoveDirectoryIfEmpty(removed.directory);
  RemoveDirectoryIfEmpty(fs::path(removed.directory).parent_path().string());  // .../fonts/tarvik
  RefreshFontCache(removed.directory);
  return removed;
}

}  // namespace tarvik
