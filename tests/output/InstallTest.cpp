// Installing ready fonts for a user whose home is a scratch directory: fontconfig finds
// the family through the rule even though its configuration rejects bitmap fonts, and
// uninstalling leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>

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
    // Ready fonts to install: two PCF fonts and an OTB made from stand-in Unicode fonts.
    fonts = dir / "fonts";
    const auto r = Cli({"-f", "DejaVu Sans", "-n", "Tvkinst", "-s", "10-11", "-o", fonts.string()});
    ASSERT_EQ(r.status, 0) << r.output;
    ready = tarvik::MakePcfFonts(fonts.string(), {"Tvkinst10e.bdf", "Tvkinst11e.bdf"});
    for (const char* size : {"10", "11"}) {
      std::string text = ReadFile(fonts / ("Tvkinst" + std::string(size) + "e.bdf"));
      for (auto [from, to] : {std::pair<std::string, std::string>{"-iso8859-1\n", "-iso10646-1\n"},
                              {"\"iso8859\"", "\"iso10646\""}})
        text.replace(text.find(from), from.size(), to);
      std::ofstream(fonts / ("Tvkinst" + std::string(size) + "u.bdf")) << text;
    }
    ready.push_back(tarvik::MakeOtbFont(fonts.string(), "Tvkinst", false, false,
                                        {"Tvkinst10u.bdf", "Tvkinst11u.bdf"}, TARVIK_OTB_ADVANCES_PATH));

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

  EnvironmentGuard env;
  fs::path home, fonts;
  std::vector<std::string> ready;
};

TEST_F(InstallTest, InstallPutsTheFontsWhereFontconfigFindsThemAndUninstallLeavesNothing) {
  ASSERT_EQ(FcList("Tvkinst"), "");
  const tarvik::Installation done = InstallFonts("Tvkinst", fonts.string(), ready);
  const fs::path target = home / "data/fonts/tarvik/Tvkinst";
  EXPECT_EQ(done.directory, target.string());
  EXPECT_EQ(done.rule, (home / "config/fontconfig/conf.d/75-tarvik-Tvkinst.conf").string());
  EXPECT_EQ(done.fonts, ready);
  EXPECT_EQ(Tree(target), (std::vector<std::string>{".tarvik-installed", "Tvkinst.otb", "Tvkinst10e.pcf.gz",
                                                    "Tvkinst11e.pcf.gz", "fonts.dir"}));
  EXPECT_TRUE(ReadFile(target / "Tvkinst.otb") == ReadFile(fonts / "Tvkinst.otb"));
  EXPECT_EQ(Lines(ReadFile(target / "fonts.dir")).size(), 3u);
  EXPECT_EQ(ReadFile(done.rule), tarvik::FontconfigRule("Tvkinst"));

  // Through the user's conf.d and font directory alone: the PCF and the OTB fonts.
  std::vector<std::string> found = Lines(FcList("Tvkinst"));
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"Tvkinst|" + (target / "Tvkinst.otb").string(),
                                             "Tvkinst|" + (target / "Tvkinst10e.pcf.gz").string(),
                                             "Tvkinst|" + (target / "Tvkinst11e.pcf.gz").string()}));

  const tarvik::Installation removed = UninstallFonts("Tvkinst");
  EXPECT_EQ(removed.fonts, ready);
  EXPECT_EQ(removed.rule, done.rule);
  EXPECT_EQ(Tree(home / "data"), (std::vector<std::string>{"fonts"}));
  EXPECT_EQ(Tree(home / "config"), (std::vector<std::string>{"fontconfig", "fontconfig/conf.d"}));
  EXPECT_EQ(FcList("Tvkinst"), "");
  EXPECT_THROW(UninstallFonts("Tvkinst"), InstallError);
}

TEST_F(InstallTest, InstallingAgainReplacesTheEarlierInstallationWhole) {
  InstallFonts("Tvkinst", fonts.string(), ready);
  InstallFonts("Tvkinst", fonts.string(), {"Tvkinst11e.pcf.gz"});
  const fs::path target = home / "data/fonts/tarvik/Tvkinst";
  EXPECT_EQ(Tree(target), (std::vector<std::string>{".tarvik-installed", "Tvkinst11e.pcf.gz", "fonts.dir"}));
  UninstallFonts("Tvkinst");
  EXPECT_FALSE(fs::exists(target));
}

// Uninstalling removes only what an installation can have put there, whatever the manifest says.
TEST_F(InstallTest, UninstallRemovesNothingOutsideTheInstallation) {
  InstallFonts("Tvkinst", fonts.string(), ready);
  const fs::path target = home / "data/fonts/tarvik/Tvkinst";
  std::ofstream(home / "precious.txt") << "keep";
  std::ofstream(target / "mine.txt") << "a file the user put here";
  std::ofstream(target / ".tarvik-installed", std::ios::app)
      << "../../../../precious.txt\n"
      << (home / "precious.txt").string() << "\nrule " << (home / "precious.txt").string() << "\n";
  UninstallFonts("Tvkinst");
  EXPECT_TRUE(fs::exists(home / "precious.txt"));
  EXPECT_EQ(Tree(target), (std::vector<std::string>{"mine.txt"}));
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

TEST_F(InstallTest, AMissingFontFileIsAnIoErrorAndTheManifestStillCoversWhatWasPut) {
  EXPECT_THROW(InstallFonts("Tvkinst", fonts.string(), {"Tvkinst10e.pcf.gz", "absent.pcf.gz"}),
               tarvik::IoError);
  UninstallFonts("Tvkinst");
  EXPECT_FALSE(fs::exists(home / "data/fonts/tarvik/Tvkinst"));
}

}  // namespace
}  // namespace outputtest
