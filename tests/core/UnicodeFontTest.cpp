#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <cmath>
#include <optional>
#include <set>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>

#include "TestSupport.h"
#include "bdf/BdfFont.h"
#include "bdf/FontWriter.h"
#include "platform/CodePage.h"
#include "platform/FontMatcher.h"

using namespace tarvik;
namespace fs = std::filesystem;

namespace {

using testsupport::Lines;
using testsupport::ReadFile;
using testsupport::RunCommand;

// One font as the program's BDF reader reads it: its header's values, its CHARS, its glyphs
// by code and their codes in the file's order.
struct ParsedFont {
  tarvik::BdfFont header;
  int32_t chars = -1;
  std::map<int32_t, tarvik::BdfGlyph> glyphs;
  std::vector<int32_t> order;
};

ParsedFont Parse(const std::string& text) {
  tarvik::BdfRecords read = tarvik::ParseBdfRecords(text, "font");
  ParsedFont font;
  font.header = std::move(read.Header);
  font.chars = read.Chars;
  for (tarvik::BdfRecord& r : read.Records) {
    EXPECT_TRUE(r.Encoded) << r.Name;
    const auto code = static_cast<int32_t>(r.Glyph.Code);
    font.order.push_back(code);
    font.glyphs[code] = std::move(r.Glyph);
  }
  return font;
}

// A glyph's record but for its code: its widths, box and bitmap.
tarvik::BdfGlyph Body(tarvik::BdfGlyph glyph) {
  glyph.Code = 0;
  return glyph;
}

bool Installed(const std::string& family) {
  LogicalFont font;
  font.Name = family;
  return MatchFace(font).ExactFamily;
}

// The characters of KS X 1001, decoded from every GR code pair by glibc's iconv.
std::set<int32_t> KsX1001Characters() {
  std::set<int32_t> chars;
  for (const auto& [code, c] : testsupport::KsX1001ByIconv()) chars.insert(static_cast<int32_t>(c));
  return chars;
}

// Every character the installed face's character map has, read by FreeType.
std::set<int32_t> MappedBy(const std::string& family) {
  LogicalFont font;
  font.Name = family;
  const FaceMatch match = MatchFace(font);
  std::set<int32_t> mapped;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return mapped;
  if (FT_New_Face(lib, match.File.c_str(), match.Index, &face) == 0) {
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
         code = FT_Get_Next_Char(face, code, &index))
      mapped.insert(static_cast<int32_t>(code));
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return mapped;
}

class UnicodeFontTest : public ::testing::Test {
 protected:
  testsupport::Engine engine;
  FontSettings settings = testsupport::TestSettings();
  std::optional<FontWriter> writer_;
  fs::path dir;

  void SetUp() override {
    dir = testsupport::MakeTempDir("tarvik-unicode");
    settings.Directory = dir.string();
  }
  // The writer of the settings as they stand at its first use.
  FontWriter& writer() {
    if (!writer_) writer_.emplace(engine.raster, engine.probe, settings);
    return *writer_;
  }
  void TearDown() override { fs::remove_all(dir); }

