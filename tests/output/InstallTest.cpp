// Installing ready fonts for a user whose home is a scratch directory: fontconfig finds
// the family through the rule even though its configuration rejects bitmap fonts, and
// uninstalling leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "OutputSupport.h"
#include "platform/Process.h"
#include "platform/TextFile.h"
#include "run/Install.h"
#include "run/ReadyFonts.h"

namespace outputtest {
namespace {

using tarvik::InstallError;
using tarvik::InstallFonts;
using tarvik::UninstallFonts;

// Every file and directory under a directory, as paths relative to it.
std::vector<std::string> Tree(const fs::path& top) {
  std::vector<std::string> names;
  if (!fs::exists(top)) return names;
  for (const auto& e : fs::recursive_directory_iterator(top))
    names.push_back(fs::relative(e.path(), top).string());
  std::sort(names.begin(), names.end());
  return names;
}

class InstallTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    home = dir / "home";
    fs::create_directories(home);
    // Ready fonts to install, as an installation makes them: the PCF fonts of two Latin and two
    // stand-in Unicode fonts, and an OTB of each Unicode font.
    fonts = dir / "fonts";
    const auto r = Cli({"-f", "DejaVu Sans", "-n", "Tvkinst", "-s", "10-11", "-o", fonts.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* size : {"10", "11"}) {
      std::string text = ReadFile(fonts / ("Tvkinst" + std::string(size) + "e.bdf"));
      for (auto [from, to] : {std::pair<std::string, std::string>{"-iso8859-1\n", "-iso10646-1\n"},
                              {"\"iso8859\"", "\"iso10646\""}})
        text.replace(text.find(from), from.size(), to);
      std::ofstream(fonts / ("Tvkinst" + std::string(size) + "u.bdf")) << text;
    }
    ready =
        tarvik::MakeInstalledFonts({fonts.string(),
                                    "Tvkinst",
                                    false,
                                    false,
                                    {"Tvkinst10e.bdf", "Tvkinst11e.bdf", "Tvkinst10u.bdf", "Tvkinst11u.bdf"}},
                                   fonts.string());

    // From here on the user's home is the scratch one, and fontconfig sees only its fonts.
    env.Set("HOME", home.string());
    env.Set("XDG_DATA_HOME", (home / "data").string());
    env.Set("XDG_CONFIG_HOME", (home / "config").string());
    env.Set("XDG_CACHE_HOME", (home / "cache").string());
    env.Set("XDG_DATA_DIRS", (dir / "no-system-data").string());
    env.Set("FONTCONFIG_FILE", (dir / "fonts.conf").string());
    WriteFontconfigFile(dir / "fonts.conf");
  }

  std::string FcList(const std::string& family) {
    return testsupport::RunCommand("fc-list -f '%{family}|%{file}\\n' " + Quote(family)).output;
  }

  // Whether a cache file of fontconfig's names the file.
  bool CachedAnywhere(const std::string& name) {
    if (!fs::exists(home / "cache/fontconfig")) return false;
    for (const auto& e : fs::directory_iterator(home / "cache/fontconfig"))
      if (ReadFile(e.path()).find(name) != std::string::npos) return true;
    return false;
  }

  // The installed files of the family: the fonts for fontconfig and the X server's, apart.
  fs::path Dir() const { return home / "data/fonts/tarvik/Tvkinst"; }
  fs::path X11() const { return home / "data/tarvik/x11-fonts/Tvkinst"; }
  fs::path PathOf(const std::string& name) const {
    return (name == "fonts.dir" || name.find(".pcf.gz") != std::string::npos ? X11() : Dir()) / name;
  }
  std::vector<std::string> Installed() const {
    std::vector<std::string> names = Tree(Dir()), x11 = Tree(X11());
    names.insert(names.end(), x11.begin(), x11.end());
    std::sort(names.begin(), names.end());
    return names;
  }

