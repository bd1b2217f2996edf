// Installed fonts as the programs that look for them by name see them, in a scratch home
// whose fontconfig also sees every system face (the outline face the fonts were drawn from
// among them) and rejects bitmap fonts as Debian does: fontconfig, Pango and Qt asked for
// the installed family at each pixel size get the installed Unicode font of that size,
// drawn in black and white only and spaced exactly as its BDF font says.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "OutputSupport.h"

namespace outputtest {
namespace {

// Pen positions of the text: after each glyph, the pen moves by the DWIDTH of its character.
std::vector<int> PenPositions(const std::map<uint32_t, BdfGlyph>& glyphs, const std::u32string& text) {
  std::vector<int> positions;
  int pen = 0;
  for (const char32_t c : text) {
    positions.push_back(pen);
    pen += glyphs.at(static_cast<uint32_t>(c)).Advance;
  }
  return positions;
}

// The grey levels of a PNG picture other than black and white, counted; -1 when unreadable.
int GreyPixels(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return -1;
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
  return static_cast<int>(
      std::count_if(pixels.begin(), pixels.end(), [](uint8_t p) { return p != 0 && p != 255; }));
}

// The pen positions of Pango's layout, in whole pixels (from its serialized glyph widths,
// 1024 units a pixel), and the font descriptions of its runs.
struct PangoLayout {
  std::vector<int> positions;
  std::set<std::string> fonts;
  bool wholePixels = true;
  int unknown = -1;
};

PangoLayout ReadPangoLayout(const std::string& json) {
  PangoLayout layout;
  static const std::regex glyph(R"re("glyph"\s*:\s*(\d+)\s*,\s*"width"\s*:\s*(-?\d+))re");
  static const std::regex font(R"re("description"\s*:\s*"([^"]*)")re");
  static const std::regex unknown(R"re("unknown-glyphs"\s*:\s*(\d+))re");
  int pen = 0;
  for (auto it = std::sregex_iterator(json.begin(), json.end(), glyph); it != std::sregex_iterator(); ++it) {
    const int width = std::stoi((*it)[2]);
    layout.positions.push_back(pen / 1024);
    layout.wholePixels = layout.wholePixels && width % 1024 == 0;
    pen += width;
  }
  for (auto it = std::sregex_iterator(json.begin(), json.end(), font); it != std::sregex_iterator(); ++it)
    layout.fonts.insert((*it)[1]);
  std::smatch m;
  if (std::regex_search(json, m, unknown)) layout.unknown = std::stoi(m[1]);
  return layout;
}

std::string Join(const std::vector<int>& values) {
  std::string text;
  for (int v : values) text += std::to_string(v) + ";";
  return text;
}

class InstalledFamilyTest : public ScratchTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string ScratchHome() {
    WriteFontconfigFile(dir / "fonts.conf", {"/usr/share/fonts"});
    return "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + Quote((dir / "home").string()) +
           " XDG_CACHE_HOME=" + Quote((dir / "cache").string()) +
           " XDG_DATA_DIRS=" + Quote((dir / "none").string()) +
           " FONTCONFIG_FILE=" + Quote((dir / "fonts.conf").string());
  }
};

TEST_P(InstalledFamilyTest, FontconfigPangoAndQtReachTheUnicodeFontOfEverySizeSpacedAsItsBdf) {
  const std::string env = ScratchHome();
  const std::string face = GetParam();
  const auto r = Cli({"-f", face, "-s", "9-19", "--install", "-o", (dir / "out").string()}, env);
  ASSERT_EQ(r.status, 0) << r.output;
  // The output family (the face's name romanised) is where the fonts go; the fonts carry it
  // after "Tarvik ".
  std::string name = face;
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  const std::string family = "Tarvik " + name;
  const fs::path target = dir / "home/.local/share/fonts/tarvik" / name;
  ASSERT_NE(r.output.find("Family name: \"" + family + "\""), std::string::npos) << r.output;

  // NanumGothicCoding is fixed pitch, so its Unicode font is a cell font; its quotes exist
  // only in a full-width design, which the narrow cell font leaves to other fonts.
  const bool cellFontWithoutQuotes = face == "NanumGothicCoding";
  const std::string utf8 = cellFontWithoutQuotes ? "한글 ABC 똠 x ─" : "한글 ABC 똠 ‘x’ ─";
  const std::u32string text = cellFontWithoutQuotes ? U"한글 ABC 똠 x ─" : U"한글 ABC 똠 ‘x’ ─";
  std::vector<std::string> sizes, listed;
  std::map<std::string, fs::path> bdfOf;
  for (int points = 9; points <= 19; ++points) {
    const fs::path bdf = dir / "out" / (name + std::to_string(points) + "u.bdf");
    ASSERT_TRUE(fs::exists(bdf)) << bdf;
    const std::string pixels = std::to_string(BdfHeader(bdf).PixelSize);
    sizes.push_back(pixels);
    bdfOf[pixels] = bdf;
    EXPECT_EQ(BdfHeader(bdf).Family, name) << "the BDF fonts stay as a plain run writes them";

    const auto match = testsupport::RunCommand(env + " fc-match -f '%{file}|%{family}' " +
                                               Quote(family + ":pixelsize=" + pixels));
    EXPECT_EQ(match.output, (target / (name + std::to_string(points) + "u.otb")).string() + "|" + family)
        << pixels << " px";
  }
  // Every size is listed, each once: the OTB fonts alone (the PCF fonts are the X server's).
  listed = Lines(testsupport::RunCommand(env + " fc-list -f '%{pixelsize}\\n' " + Quote(family)).output);
  std::sort(listed.begin(), listed.end(), [](auto& a, auto& b) { return std::stoi(a) < std::stoi(b); });
  EXPECT_EQ(listed, sizes);

  for (const std::string& pixels : sizes) {
    SCOPED_TRACE(pixels + " px");
    const std::vector<int> expected = PenPositions(ReadBdfGlyphs(bdfOf[pixels]), text);
    const fs::path png = dir / (pixels + ".png"), json = dir / (pixels + ".json");
    const auto drawn = testsupport::RunCommand(
        env + " pango-view -q --margin=8 --font=" + Quote(family + " " + pixels + "px") +
        " --text=" + Quote(utf8) + " --serialize-to=" + Quote(json.string()) + " -o " + Quote(png.string()));
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    EXPECT_EQ(GreyPixels(png), 0) << "Pango draws the strike, not an outline";
    const PangoLayout layout = ReadPangoLayout(ReadFile(json));
    EXPECT_EQ(layout.unknown, 0);
    // One font for the whole text (no fallback), of the family ("FAMILY STYLE POINTS").
    ASSERT_EQ(layout.fonts.size(), 1u);
    EXPECT_EQ(layout.fonts.begin()->rfind(family + " ", 0), 0u) << *layout.fonts.begin();
    EXPECT_TRUE(layout.wholePixels);
    EXPECT_EQ(Join(layout.positions), Join(expected));
  }

  if (std::string(TARVIK_QT_FONT_SIZES).empty()) GTEST_SKIP() << "built without Qt";
  std::string command = env + " QT_QPA_PLATFORM=offscreen " + Quote(TARVIK_QT_FONT_SIZES) + " " +
                        Quote(family) + " " + Quote(utf8);
  for (const std::string& pixels : sizes) command += " " + pixels;
  const auto qt = testsupport::RunCommand(command);
  ASSERT_EQ(qt.status, 0) << qt.output;
  std::vector<std::string> lines;  // Qt's own warnings aside
  for (const std::string& line : Lines(qt.output))
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') lines.push_back(line);
  ASSERT_EQ(lines.size(), sizes.size()) << qt.output;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const std::vector<int> expected = PenPositions(ReadBdfGlyphs(bdfOf[sizes[i]]), text);
    // size|families|pixel sizes|pen positions|grey pixels|black pixels
    EXPECT_EQ(lines[i], sizes[i] + "|" + family + ";|" + sizes[i] + ";|" + Join(expected) + "|0|" +
                            lines[i].substr(lines[i].rfind('|') + 1))
        << "Qt asked for " << sizes[i] << " px";
    EXPECT_NE(lines[i].substr(lines[i].rfind('|') + 1), "0") << "Qt drew nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, InstalledFamilyTest, ::testing::Values("NanumGothicCoding", "Baekmuk Gulim"),
                         [](const auto& face) {
                           std::string n = face.param;
                           n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
                           return n;
                         });

}  // namespace
}  // namespace outputtest
