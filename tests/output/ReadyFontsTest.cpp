// Fonts made ready by the X.Org tools, checked with their real readers: bdftopcf and gzip
// for the PCF fonts, fontconfig and Pango for the OpenType bitmap font.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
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

// A Unicode font standing in for the Unicode kind: a Latin font relabelled ISO 10646-1,
// which holds the same characters at the same codes.
void WriteUnicodeStandIn(const fs::path& latin, const fs::path& unicode) {
  std::string text = ReadFile(latin);
  text = std::regex_replace(text, std::regex("-iso8859-1\n"), "-iso10646-1\n");
  text = std::regex_replace(text, std::regex("CHARSET_REGISTRY \"iso8859\""), "CHARSET_REGISTRY \"iso10646\"");
  std::ofstream(unicode) << text;
}

class ReadyFontsTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    fonts = dir / "fonts";
    const auto r = Cli({"-f", "DejaVu Sans", "-n", "Tvk", "-s", "10-12", "-o", fonts.string()});
    ASSERT_EQ(r.status, 0) << r.output;
  }

  // fc-list's answer in a private configuration over `fontDirs`, as "family|pixelsize|file" lines.
  std::string FcList(const std::vector<fs::path>& fontDirs, const std::string& family) {
    WriteFontconfigFile(dir / "fonts.conf", fontDirs);
    const auto r = testsupport::RunCommand(Environment() + " fc-list -f '%{family}|%{pixelsize}|%{file}\\n' " +
                                           Quote(family));
    return r.output;
  }

  std::string Environment() const {
    return "FONTCONFIG_FILE=" + Quote((dir / "fonts.conf").string()) + " XDG_CACHE_HOME=" +
           Quote((dir / "cache").string()) + " XDG_CONFIG_HOME=" + Quote((dir / "config").string()) +
           " XDG_DATA_HOME=" + Quote((dir / "data").string()) + " XDG_DATA_DIRS=" + Quote((dir / "none").string());
  }

  void WriteAcceptingRule(const std::string& family) {
    fs::create_directories(dir / "config/fontconfig/conf.d");
    std::ofstream(dir / "config/fontconfig/conf.d" / ("75-tarvik-" + family + ".conf"))
        << tarvik::FontconfigRule(family);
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

TEST_F(ReadyFontsTest, OneOtbHoldsEverySizeAndFontconfigListsItOnlyThroughTheRule) {
  std::vector<std::string> unicode;
  std::set<std::string> pixelSizes;
  for (const std::string& bdf : kLatinFonts) {
    const std::string name = bdf.substr(0, bdf.size() - 5) + "u.bdf";
    WriteUnicodeStandIn(fonts / bdf, fonts / name);
    unicode.push_back(name);
    pixelSizes.insert(Property(fonts / name, "PIXEL_SIZE"));
  }
  ASSERT_EQ(MakeOtbFont(fonts.string(), "Tvk", false, false, unicode), "Tvk.otb");
  fs::create_directories(dir / "otb");
  fs::rename(fonts / "Tvk.otb", dir / "otb/Tvk.otb");

  EXPECT_EQ(FcList({dir / "otb"}, "Tvk"), "") << "bitmap fonts are rejected without the rule";
  WriteAcceptingRule("Tvk");
  std::set<std::string> listed;
  for (const std::string& line : Lines(FcList({dir / "otb"}, "Tvk"))) {
    const auto parts = Lines(std::regex_replace(line, std::regex("\\|"), "\n"));
    ASSERT_EQ(parts.size(), 3u) << line;
    EXPECT_EQ(parts[0], "Tvk");
    EXPECT_EQ(parts[2], (dir / "otb/Tvk.otb").string());
    for (const std::string& size : Lines(std::regex_replace(parts[1], std::regex(","), "\n"))) listed.insert(size);
  }
  EXPECT_EQ(listed, pixelSizes);
}

// Finds the glyphs of `text`, each exactly as its BDF bitmap, one after the other on one
// baseline in a picture that holds no other ink. Returns the pen advances the picture
// shows, or why it does not hold the glyphs.
std::string MatchGlyphsInOrder(const Picture& picture, const std::map<uint32_t, BdfGlyph>& glyphs,
                               const std::u32string& text, std::vector<int>& advances) {
  Picture painted(picture.size(), std::vector<bool>(picture.empty() ? 0 : picture[0].size()));
  int baseline = -1, previousPen = -1, searchFrom = 0;
  for (char32_t c : text) {
    const GlyphInk g = InkOf(glyphs.at(static_cast<uint32_t>(c)));
    if (g.ink.empty()) {  // a space: its advance shows in the next glyph's place
      searchFrom += glyphs.at(static_cast<uint32_t>(c)).advance;
      continue;
    }
    bool found = false;
    const int width = static_cast<int>(picture.empty() ? 0 : picture[0].size());
    for (int x = std::max(0, searchFrom + g.left - 2); x < width && !found; ++x) {
      for (int y = 0; y < static_cast<int>(picture.size()) && !found; ++y) {
        if (baseline >= 0 && y != baseline - g.top) continue;
        if (!InkAt(picture, g.ink, x, y)) continue;
        found = true;
        if (baseline < 0) baseline = y + g.top;
        const int pen = x - g.left;
        if (previousPen >= 0) advances.push_back(pen - previousPen);
        previousPen = pen;
        searchFrom = pen + glyphs.at(static_cast<uint32_t>(c)).advance;
        for (size_t r = 0; r < g.ink.size(); ++r)
          for (size_t k = 0; k < g.ink[r].size(); ++k)
            if (g.ink[r][k]) painted[static_cast<size_t>(y) + r][static_cast<size_t>(x) + k] = true;
      }
    }
    if (!found) return "U+" + std::to_string(static_cast<uint32_t>(c)) + " is not drawn as its bitmap";
  }
  if (painted != picture) return "the picture holds ink that is no glyph's";
  return {};
}

// Pango draws the OTB at each of its sizes with every glyph exactly as the BDF says, on
// one baseline. The advances between glyphs are reported, not checked: Pango takes them
// from the font's scalable metrics, which fonttosfnt derives from the first size it reads
// (adding half a pixel), so they may be a pixel wider than DWIDTH.
TEST_F(ReadyFontsTest, PangoDrawsEveryGlyphOfTheOtbPixelForPixelAsTheBdfSays) {
  std::vector<std::string> unicode;
  for (const std::string& bdf : kLatinFonts) {
    unicode.push_back(bdf.substr(0, bdf.size() - 5) + "u.bdf");
    WriteUnicodeStandIn(fonts / bdf, fonts / unicode.back());
  }
  MakeOtbFont(fonts.string(), "Tvk", false, false, unicode);
  fs::create_directories(dir / "otb");
  fs::rename(fonts / "Tvk.otb", dir / "otb/Tvk.otb");
  WriteFontconfigFile(dir / "fonts.conf", {dir / "otb"});
  WriteAcceptingRule("Tvk");

  const std::string utf8 = "ABC gy";
  const std::u32string text = U"ABC gy";
  for (const std::string& name : unicode) {
    const std::string pixels = Property(fonts / name, "PIXEL_SIZE");
    const fs::path png = dir / (name + ".png");
    const auto r = testsupport::RunCommand(Environment() + " pango-view -q --antialias=none --margin=8 --font=" +
                                           Quote("Tvk " + pixels + "px") + " --text=" + Quote(utf8) +
                                           " -o " + Quote(png.string()));
    ASSERT_EQ(r.status, 0) << r.output;
    const Picture drawn = ReadPngInk(png);
    std::vector<int> advances;
    EXPECT_EQ(MatchGlyphsInOrder(drawn, ReadBdfGlyphs(fonts / name), text, advances), "")
        << name << "\n" << Show(CropToInk(drawn));
    std::string shown;
    for (int a : advances) shown += std::to_string(a) + " ";
    RecordProperty(name + " advances", shown);
  }
}

}  // namespace
}  // namespace outputtest