  EnvironmentGuard env;
  fs::path home, fonts;
  std::vector<std::string> ready;
};

TEST_F(InstallTest, InstallPutsTheFontsWhereFontconfigFindsThemAndUninstallLeavesNothing) {
  ASSERT_EQ(FcList("Tarvik Tvkinst"), "");
  EXPECT_EQ(ready, (std::vector<std::string>{"Tvkinst10e.pcf.gz", "Tvkinst11e.pcf.gz", "Tvkinst10u.pcf.gz",
                                             "Tvkinst11u.pcf.gz", "Tvkinst10u.otb", "Tvkinst11u.otb",
                                             "Tvkinst10u.ttf", "Tvkinst11u.ttf"}));
  const tarvik::Installation done = InstallFonts("Tvkinst", fonts.string(), ready);
  const fs::path target = home / "data/fonts/tarvik/Tvkinst";
  EXPECT_EQ(done.Directory, target.string());
  EXPECT_EQ(done.Rule, (home / "config/fontconfig/conf.d/75-tarvik-Tvkinst.conf").string());
  EXPECT_EQ(done.Fonts, ready);
  EXPECT_EQ(Installed(),
            (std::vector<std::string>{".tarvik-installed", "Tvkinst10e.pcf.gz", "Tvkinst10u.otb",
                                      "Tvkinst10u.pcf.gz", "Tvkinst10u.ttf", "Tvkinst11e.pcf.gz",
                                      "Tvkinst11u.otb", "Tvkinst11u.pcf.gz", "Tvkinst11u.ttf", "fonts.dir"}));
  EXPECT_TRUE(ReadFile(target / "Tvkinst10u.otb") == ReadFile(fonts / "Tvkinst10u.otb"));
  // The X server's index names each PCF font by the installed family.
  const std::vector<std::string> listed = Lines(ReadFile(X11() / "fonts.dir"));
  ASSERT_EQ(listed.size(), 5u);
  for (size_t i = 1; i < listed.size(); ++i)
    EXPECT_NE(listed[i].find(" -ms windows-tarvik tvkinst-medium-r-normal--"), std::string::npos)
        << listed[i];
  EXPECT_EQ(ReadFile(done.Rule), tarvik::FontconfigRule("Tvkinst"));
  // fontconfig's cache of the directory is written (fc-cat reads only a valid one).
  const auto cached = testsupport::RunCommand("fc-cat " + Quote(target.string()));
  EXPECT_NE(cached.output.find("\"Tvkinst10u.otb\""), std::string::npos) << cached.output;
  EXPECT_TRUE(CachedAnywhere("Tvkinst10u.otb"));
  EXPECT_FALSE(CachedAnywhere("Tvkinst10e.pcf.gz")) << "fontconfig read the X server's fonts";

  // Through the user's conf.d and font directory alone: the OTB fonts, and none of the PCF
  // fonts (they are for the X server).
  std::vector<std::string> found = Lines(FcList("Tarvik Tvkinst"));
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"Tarvik Tvkinst|" + (target / "Tvkinst10u.otb").string(),
                                             "Tarvik Tvkinst|" + (target / "Tvkinst11u.otb").string()}));

  const tarvik::Installation removed = UninstallFonts("Tvkinst");
  EXPECT_EQ(removed.Fonts, ready);
  EXPECT_EQ(removed.Rule, done.Rule);
  EXPECT_EQ(Tree(home / "data"), (std::vector<std::string>{"fonts"}));  // and no tarvik/x11-fonts
  EXPECT_EQ(Tree(home / "config"), (std::vector<std::string>{"fontconfig", "fontconfig/conf.d"}));
  EXPECT_EQ(FcList("Tarvik Tvkinst"), "");
  EXPECT_FALSE(CachedAnywhere("Tvkinst10u.otb")) << "the directory's cache is gone";
  EXPECT_THROW(UninstallFonts("Tvkinst"), InstallError);
}

