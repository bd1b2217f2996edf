// The text engine's hinting modes, synthetic bold on fixed-pitch faces and VDMX rows,
// each checked against FreeType itself or against values worked out by hand.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <tuple>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GlyphReference.h"
#include "TestSupport.h"
#include "core/EngineError.h"
#include "platform/CodePage.h"
#include "platform/TextEngine.h"

using namespace tarvik;

namespace {

LogicalFont Font(const std::string& name, int pixels, HintingMode hinting = HintingMode::Font,
                 bool bold = false) {
  LogicalFont f;
  f.Name = name;
  f.Height = -pixels;
  f.Bold = bold;
  f.CharSet = kHangeulCharset;
  f.Hinting = hinting;
  return f;
}

using testsupport::InkOf;
using testsupport::InkSet;

InkSet InkOf(const GlyphImage& g) {
  InkSet ink;
  for (int r = 0; r < g.Rows; ++r)
    for (int c = 0; c < g.Width; ++c)
      if (g.InkAt(r, c)) ink.insert({g.Left + c, g.Top - r});
  return ink;
}

// FreeType's own load flags for each mode, written out here rather than taken from the engine.
FT_Int32 ReferenceFlags(HintingMode mode) {
  switch (mode) {
    case HintingMode::Auto: return FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_MONO;
    case HintingMode::None: return FT_LOAD_NO_HINTING;
    case HintingMode::Font: break;
  }
  return FT_LOAD_TARGET_MONO;
}

const char* const kSample[] = {"A",        "g",        "W",        "&",       "\xB0\xA1",
                               "\xB4\xDE", "\xC6\xAE", "\xC8\xFE", "\xB6\xD4"};

}  // namespace

TEST(Hinting, EachModeDrawsWhatFreeTypeRendersInThatMode) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  for (const char* face : {"NanumGothic", "NanumMyeongjo", "Baekmuk Batang", "DejaVu Sans"}) {
    for (int ppem : {9, 12, 16}) {
      std::map<HintingMode, std::vector<InkSet>> byMode;
      for (HintingMode mode : {HintingMode::Font, HintingMode::Auto, HintingMode::None}) {
        SCOPED_TRACE(std::string(face) + " " + std::to_string(ppem) + " px, " + HintingModeName(mode));
        auto realized = Realize(Font(face, ppem, mode));
        FT_Face ref;
        ASSERT_EQ(FT_New_Face(lib, realized->Face().File.c_str(), realized->Face().Index, &ref), 0);
        FT_Set_Pixel_Sizes(ref, 0, ppem);
        for (const char* bytes : kSample) {
          const GlyphImage& got = realized->Glyph(bytes);
          const InkSet gotInk = InkOf(got);
          const auto cp = DecodeCp949(bytes);
          ASSERT_EQ(FT_Load_Char(ref, *cp, ReferenceFlags(mode)), 0);
          ASSERT_EQ(FT_Render_Glyph(ref->glyph, FT_RENDER_MODE_MONO), 0);
          EXPECT_EQ(gotInk, InkOf(ref->glyph)) << "U+" << std::hex << static_cast<uint32_t>(*cp);
          EXPECT_EQ(got.Advance, (ref->glyph->advance.x + 32) >> 6)
              << "U+" << std::hex << static_cast<uint32_t>(*cp);
          byMode[mode].push_back(gotInk);
        }
        FT_Done_Face(ref);
      }
      // The three modes are really different renderings of the face.
      EXPECT_NE(byMode[HintingMode::Font], byMode[HintingMode::None]) << face << " " << ppem;
      EXPECT_NE(byMode[HintingMode::Auto], byMode[HintingMode::None]) << face << " " << ppem;
    }
  }
  FT_Done_FreeType(lib);
}

TEST(Hinting, ModesAreSeparateFontsAndHaveCommandLineNames) {
  auto byFont = Realize(Font("NanumGothic", 12, HintingMode::Font));
  auto byAuto = Realize(Font("NanumGothic", 12, HintingMode::Auto));
  EXPECT_NE(byFont.get(), byAuto.get());
  EXPECT_EQ(byFont.get(), Realize(Font("NanumGothic", 12)).get());  // the default is the face's own
  // The text metrics come from the face's tables, whatever the mode.
  EXPECT_EQ(byFont->Metrics(), byAuto->Metrics());
  for (HintingMode m : {HintingMode::Font, HintingMode::Auto, HintingMode::None})
    EXPECT_EQ(HintingModeFromName(HintingModeName(m)), m);
  EXPECT_EQ(std::string(HintingModeName(HintingMode::Auto)), "auto");
  EXPECT_FALSE(HintingModeFromName("Auto").has_value());
  EXPECT_FALSE(HintingModeFromName("").has_value());
}