  // The finished font of the writer's last file: header then body, as the join makes it.
  fs::path Joined() {
    const FontFiles& files = writer().Fonts().back();
    const fs::path joined = dir / ("joined-" + fs::path(files.Header).filename().string());
    std::ofstream(joined, std::ios::binary) << ReadFile(files.Header) << ReadFile(files.Body);
    return joined;
  }
  // bdftopcf takes the font whole; a PCF holds no code above U+FFFF, and the one line it
  // prints for each of those is all it may say.
  void ExpectBdftopcfClean(const fs::path& font) {
    const auto pcf = RunCommand("bdftopcf -o " + (dir / "x.pcf").string() + " '" + font.string() + "'");
    EXPECT_EQ(pcf.status, 0);
    std::string said;
    for (const std::string& line : Lines(pcf.output))
      if (line.find("has encoding too large") == std::string::npos) said += line + "\n";
    EXPECT_EQ(said, "") << font;
  }
};

TEST_F(UnicodeFontTest, EverySyllableAndEachGlyphAsTheLatinAndHangulFontsHaveIt) {
  if (!Installed("NanumGothicCoding")) GTEST_SKIP() << "NanumGothicCoding is not installed";
  settings.Family = "NanumGothicCoding";
  // Drawn as a proportional face's Unicode font is: the face's own fixed pitch would make it a
  // cell font (CellFontTest).
  settings.FixedPitch = false;
  settings.Encoding = HangulEncoding::GR;
  engine.PrepareSize("NanumGothicCoding", 16);
  writer().WriteLatinFont(12, 16);
  const ParsedFont latin = Parse(ReadFile(Joined()));
  engine.raster.ResetExtents();
  writer().WriteHangulFont(12, 16);
  const ParsedFont hangul = Parse(ReadFile(Joined()));
  engine.raster.ResetExtents();
  writer().WriteUnicodeFont(12, 16);
  EXPECT_EQ(fs::path(writer().Fonts().back().Font).filename(), "NanumGothicCoding12u.bdf");
  const fs::path file = Joined();
  const ParsedFont unicode = Parse(ReadFile(file));
  ExpectBdftopcfClean(file);

  for (int32_t code = 0xAC00; code <= 0xD7A3; ++code) ASSERT_TRUE(unicode.glyphs.count(code)) << code;
  EXPECT_TRUE(unicode.glyphs.count(46624));  // 똠, outside KS X 1001
  EXPECT_EQ(unicode.chars, static_cast<int32_t>(unicode.order.size()));
  // Every character the face's character map has but the controls, surrogates and
  // noncharacters, and the space always.
  const std::set<int32_t> ksx = KsX1001Characters();
  ASSERT_TRUE(ksx.count(0xAC00) && ksx.count(0x3131) && !ksx.count(0xB620)) << "iconv's EUC-KR";
  std::set<int32_t> expected{0x20};
  for (const int32_t code : MappedBy("NanumGothicCoding")) {
    const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool nonCharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
    if (!control && !surrogate && !nonCharacter) expected.insert(code);
  }
  EXPECT_EQ(std::set<int32_t>(unicode.order.begin(), unicode.order.end()), expected);
  for (size_t i = 1; i < unicode.order.size(); ++i) ASSERT_LT(unicode.order[i - 1], unicode.order[i]);

  // Every glyph that one of the other two fonts holds is that font's record but for its code.
  size_t sharedWithLatin = 0, sharedWithHangul = 0;
  for (const auto& [code, glyph] : unicode.glyphs) {
    if (code >= 0x20 && code <= 0x7E) {
      EXPECT_EQ(glyph, latin.glyphs.at(code)) << code;
      ++sharedWithLatin;
    } else if (code > 0xFF) {
      const std::optional<std::string> pair = EncodeCp949Pair(static_cast<char32_t>(code));
      if (!pair) continue;  // drawn by its code point
      const auto lead = static_cast<unsigned char>((*pair)[0]),
                 trail = static_cast<unsigned char>((*pair)[1]);
      if (lead < 0xA1 || trail < 0xA1) continue;  // a syllable the Hangul font cannot hold
      EXPECT_EQ(Body(glyph), Body(hangul.glyphs.at(lead * 256 + trail))) << code;
      ++sharedWithHangul;
    }
  }
  EXPECT_EQ(sharedWithLatin, 95u);
  size_t expectedShared = 0;  // beyond Latin-1, those in KS X 1001
  for (const int32_t code : expected) expectedShared += code > 0xFF && ksx.count(code);
  EXPECT_EQ(sharedWithHangul, expectedShared);
  // A syllable outside KS X 1001 takes the cell of those inside it.
  const auto metrics = [](const tarvik::BdfGlyph& g) {
    return std::tie(g.SWidth, g.Advance, g.Width, g.Height, g.XOff, g.YOff);
  };
  EXPECT_EQ(metrics(unicode.glyphs.at(46624)), metrics(hangul.glyphs.at(0xB0A1)));

  // A character-cell font: every glyph one or two cells of 8 with its ink inside them, so
  // xterm takes Hangul as exactly two of its cells; the average is the mean width.
  double widths = 0;
  const int ascent = unicode.header.Ascent, descent = unicode.header.Descent;
  for (const auto& [code, glyph] : unicode.glyphs) {
    const int width = glyph.Advance;
    EXPECT_TRUE(width == 8 || width == 16) << code << ": " << width;
    EXPECT_TRUE(glyph.XOff >= 0 && glyph.XOff + glyph.Width <= width && glyph.YOff >= -descent &&
                glyph.YOff + glyph.Height <= ascent)
        << code << ": the ink inside its cells";
    widths += width;
  }
  const std::string average =
      std::to_string(std::lround(10 * widths / static_cast<double>(unicode.glyphs.size())));
  const std::string& name = unicode.header.Name;
  EXPECT_EQ(name, "-MS Windows-NanumGothicCoding-medium-r-normal--16-120-72-72-c-" + average + "-iso10646-1");
  EXPECT_EQ(unicode.header.Spacing, "c");
  EXPECT_EQ(std::to_string(unicode.header.AverageWidth), average);
  EXPECT_EQ(unicode.header.Registry, "iso10646");
  EXPECT_EQ(unicode.header.Encoding, "1");
  EXPECT_EQ(unicode.header.DefaultChar, 32);
  EXPECT_EQ(unicode.header.BoundingBox, (tarvik::BdfBox{16, 16, 0, -3}));
}

// The box of every record lies inside the font bounding box, and touches each of its sides.
void ExpectBoxIsTheUnionOfTheGlyphs(const ParsedFont& font) {
  const auto [w, h, x, y] = font.header.BoundingBox;
  int left = 1 << 20, right = -(1 << 20), bottom = 1 << 20, top = -(1 << 20);
  for (const auto& [code, glyph] : font.glyphs) {
    const int bw = glyph.Width, bh = glyph.Height, bx = glyph.XOff, by = glyph.YOff;
    if (bw == 0 || bh == 0) continue;
    left = std::min(left, bx), right = std::max(right, bx + bw);
    bottom = std::min(bottom, by), top = std::max(top, by + bh);
  }
  EXPECT_EQ(x, left);
  EXPECT_EQ(y, bottom);
  EXPECT_EQ(w, right - left);
  EXPECT_EQ(h, top - bottom);
}

TEST_F(UnicodeFontTest, ProportionalItalicFaceIsProportionalAndBoxedOverEveryGlyph) {
  if (!Installed("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
  settings.Family = "DejaVuSans";
  settings.Italic = true;
  engine.PrepareSize("DejaVu Sans", 15, /*italic=*/true);
  writer().WriteUnicodeFont(11, 15);
  EXPECT_EQ(fs::path(writer().Fonts().back().Font).filename(), "DejaVuSans11ui.bdf");
  const fs::path file = Joined();
  const ParsedFont font = Parse(ReadFile(file));
  ExpectBdftopcfClean(file);
  EXPECT_EQ(font.header.Spacing, "p");
  // Ten times the mean width of the glyphs written, rounded.
  int64_t widths = 0;
  for (const auto& [code, glyph] : font.glyphs) widths += glyph.Advance;
  const auto n = static_cast<int64_t>(font.glyphs.size());
  const std::string average = std::to_string((widths * 20 + n) / (2 * n));
  EXPECT_EQ(std::to_string(font.header.AverageWidth), average);
  EXPECT_NE(font.header.Name.find("-i-normal--15-"), std::string::npos);
  EXPECT_TRUE(font.header.Name.ends_with("-72-72-p-" + average + "-iso10646-1"));
  // No Hangul in this face: Latin-1 and the Greek, Cyrillic and signs of KS X 1001 it has.
  EXPECT_FALSE(font.glyphs.count(0xAC00));
  EXPECT_TRUE(font.glyphs.count(0x03A9));  // Ω
  ExpectBoxIsTheUnionOfTheGlyphs(font);
}

TEST_F(UnicodeFontTest, LimitedToTheCharactersOfAText) {
  if (!Installed("NanumGothic")) GTEST_SKIP() << "NanumGothic is not installed";
  settings.Family = "NanumGothic";
  settings.Bold = true;
  settings.Characters = U"똠방각하 ABC\n한글";
  engine.PrepareSize("NanumGothic", 16);
  writer().WriteUnicodeFont(12, 16);
  EXPECT_EQ(fs::path(writer().Fonts().back().Font).filename(), "NanumGothic12ub.bdf");
  const fs::path file = Joined();
  const ParsedFont font = Parse(ReadFile(file));
  ExpectBdftopcfClean(file);
  const std::vector<int32_t> expected = {0x20, 'A', 'B', 'C', 0xAC01, 0xAE00, 0xB620, 0xBC29, 0xD558, 0xD55C};
  EXPECT_EQ(font.order, expected);
  EXPECT_EQ(font.chars, 10);
  ExpectBoxIsTheUnionOfTheGlyphs(font);
}

}  // namespace
