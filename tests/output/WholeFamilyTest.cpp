// A family installed by several runs, in a scratch home whose fontconfig also sees every system
// face and rejects bitmap fonts as Debian does: each run adds its style, width and size, and
// every one of them is what fontconfig lists and Pango draws: the installed bold, not the
// regular made bold.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "OutputSupport.h"

namespace outputtest {
namespace {

class WholeFamilyTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    WriteFontconfigFile(dir / "fonts.conf", {"/usr/share/fonts"});
    env = "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + Quote((dir / "home").string()) +
          " XDG_CACHE_HOME=" + Quote((dir / "cache").string()) +
          " XDG_DATA_DIRS=" + Quote((dir / "none").string()) +
          " FONTCONFIG_FILE=" + Quote((dir / "fonts.conf").string());
  }

  void Install(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--install", "-o", (dir / "out").string()});
    const auto r = Cli(all, env);
    ASSERT_EQ(r.status, 0) << r.output;
  }

  // family|weight|pixel size of every installed font, sorted ("-" for the TrueType fonts' size).
  std::vector<std::string> Listed(const std::string& family) {
    std::vector<std::string> lines = Lines(
        testsupport::RunCommand(env + " fc-list -f '%{family}|%{weight}|%{pixelsize:--}\\n' " + Quote(family))
            .output);
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  static std::string Pixels(const fs::path& bdf) {
    return std::to_string(tarvik::ReadBdfFont(bdf.string(), false).PixelSize);
  }

  // Pango's drawing of the text in `font`, matched with the BDF font's glyphs.
  std::string PangoMatches(const std::string& font, const fs::path& bdf, const std::u32string& text,
                           const std::string& utf8) {
    const fs::path png = dir / "drawn.png";
    const auto drawn = testsupport::RunCommand(env + " pango-view -q --margin=8 --font=" + Quote(font) +
                                               " --text=" + Quote(utf8) + " -o " + Quote(png.string()));
    if (drawn.status != 0) return drawn.output;
    std::vector<int> advances;
    return MatchGlyphsInOrder(CropToInk(ReadPngInk(png)), ReadBdfGlyphs(bdf), text, advances);
  }

  std::string env;
};

TEST_F(WholeFamilyTest, EveryStyleWidthAndSizeOfSeveralRunsIsInstalledAndDrawn) {
  Install({"-f", "NanumGothicCoding", "-s", "12"});
  Install({"-f", "NanumGothicCoding", "-s", "12", "-b"});
  Install({"-f", "NanumGothicCoding", "-s", "14", "--ambiguous", "wide"});
  Install({"-f", "NanumGothicCoding", "-s", "14", "--ambiguous", "wide", "-b"});
  Install({"-f", "Baekmuk Gulim", "--latin-face", "DejaVu Sans Mono", "-s", "12"});
  Install({"-f", "Baekmuk Gulim", "--latin-face", "DejaVu Sans Mono", "-s", "13", "-b"});
  const fs::path out = dir / "out";
  const std::string narrow = Pixels(out / "NanumGothicCoding12u.bdf"),
                    wide = Pixels(out / "NanumGothicCoding14uw.bdf");
  const std::string gulim = Pixels(out / "BaekmukGulim12u.bdf"),
                    gulimBold = Pixels(out / "BaekmukGulim13ub.bdf");
  ASSERT_NE(narrow, wide);

  // fontconfig's weights: 80 regular (100 for fonttosfnt's "medium"), 200 bold.
  auto regular = [](const std::string& line) {
    return line.find("|80|") != std::string::npos || line.find("|100|") != std::string::npos;
  };
  struct Expected {
    std::string family;
    std::vector<std::string> bitmaps;  // pixel sizes, regular then bold
  };
  for (const auto& [family, sizes] : std::vector<Expected>{{"Tarvik NanumGothicCoding", {narrow, narrow}},
                                                           {"Tarvik NanumGothicCoding Wide", {wide, wide}},
                                                           {"Tarvik BaekmukGulim", {gulim, gulimBold}}}) {
    SCOPED_TRACE(family);
    const std::vector<std::string> listed = Listed(family);
    ASSERT_EQ(listed.size(), 2u) << testing::PrintToString(listed);
    const size_t b = listed[0].find("|200|") != std::string::npos ? 0 : 1;
    EXPECT_EQ(listed[b], family + "|200|" + sizes[1]);
    EXPECT_TRUE(regular(listed[1 - b])) << listed[1 - b];
    EXPECT_EQ(listed[1 - b].substr(listed[1 - b].rfind('|') + 1), sizes[0]);
    // The pixel-outline TrueType fonts, a family of each size, never the bitmap family.
    for (size_t bold = 0; bold < 2; ++bold) {
      const std::vector<std::string> ttf = Listed(family + " " + sizes[bold] + "px Outline");
      EXPECT_TRUE(std::any_of(ttf.begin(), ttf.end(), [&](const std::string& l) {
        return (l.find("|200|") != std::string::npos) == bold;
      })) << testing::PrintToString(ttf);
    }
  }

  // The bold Pango draws is the installed bold font, pixel for pixel (a bold made from the
  // regular would not match it), and the wide family's is the wide font's.
  const std::u32string text = U"한글 ABC ─";
  const std::string utf8 = "한글 ABC ─";
  EXPECT_EQ(PangoMatches("Tarvik NanumGothicCoding Bold " + narrow + "px", out / "NanumGothicCoding12ub.bdf",
                         text, utf8),
            "");
  EXPECT_EQ(
      PangoMatches("Tarvik NanumGothicCoding " + narrow + "px", out / "NanumGothicCoding12u.bdf", text, utf8),
      "");
  EXPECT_EQ(PangoMatches("Tarvik NanumGothicCoding Wide Bold " + wide + "px",
                         out / "NanumGothicCoding14uwb.bdf", text, utf8),
            "");
  EXPECT_EQ(
      PangoMatches("Tarvik BaekmukGulim Bold " + gulimBold + "px", out / "BaekmukGulim13ub.bdf", text, utf8),
      "");
  const auto bold =
      testsupport::RunCommand(env + " fc-match -f '%{file}|%{embolden}' " +
                              Quote("Tarvik NanumGothicCoding:pixelsize=" + narrow + ":weight=bold"));
  EXPECT_EQ(bold.output.substr(bold.output.rfind('/') + 1), "NanumGothicCoding12ub.otb|");

  // One style goes, then all of it.
  ASSERT_EQ(Cli({"--uninstall", "NanumGothicCoding", "--style", "bold"}, env).status, 0);
  EXPECT_EQ(Listed("Tarvik NanumGothicCoding").size(), 1u);
  EXPECT_EQ(Listed("Tarvik NanumGothicCoding Wide").size(), 1u);
  EXPECT_EQ(Cli({"--uninstall", "NanumGothicCoding", "--style", "bold"}, env).status, 1);
  ASSERT_EQ(Cli({"--uninstall", "NanumGothicCoding"}, env).status, 0);
  ASSERT_EQ(Cli({"--uninstall", "BaekmukGulim"}, env).status, 0);
  EXPECT_FALSE(fs::exists(dir / "home/.local/share/fonts/tarvik"));
  EXPECT_FALSE(fs::exists(dir / "home/.local/share/tarvik"));  // the X server's fonts
  EXPECT_TRUE(fs::is_empty(dir / "home/.config/fontconfig/conf.d"));
}

}  // namespace
}  // namespace outputtest