// An install adds to the family: another run's style, width or size stays, a file of the same
// name is replaced, and fonts.dir lists every PCF font installed. --uninstall with a style
// removes that style's fonts alone.
TEST_F(InstallTest, EachInstallAddsToTheFamilyAndReplacesOnlyWhatItMakes) {
  const fs::path target = home / "data/fonts/tarvik/Tvkinst";
  InstallFonts("Tvkinst", fonts.string(), {"Tvkinst10e.pcf.gz", "Tvkinst10u.otb"});
  for (const char* name : {"Tvkinst10eb.pcf.gz", "Tvkinst10ub.otb", "Tvkinst10uw.otb", "Tvkinst10uwbi.ttf"})
    fs::copy_file(
        fonts / (std::string(name).find("pcf") != std::string::npos ? "Tvkinst10e.pcf.gz" : "Tvkinst10u.otb"),
        fonts / name);
  std::ofstream(fonts / "Tvkinst10u.otb", std::ios::app) << "again";
  const tarvik::Installation again = InstallFonts(
      "Tvkinst", fonts.string(),
      {"Tvkinst10eb.pcf.gz", "Tvkinst10ub.otb", "Tvkinst10uw.otb", "Tvkinst10uwbi.ttf", "Tvkinst10u.otb"});
  EXPECT_EQ(again.Kept, std::vector<std::string>{"Tvkinst10e.pcf.gz"});
  EXPECT_EQ(Installed(), (std::vector<std::string>{".tarvik-installed", "Tvkinst10e.pcf.gz",
                                                   "Tvkinst10eb.pcf.gz", "Tvkinst10u.otb", "Tvkinst10ub.otb",
                                                   "Tvkinst10uw.otb", "Tvkinst10uwbi.ttf", "fonts.dir"}));
  EXPECT_TRUE(ReadFile(target / "Tvkinst10u.otb") == ReadFile(fonts / "Tvkinst10u.otb"));
  std::vector<std::string> listed = Lines(ReadFile(X11() / "fonts.dir"));
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0], "2");
  EXPECT_EQ(listed[1].substr(0, listed[1].find(' ')), "Tvkinst10e.pcf.gz");
  EXPECT_EQ(listed[2].substr(0, listed[2].find(' ')), "Tvkinst10eb.pcf.gz");

  const tarvik::Installation bold = UninstallFonts("Tvkinst", tarvik::FontStyle{true, false});
  EXPECT_EQ(bold.Fonts, (std::vector<std::string>{"Tvkinst10eb.pcf.gz", "Tvkinst10ub.otb"}));
  EXPECT_EQ(bold.Rule, "");
  EXPECT_EQ(Installed(), (std::vector<std::string>{".tarvik-installed", "Tvkinst10e.pcf.gz", "Tvkinst10u.otb",
                                                   "Tvkinst10uw.otb", "Tvkinst10uwbi.ttf", "fonts.dir"}));
  listed = Lines(ReadFile(X11() / "fonts.dir"));
  EXPECT_EQ(listed.size(), 2u);
  EXPECT_THROW(UninstallFonts("Tvkinst", tarvik::FontStyle{true, false}), InstallError);
  UninstallFonts("Tvkinst", tarvik::FontStyle{false, false});
  EXPECT_EQ(Installed(), (std::vector<std::string>{".tarvik-installed", "Tvkinst10uwbi.ttf"}));
  EXPECT_TRUE(fs::exists(home / "config/fontconfig/conf.d/75-tarvik-Tvkinst.conf"));
  UninstallFonts("Tvkinst", tarvik::FontStyle{true, true});  // the last style: all of it goes
  EXPECT_FALSE(fs::exists(target));
  EXPECT_FALSE(fs::exists(home / "config/fontconfig/conf.d/75-tarvik-Tvkinst.conf"));
}

