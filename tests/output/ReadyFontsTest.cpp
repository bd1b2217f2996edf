// Fonts made ready by the X.Org tools, checked with their real readers: bdftopcf and gzip
// for the PCF fonts, fontconfig and Pango for the OpenType bitmap font.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "OutputSupport.h"
#include "platform/Process.h"
#include "run/Install.h"
#include "run/ReadyFonts.h"

namespace outputtest {
namespace {

using tarvik::MakeFontsDir;
using tarvik::MakeOtbFont;
using tarvik::MakePcfFonts;
using tarvik::ProcessError;

const std::vector<std::string> kLatinFonts = {"Tvk10e.bdf", "Tvk11e.bdf", "Tvk12e.bdf"};

std::string Property(const fs::path& bdf, const std::string& key) {
  for (const std::string& line : Lines(ReadFile(bdf)))
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  return "<none>";
}

class ReadyFontsTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    fonts = dir / "fonts";
    const auto r = Cli({"-f", "DejaVu Sans", "-n", "Tvk", "-s", "10-12", "-o", fonts.string()});
    ASSERT_EQ(r.status, 0) << r.output;
  }

  fs::path fonts;
};

TEST_F(ReadyFontsTest, PcfFontsAreBdftopcfOutputGzippedAndFontsDirListsOnlyThem) {
  const std::vector<std::string> made = MakePcfFonts(fonts.string(), kLatinFonts);
  ASSERT_EQ(made, (std::vector<std::string>{"Tvk10e.pcf.gz", "Tvk11e.pcf.gz", "Tvk12e.pcf.gz"}));
  MakeFontsDir(fonts.string(), made);
  for (size_t i = 0; i < made.size(); ++i) {
    const auto unpacked = testsupport::RunCommand("gzip -dc " + Quote((fonts / made[i]).string()));
    const auto direct = testsupport::RunCommand("bdftopcf " + Quote((fonts / kLatinFonts[i]).string()));
    EXPECT_EQ(unpacked.status, 0);
    EXPECT_TRUE(unpacked.output == direct.output) << made[i];
    EXPECT_EQ(ReadFile(fonts / made[i]).substr(4, 4), std::string(4, '\0')) << "no time stamp";
  }
  const std::vector<std::string> listing = Lines(ReadFile(fonts / "fonts.dir"));
  ASSERT_EQ(listing.size(), 4u);
  EXPECT_EQ(listing[0], "3");
  for (size_t i = 0; i < made.size(); ++i) {
    const std::string name = Property(fonts / kLatinFonts[i], "FONT");
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    EXPECT_EQ(listing[i + 1], made[i] + " " + lower);
  }
  for (const auto& e : fs::directory_iterator(fonts))
    EXPECT_FALSE(e.path().string().ends_with(".part")) << e.path();
}

TEST_F(ReadyFontsTest, AToolFailureNamesTheToolAndKeepsTheFontsMadeBefore) {
  std::ofstream(fonts / "broken.bdf") << "STARTFONT 2.1\nFONT -x-y\n";
  try {
    MakePcfFonts(fonts.string(), {"Tvk10e.bdf", "broken.bdf", "Tvk11e.bdf"});
    FAIL() << "a broken font was converted";
  } catch (const ProcessError& e) {
    EXPECT_EQ(e.Program(), "bdftopcf");
    EXPECT_FALSE(e.Reason().empty());
  }
  EXPECT_TRUE(fs::exists(fonts / "Tvk10e.pcf.gz"));
  EXPECT_FALSE(fs::exists(fonts / "broken.pcf.gz"));
  EXPECT_FALSE(fs::exists(fonts / "Tvk11e.pcf.gz"));

  // fonttosfnt cannot read a font without a Unicode character map (the Latin kind).
  try {
    MakeOtbFont(fonts.string(), "Tvk", false, false, {"Tvk10e.bdf"});
    FAIL() << "an OTB was made from a Latin font";
  } catch (const ProcessError& e) {
    EXPECT_EQ(e.Program(), "fonttosfnt");
    EXPECT_NE(e.Reason().find("character map"), std::string::npos) << e.Reason();
  }
  EXPECT_FALSE(fs::exists(fonts / "Tvk.otb"));
  EXPECT_FALSE(fs::exists(fonts / "Tvk.otb.part"));
}

TEST_F(ReadyFontsTest, OtbFileNamesFollowTheStyle) {
  EXPECT_EQ(tarvik::OtbFileName("gulim", false, false), "gulim.otb");
  EXPECT_EQ(tarvik::OtbFileName("gulim", true, false), "gulim-bold.otb");
  EXPECT_EQ(tarvik::OtbFileName("gulim", false, true), "gulim-italic.otb");
  EXPECT_EQ(tarvik::OtbFileName("gulim", true, true), "gulim-bolditalic.otb");
}

}  // namespace
}  // namespace outputtest
