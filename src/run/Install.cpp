#include "run/Install.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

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
  if (!IsPlainFamily(family))
    throw InstallError("\"" + family +
                       "\" cannot be installed: a family name holds ASCII letters and digits only");
}

// A name the manifest may list: a file of the install directory itself, nothing else.
bool IsBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string RuleFileName(const std::string& family) { return "75-tarvik-" + family + ".conf"; }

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

// Reads a manifest, keeping only the entries that an installation of `family` can have
// written: bare names, and the family's own rule file.
Manifest ReadManifest(const std::string& path, const std::string& family) {
  std::istringstream text(ReadWholeFile(path));
  Manifest manifest;
  std::string line;
  while (std::getline(text, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind(kRuleKey, 0) == 0) {
      const fs::path rule = line.substr(sizeof kRuleKey - 1);
      if (rule.is_absolute() && rule.filename() == RuleFileName(family)) manifest.rule = rule.string();
    } else if (IsBareName(line) && line != kManifestName) {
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

bool EndsWith(const std::string& text, std::string_view ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// fc-cache for the nearest directory of the install directory that still exists, up to the
// user's font directory: it rescans that directory and drops the cache entries of the
// directories that are gone.
void RefreshFontCache(const std::string& installDirectory) {
  const fs::path top = fs::path(installDirectory).parent_path().parent_path();  // .../fonts
  std::error_code ec;
  for (fs::path path = installDirectory;; path = path.parent_path()) {
    if (fs::is_directory(path, ec)) {
      RunTool("fc-cache", {"-f", "--", path.string()});
      return;
    }
    if (path == top) return;
  }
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
  return "<?xml version=\"1.0\"?>\n"
         "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
         "<!-- Written by Tarvik when it installed the bitmap fonts of " +
         family +
         ";\n"
         "     removed when Tarvik uninstalls it. It lets this family's bitmap\n"
         "     fonts through even where a rule rejects bitmap fonts. -->\n"
         "<fontconfig>\n"
         "  <selectfont>\n"
         "    <acceptfont>\n"
         "      <pattern>\n"
         "        <patelt name=\"family\"><string>" +
         family +
         "</string></patelt>\n"
         "      </pattern>\n"
         "    </acceptfont>\n"
         "  </selectfont>\n"
         "</fontconfig>\n";
}

Installation InstallFonts(const std::string& family, const std::string& sourceDirectory,
                          const std::vector<std::string>& fontFiles) {
  Installation done;
  done.directory = InstallDirectory(family);
  done.rule = FontconfigRulePath(family);
  for (const std::string& f : fontFiles)
    if (!IsBareName(f) || f == kManifestName)
      throw InstallError("cannot install \"" + f + "\": not a font file name");

  MakeDirectories(done.directory);
  const std::string manifestPath = done.directory + "/" + kManifestName;
  Manifest earlier;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(manifestPath, ec))) earlier = ReadManifest(manifestPath, family);

  std::vector<std::string> pcf;
  Manifest manifest;
  manifest.files = fontFiles;
  for (const std::string& f : fontFiles)
    if (EndsWith(f, ".pcf.gz")) pcf.push_back(f);
  if (!pcf.empty()) manifest.files.push_back("fonts.dir");
  manifest.rule = done.rule;
  // Everything of both installations is listed until the earlier one's leftovers are gone,
  // so that an interrupted install can still be uninstalled whole.
  Manifest both = manifest;
  for (const std::string& f : earlier.files)
    if (std::find(both.files.begin(), both.files.end(), f) == both.files.end()) both.files.push_back(f);
  WriteWholeFile(manifestPath, ManifestText(family, both));
  for (const std::string& f : earlier.files)
    if (std::find(manifest.files.begin(), manifest.files.end(), f) == manifest.files.end())
      RemoveFileIfPresent(done.directory + "/" + f);
  WriteWholeFile(manifestPath, ManifestText(family, manifest));

  for (const std::string& f : fontFiles) {
    WriteWholeFile(done.directory + "/" + f, ReadWholeFile(JoinPath(sourceDirectory, f)));
    done.fonts.push_back(f);
  }
  if (!pcf.empty()) MakeFontsDir(done.directory, pcf);
  MakeDirectories(fs::path(done.rule).parent_path().string());
  WriteWholeFile(done.rule, FontconfigRule(family));
  RefreshFontCache(done.directory);
  return done;
}

Installation UninstallFonts(const std::string& family) {
  Installation removed;
  removed.directory = InstallDirectory(family);
  const std::string manifestPath = removed.directory + "/" + kManifestName;
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(manifestPath, ec)))
    throw InstallError("nothing is installed for \"" + family + "\" (no " + manifestPath + ")");
  const Manifest manifest = ReadManifest(manifestPath, family);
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