// Uninstalling removes only what an installation can have put there, whatever the manifest says.
// The fonts of pixel sizes (NAME14pxe...) are the family's too: installed, and taken away
// again by the uninstall, which removes only the names an installation derives.
TEST_F(InstallTest, PixelSizeFontsAreInstalledAndUninstalled) {
  const fs::path pixels = dir / "pixels";
  const auto r = Cli({"-f", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "-n", "Tvkinst",
                      "--pixel-sizes", "14", "-o", pixels.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> made = tarvik::MakeInstalledFonts(
      {pixels.string(), "Tvkinst", false, false, {"Tvkinst14pxe.bdf"}}, pixels.string());
  ASSERT_EQ(made, (std::vector<std::string>{"Tvkinst14pxe.pcf.gz"}));
  InstallFonts("Tvkinst", pixels.string(), made);
  const fs::path target = home / "data/fonts/tarvik/Tvkinst";
  EXPECT_EQ(Tree(target), (std::vector<std::string>{".tarvik-installed"}));
  EXPECT_EQ(Tree(X11()), (std::vector<std::string>{"Tvkinst14pxe.pcf.gz", "fonts.dir"}));
  EXPECT_EQ(UninstallFonts("Tvkinst").Fonts, made);
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(InstallTest, UninstallRemovesNothingOutsideTheInstallation) {
  InstallFonts("Tvkinst", fonts.string(), ready);
  const fs::path target = home / "data/fonts/tarvik/Tvkinst";
  std::ofstream(home / "precious.txt") << "keep";
  std::ofstream(target / "mine.txt") << "a file the user put here";
  std::ofstream(target / "Other9e.pcf.gz") << "another family's font";
  std::ofstream(target / "Tvkinst.otb") << "the one OTB of all sizes an earlier version installed";
  fs::create_directories(home / "elsewhere");
  std::ofstream(home / "elsewhere/75-tarvik-Tvkinst.conf") << "keep";
  std::ofstream(target / ".tarvik-installed", std::ios::app)
      << "../../../../precious.txt\n"
      << (home / "precious.txt").string() << "\nrule " << (home / "precious.txt").string() << "\n"
      << "mine.txt\nOther9e.pcf.gz\nTvkinst.otb\nrule "
      << (home / "elsewhere/75-tarvik-Tvkinst.conf").string() << "\n";
  UninstallFonts("Tvkinst");
  EXPECT_TRUE(fs::exists(home / "precious.txt"));
  EXPECT_TRUE(fs::exists(home / "elsewhere/75-tarvik-Tvkinst.conf"));
  EXPECT_EQ(Installed(), (std::vector<std::string>{"Other9e.pcf.gz", "mine.txt"}));
  EXPECT_FALSE(fs::exists(home / "config/fontconfig/conf.d/75-tarvik-Tvkinst.conf"));
}

TEST_F(InstallTest, FamilyNamesThatCannotBeADirectoryOrXmlAreRefusedBeforeAnythingIsWritten) {
  for (const std::string family : {"", "../x", "a b", "a/b", "<x>", "a&b", "가나", ".", "x\ny"}) {
    EXPECT_THROW(InstallFonts(family, fonts.string(), ready), InstallError) << family;
    EXPECT_THROW(UninstallFonts(family), InstallError) << family;
  }
  EXPECT_THROW(InstallFonts("Tvkinst", fonts.string(), {"../Tvkinst10e.pcf.gz"}), InstallError);
  EXPECT_EQ(Tree(home / "data"), std::vector<std::string>{});
  EXPECT_EQ(Tree(home / "config"), std::vector<std::string>{});
}

TEST_F(InstallTest, WithoutAHomeThereIsNowhereToInstall) {
  env.Set("HOME", "");
  env.Set("XDG_DATA_HOME", "relative/data");  // a relative directory is ignored, as the rules say
  EXPECT_THROW(InstallFonts("Tvkinst", fonts.string(), ready), InstallError);
}

TEST_F(InstallTest, XdgDirectoriesDefaultToTheHome) {
  env.Set("XDG_DATA_HOME", "");
  env.Set("XDG_CONFIG_HOME", "");
  EXPECT_EQ(tarvik::InstallDirectory("Tvkinst"), (home / ".local/share/fonts/tarvik/Tvkinst").string());
  EXPECT_EQ(tarvik::FontconfigRulePath("Tvkinst"),
            (home / ".config/fontconfig/conf.d/75-tarvik-Tvkinst.conf").string());
}

// Every file of a re-install is made whole before the earlier installation is touched: a
// failure on the way (here an unreadable font; a full disk fails the same way) leaves the
// earlier installation exactly as it was, and no working file.
TEST_F(InstallTest, AReinstallThatFailsHalfwayKeepsTheEarlierInstallationWhole) {
  InstallFonts("Tvkinst", fonts.string(), ready);
  const fs::path target = home / "data/fonts/tarvik/Tvkinst";
  const std::vector<std::string> before = Installed();
  std::map<std::string, std::string> bytes;
  for (const std::string& name : before) bytes[name] = ReadFile(PathOf(name));
  const fs::path broken = dir / "broken";
  fs::create_directories(broken);
  for (const std::string& f : ready) fs::copy_file(fonts / f, broken / f);
  fs::remove(broken / ready.back());
  fs::create_directories(broken / ready.back());  // the last file cannot be read
  std::ofstream(broken / "Tvkinst10e.pcf.gz", std::ios::app) << "changed";
  EXPECT_THROW(InstallFonts("Tvkinst", broken.string(), ready), tarvik::IoError);
  EXPECT_EQ(Installed(), before);
  for (const std::string& name : before) EXPECT_TRUE(ReadFile(PathOf(name)) == bytes[name]) << name;
  // A font missing from the request's directory: nothing is installed, nothing is left.
  UninstallFonts("Tvkinst");
  EXPECT_THROW(InstallFonts("Tvkinst", fonts.string(), {"Tvkinst10e.pcf.gz", "Tvkinst12e.pcf.gz"}),
               tarvik::IoError);
  EXPECT_FALSE(fs::exists(target));
}

// Only files that an installation made are replaced or removed: a file of the user's at an
// install name, or at the rule's name, stops the install before anything is written.
TEST_F(InstallTest, AUsersFileAtAnInstallNameIsNeverReplaced) {
  const fs::path target = home / "data/fonts/tarvik/Tvkinst";
  const fs::path rule = home / "config/fontconfig/conf.d/75-tarvik-Tvkinst.conf";
  for (const fs::path& mine : {X11() / "Tvkinst10e.pcf.gz", X11() / "fonts.dir", rule}) {
    SCOPED_TRACE(mine.string());
    fs::create_directories(mine.parent_path());
    std::ofstream(mine) << "the user's own";
    try {
      InstallFonts("Tvkinst", fonts.string(), ready);
      ADD_FAILURE() << "installed over the user's file";
    } catch (const InstallError& e) {
      EXPECT_NE(std::string(e.what()).find("is in the way"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadFile(mine), "the user's own");
    EXPECT_THROW(UninstallFonts("Tvkinst"), InstallError);  // nothing of ours is there
    EXPECT_EQ(ReadFile(mine), "the user's own");
    fs::remove(mine);
  }
  EXPECT_FALSE(fs::exists(target / ".tarvik-installed"));
}

// One install or uninstall of a family at a time: another finds the directory locked and
// changes nothing.
TEST_F(InstallTest, AnInstallUnderWayLocksOutAnother) {
  InstallFonts("Tvkinst", fonts.string(), ready);
  const fs::path target = home / "data/fonts/tarvik/Tvkinst";
  const std::vector<std::string> before = Installed();
  {
    tarvik::DirectoryLock held(target.string());
    ASSERT_TRUE(held.Held());
    for (int uninstall = 0; uninstall < 2; ++uninstall) {
      try {
        if (uninstall)
          UninstallFonts("Tvkinst");
        else
          InstallFonts("Tvkinst", fonts.string(), {"Tvkinst11e.pcf.gz"});
        ADD_FAILURE() << "not locked out";
      } catch (const InstallError& e) {
        EXPECT_NE(std::string(e.what()).find("under way"), std::string::npos) << e.what();
      }
    }
    EXPECT_EQ(Installed(), before);
  }
  InstallFonts("Tvkinst", fonts.string(), {"Tvkinst11e.pcf.gz"});
  EXPECT_EQ(Installed(), before);

  // The family's directory a link to one elsewhere: an uninstall locks where it leads, as an
  // install does, and is refused while an install holds it.
  const fs::path elsewhere = home / "elsewhere";
  fs::rename(target, elsewhere);
  fs::create_directory_symlink(elsewhere, target);
  {
    tarvik::DirectoryLock held(elsewhere.string());
    ASSERT_TRUE(held.Held());
    EXPECT_THROW(UninstallFonts("Tvkinst"), InstallError);
    EXPECT_EQ(Installed(), before);
  }
  UninstallFonts("Tvkinst");
  EXPECT_EQ(Tree(elsewhere), std::vector<std::string>{});
}

// Links planted at every working name of an install are never written through.
TEST_F(InstallTest, PlantedLinksAtWorkingNamesAreNeverWrittenThrough) {
  const fs::path target = home / "data/fonts/tarvik/Tvkinst";
  const fs::path conf = home / "config/fontconfig/conf.d";
  fs::create_directories(target);
  fs::create_directories(X11());
  fs::create_directories(conf);
  std::ofstream(dir / "outside") << "untouched";
  const std::vector<fs::path> links = {
      X11() / "fonts.dir.part",          X11() / "fonts.dir",
      target / "Tvkinst10u.otb.part",    X11() / "Tvkinst10e.pcf.gz.part",
      target / ".tarvik-installed.part", conf / "75-tarvik-Tvkinst.conf.part"};
  for (const fs::path& link : links) fs::create_symlink(dir / "outside", link);
  // A link at an install name is not the user's file: the manifest of an earlier install lists it.
  std::ofstream(target / ".tarvik-installed") << "# Installed by Tarvik\nfonts.dir\n";
  InstallFonts("Tvkinst", fonts.string(), ready);
  EXPECT_EQ(ReadFile(dir / "outside"), "untouched");
  EXPECT_FALSE(fs::is_symlink(X11() / "fonts.dir"));
  EXPECT_EQ(Lines(ReadFile(X11() / "fonts.dir")).size(), 5u);
}

// The rule is XML that fontconfig reads whatever bytes the data directory's name holds (a
// control character, a byte that is not UTF-8): it names no path, the PCF fonts lying outside
// the directories fontconfig scans.
TEST_F(InstallTest, TheRuleIsWellFormedForEveryDataDirectoryName) {
  for (const std::string data : {"d&<>'\"ü", "d\x01x", "d\xe9x", "d\tx"}) {
    SCOPED_TRACE(data);
    env.Set("XDG_DATA_HOME", (home / data).string());
    const tarvik::Installation done = InstallFonts("Tvkinst", fonts.string(), ready);
    const std::string rule = ReadFile(done.Rule);
    EXPECT_EQ(rule.find(data), std::string::npos);
    const auto parsed = testsupport::RunCommand("xmllint --noout " + Quote(done.Rule) + " 2>&1");
    EXPECT_EQ(parsed.output, "");
    EXPECT_EQ(parsed.status, 0);
    const auto listed = testsupport::RunCommand("fc-list -f '%{file}\\n' 'Tarvik Tvkinst' 2>&1");
    EXPECT_EQ(listed.output.find("not well-formed"), std::string::npos) << listed.output;
    EXPECT_EQ(Lines(listed.output).size(), 2u) << listed.output;  // the OTB fonts, no PCF
    EXPECT_EQ(rule.find("<glob>"), std::string::npos) << "no path in the rule: the PCF fonts lie apart";
    UninstallFonts("Tvkinst");
  }
}

// The manifest is the program's own: a file of the user's at its name stops an install; the
// rule is named by its file name, so a home that moved keeps its installation.
TEST_F(InstallTest, TheManifestIsTheInstallsOwnAndOutlivesAMovedHome) {
  const fs::path target = home / "data/fonts/tarvik/Tvkinst";
  fs::create_directories(target);
  std::ofstream(target / ".tarvik-installed") << "my own notes\n";
  EXPECT_THROW(InstallFonts("Tvkinst", fonts.string(), ready), InstallError);
  EXPECT_THROW(UninstallFonts("Tvkinst"), InstallError);
  EXPECT_EQ(ReadFile(target / ".tarvik-installed"), "my own notes\n");
  fs::remove(target / ".tarvik-installed");

  InstallFonts("Tvkinst", fonts.string(), ready);
  const fs::path moved = dir / "moved";
  fs::rename(home, moved);
  env.Set("HOME", moved.string());
  env.Set("XDG_DATA_HOME", (moved / "data").string());
  env.Set("XDG_CONFIG_HOME", (moved / "config").string());
  InstallFonts("Tvkinst", fonts.string(), {"Tvkinst10e.pcf.gz"});
  UninstallFonts("Tvkinst");
  EXPECT_EQ(Tree(moved / "config"), (std::vector<std::string>{"fontconfig", "fontconfig/conf.d"}));
  EXPECT_FALSE(fs::exists(moved / "data/fonts/tarvik"));
}

// fontconfig takes "Tarvik Foo" and "Tarvik foo" (and "Tarvik FooWide", the wide fonts' family
// of Foo) for one family: an install that would merge with an installed one is refused.
TEST_F(InstallTest, FamiliesThatFontconfigWouldMergeAreRefused) {
  InstallFonts("Tvkinst", fonts.string(), {"Tvkinst10e.pcf.gz"});
  for (const std::string other : {"tvkinst", "TVKINST", "TvkinstWide"}) {
    std::vector<std::string> files;
    for (const char* f : {"10e.pcf.gz"}) {
      files.push_back(other + f);
      fs::copy_file(fonts / "Tvkinst10e.pcf.gz", fonts / files.back(), fs::copy_options::overwrite_existing);
    }
    try {
      InstallFonts(other, fonts.string(), files);
      ADD_FAILURE() << other << " installed";
    } catch (const InstallError& e) {
      EXPECT_NE(std::string(e.what()).find("one family"), std::string::npos) << e.what();
      EXPECT_EQ(e.What(), InstallError::Kind::KindredFamily);
      EXPECT_EQ(e.Family(), other);
    }
    EXPECT_FALSE(fs::exists(home / "data/fonts/tarvik" / other));
  }
}

// What a killed install or uninstall left is finished or removed by the next one: its journal
// undone, its private directories removed (by an uninstall too).
TEST_F(InstallTest, AKilledInstallsLeftoversGoWithTheNextInstallOrUninstall) {
  InstallFonts("Tvkinst", fonts.string(), ready);
  const fs::path target = home / "data/fonts/tarvik/Tvkinst";
  fs::create_directories(target / ".tarvik-work-AbCdEf/.tarvik-work-GhIjKl");
  std::ofstream(target / ".tarvik-work-AbCdEf/Tvkinst10e.pcf.gz") << "half";
  std::ofstream(target / ".tarvik-work-AbCdEf/.tarvik-work-GhIjKl/fonts.dir") << "half";
  UninstallFonts("Tvkinst");
  EXPECT_FALSE(fs::exists(target));

  // A switch-over killed after its first rename: the journal names the stage and what it touched.
  InstallFonts("Tvkinst", fonts.string(), {"Tvkinst10e.pcf.gz"});
  const std::string before = ReadFile(X11() / "Tvkinst10e.pcf.gz");
  const fs::path stage = target / ".tarvik-work-XyZxYz";
  fs::create_directories(stage);
  fs::create_hard_link(X11() / "Tvkinst10e.pcf.gz", stage / "earlier-Tvkinst10e.pcf.gz");
  fs::create_hard_link(target / ".tarvik-installed", stage / "earlier-.tarvik-installed");
  fs::remove(X11() / "Tvkinst10e.pcf.gz");
  fs::copy_file(fonts / "Tvkinst11e.pcf.gz", X11() / "Tvkinst10e.pcf.gz");
  fs::copy_file(fonts / "Tvkinst11u.otb", target / "Tvkinst11u.otb");
  const fs::path rule = home / "config/fontconfig/conf.d/75-tarvik-Tvkinst.conf";
  const std::string ruleBefore = ReadFile(rule);
  fs::copy_file(rule, stage / "earlier-rule");
  std::ofstream(rule) << "half a rule";
  std::ofstream(target / ".tarvik-journal")
      << "# under way\nstage .tarvik-work-XyZxYz\nfile Tvkinst10e.pcf.gz\nfile Tvkinst11u.otb\nfile "
         ".tarvik-installed\nrule\n";
  const std::vector<std::string> earlier = {".tarvik-installed", "Tvkinst10e.pcf.gz", "fonts.dir"};
  EXPECT_THROW(UninstallFonts("Tvkinst", tarvik::FontStyle{true, false}), InstallError);  // no bold fonts
  EXPECT_EQ(Installed(), earlier);
  EXPECT_TRUE(ReadFile(X11() / "Tvkinst10e.pcf.gz") == before);
  EXPECT_EQ(ReadFile(rule), ruleBefore);
  EXPECT_FALSE(fs::exists(stage));
}

}  // namespace
}  // namespace outputtest