TEST(TextEngine, SyntheticBoldFixedPitchFullWidthIsTwiceTheAveragePlusOne) {
  const std::string coding = "/usr/share/fonts/truetype/nanum/NanumGothicCoding.ttf";
  auto bold12 = Realize(Font(coding, 12, HintingMode::Font, true));
  ASSERT_TRUE(bold12->Face().Embolden);
  EXPECT_EQ(bold12->Extent("\xB0\xA1").Cx, 13);  // 가: 2 x 6 + 1
  EXPECT_EQ(bold12->Extent("A").Cx, 7);
  for (int ppem = 8; ppem <= 40; ++ppem) {
    auto plain = Realize(Font(coding, ppem));
    auto bold = Realize(Font(coding, ppem, HintingMode::Font, true));
    const int32_t half = plain->Extent(" ").Cx;
    EXPECT_EQ(plain->Extent("\xB0\xA1").Cx, 2 * half) << ppem;
    EXPECT_EQ(bold->Extent("\xB0\xA1").Cx, 2 * half + 1) << ppem;
    EXPECT_EQ(bold->Extent(" ").Cx, half + 1) << ppem;
  }
}

TEST(TextEngine, AVdmxRowGivesAscentDescentAndTheLeadingAboveTheEm) {
  // DejaVu Sans (2048 units, win ascent 1901, descent 483) with rows for 16 and 20 pixels.
  struct Case {
    int ppem, ascent, descent, internalLeading;
  } cases[] = {
      {16, 17, 5, 6},  // row 17 / -5: 22 rows, 6 above the em (scaled: 15, 4, 3)
      {20, 19, 5, 4},  // row 19 / -5 (scaled: 19, 5, 3)
      {12, 11, 3, 2},  // no row: scaled from the font units
  };
  for (const Case& c : cases) {
    auto font = Realize(Font(TARVIK_VDMX_FACE, c.ppem));
    const FontMetrics& tm = font->Metrics();
    EXPECT_EQ(tm.Ascent, c.ascent) << c.ppem;
    EXPECT_EQ(tm.Descent, c.descent) << c.ppem;
    EXPECT_EQ(tm.Height, c.ascent + c.descent) << c.ppem;
    EXPECT_EQ(tm.InternalLeading, c.internalLeading) << c.ppem;
  }
}

// An outline face's embedded strike draws its glyph at the strike's size unless the font
// asks for the outlines; at other sizes the outline draws either way.
TEST(TextEngine, EmbeddedBitmapsAreUsedOrIgnoredAsTheFontAsks) {
  const auto glyph = [](int ppem, bool bitmaps) {
    LogicalFont font = Font(TARVIK_STRIKE_FACE, ppem);
    font.EmbeddedBitmaps = bitmaps;
    const GlyphImage& g = Realize(font)->Glyph("A");
    return std::make_tuple(g.Width, g.Rows, g.Bits, g.Advance);
  };
  const std::vector<uint8_t> square = {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};
  EXPECT_EQ(glyph(16, true), std::make_tuple(8, 8, square, 9));
  EXPECT_NE(std::get<2>(glyph(16, false)), square);
  EXPECT_EQ(glyph(16, false), glyph(16, false));
  EXPECT_EQ(glyph(15, true), glyph(15, false));
}

// A font file cut short in place while its faces are open: drawing from them and opening it
// at other sizes never faults (each face reads a copy of the file of its own, not a mapping
// that shrinks under it); once the open faces are let go, the file is read as it is now.
TEST(FaceLoading, AFontFileCutShortWhileOpenNeverCrashes) {
  const std::filesystem::path dir = testsupport::MakeTempDir("tarvik-face");
  const std::string path = (dir / "face.ttf").string();
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", path);
  auto first = Realize(Font(path, 12));
  first->Glyph("A");
  std::filesystem::resize_file(path, 4096);
  for (int ppem = 13; ppem <= 16; ++ppem) {
    auto other = Realize(Font(path, ppem));
    for (char c = '!'; c <= '~'; ++c) EXPECT_GE(other->Glyph(std::string(1, c)).Advance, 0);
  }
  for (char c = '!'; c <= '~'; ++c) first->Glyph(std::string(1, c));
  first.reset();
  ForgetRealizedFonts();
  try {
    EXPECT_NE(Realize(Font(path, 17))->UnreadableTable(), "");
  } catch (const FontError&) {
  }
  std::filesystem::remove_all(dir);
}
