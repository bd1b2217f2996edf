#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/FontMatcher.h"
#include "platform/TextEngine.h"

using namespace tarvik;

namespace {

LogicalFont Font(const std::string& name, int pixels, bool bold = false, bool italic = false,
                 uint8_t charset = kDefaultCharset) {
  LogicalFont f;
  f.Name = name;
  f.Height = -pixels;
  f.Bold = bold;
  f.Italic = italic;
  f.CharSet = charset;
  return f;
}

// An independent FreeType handle on the same face file, for reading its tables.
struct FtFace {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  explicit FtFace(const FaceMatch& m, int ppem) {
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, m.File.c_str(), m.Index, &face);
    FT_Set_Pixel_Sizes(face, 0, ppem);
  }
  ~FtFace() {
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
};

int Scaled(double units, int ppem, int upem) {
  const double v = units * ppem / upem;
  return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

}  // namespace

TEST(FontMatcher, KoreanFamilyNamesFindAFaceWithHangul) {
  struct Case {
    const char* name;
    const char* expected;  // empty: any face with Hangul
  } cases[] = {
      {"굴림", "Baekmuk Gulim"}, {"굴림체", "Baekmuk Gulim"}, {"돋움", "Baekmuk Dotum"},
      {"바탕체", "Baekmuk Batang"}, {"궁서", ""},
  };
  for (const Case& c : cases) {
    const FaceMatch m = MatchFace(Font(c.name, 12, false, false, kHangeulCharset));
    ASSERT_TRUE(m.Found) << c.name;
    if (*c.expected) {
      EXPECT_EQ(m.Family, c.expected) << c.name;
    }
    EXPECT_FALSE(m.ExactFamily) << c.name;
    auto realized = Realize(Font(c.name, 12));
    EXPECT_NE(realized->Glyph("\xB0\xA1").Rows, 0) << c.name << " draws 가";
  }
}

TEST(FontMatcher, LatinNamesMatchThemselvesAndStylesAreSynthesizedWhereMissing) {
  const FaceMatch dejavu = MatchFace(Font("DejaVu Sans", 12));
  EXPECT_EQ(dejavu.Family, "DejaVu Sans");
  EXPECT_TRUE(dejavu.ExactFamily);
  const FaceMatch dejavuBold = MatchFace(Font("DejaVu Sans", 12, true));
  EXPECT_NE(dejavuBold.File, dejavu.File);  // the real bold face
  EXPECT_FALSE(dejavuBold.Embolden);
  const FaceMatch gulimBold = MatchFace(Font("Baekmuk Gulim", 12, true, true));
  EXPECT_TRUE(gulimBold.Embolden);
  EXPECT_TRUE(gulimBold.Oblique);
  const FaceMatch unknown = MatchFace(Font("No Such Family 123", 12));
  EXPECT_TRUE(unknown.Found);
  EXPECT_FALSE(unknown.ExactFamily);
  EXPECT_TRUE(IsKoreanFaceName("나눔고딕"));
  EXPECT_FALSE(IsKoreanFaceName("DejaVu Sans"));
}

TEST(TextEngine, MetricsFollowTheFacesOwnTables) {
  for (const char* name : {"DejaVu Sans", "DejaVu Sans Mono", "NanumGothic", "Baekmuk Batang"}) {
    for (int ppem : {11, 12, 16, 25, 48, 96}) {
      const LogicalFont font = Font(name, ppem);
      auto realized = Realize(font);
      FtFace ft(realized->Face(), ppem);
      const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft.face, FT_SFNT_OS2));
      const auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft.face, FT_SFNT_HHEA));
      const auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(ft.face, FT_SFNT_HEAD));
      ASSERT_TRUE(os2 && hhea && head) << name;
      const int upem = ft.face->units_per_EM;
      int winA = os2->usWinAscent, winD = os2->usWinDescent;
      if (winA == 0 && winD == 0) {
        winA = hhea->Ascender;
        winD = -hhea->Descender;
      }
      const TextMetric& tm = realized->Metrics();
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(ppem));
      EXPECT_EQ(tm.tmAscent, Scaled(winA, ppem, upem));
      EXPECT_EQ(tm.tmDescent, Scaled(winD, ppem, upem));
      EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
      EXPECT_EQ(tm.tmInternalLeading, Scaled(winA + winD - upem, ppem, upem));
      const int gap = hhea->Line_Gap - ((winA + winD) - (hhea->Ascender - hhea->Descender));
      EXPECT_EQ(tm.tmExternalLeading, Scaled(gap > 0 ? gap : 0, ppem, upem));
      EXPECT_EQ(tm.tmAveCharWidth, std::max(1, Scaled(os2->xAvgCharWidth, ppem, upem)));
      EXPECT_EQ(tm.tmMaxCharWidth, Scaled(head->xMax - head->xMin, ppem, upem));
    }
  }
}

TEST(TextEngine, SynthesizedBoldWidensByOnePixel) {
  auto plain = Realize(Font("Baekmuk Gulim", 16));
  auto bold = Realize(Font("Baekmuk Gulim", 16, true));
  EXPECT_EQ(bold->Metrics().tmAveCharWidth, plain->Metrics().tmAveCharWidth + 1);
  EXPECT_EQ(bold->Metrics().tmMaxCharWidth, plain->Metrics().tmMaxCharWidth + 1);
  EXPECT_EQ(bold->Extent("A").cx, plain->Extent("A").cx + 1);
  EXPECT_EQ(bold->Extent("\xB0\xA1").cy, plain->Extent("\xB0\xA1").cy);
}

TEST(TextEngine, PositiveHeightIsACellHeight) {
  auto byCell = Realize([] { LogicalFont f = Font("DejaVu Sans", 0); f.Height = 20; return f; }());
  EXPECT_LE(byCell->Metrics().tmHeight, 20);
  auto nextUp = Realize(Font("DejaVu Sans", byCell->PixelsPerEm() + 1));
  EXPECT_GT(nextUp->Metrics().tmHeight, 20);
}

TEST(TextEngine, FixedPitchFullWidthCellIsTwoHalfCells) {
  for (int ppem : {11, 13, 16, 21, 25, 33}) {
    auto coding = Realize(Font("NanumGothicCoding", ppem, false, false, kHangeulCharset));
    ASSERT_EQ(coding->FaceName(), "NanumGothicCoding");
    EXPECT_EQ(coding->Extent("\xB0\xA1").cx, 2 * coding->Extent(" ").cx) << ppem;  // 가
    EXPECT_EQ(coding->Extent("A").cx, coding->Extent(" ").cx) << ppem;
  }
}

TEST(TextEngine, BitmapFacesTakeTheirSizeMetricsAndDrawTheirOwnBitmaps) {
  // A small bitmap face of our own, opened by its path as a font file.
  const std::string path = "/tmp/tarvik-tiny-" + std::to_string(getpid()) + ".bdf";
  std::ofstream(path) << "STARTFONT 2.1\nFONT -test-tiny-medium-r-normal--8-80-75-75-c-60-iso8859-1\n"
                         "SIZE 8 75 75\nFONTBOUNDINGBOX 6 8 0 -2\nSTARTPROPERTIES 2\nFONT_ASCENT 6\n"
                         "FONT_DESCENT 2\nENDPROPERTIES\nCHARS 2\n"
                         "STARTCHAR space\nENCODING 32\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 1 1 0 0\nBITMAP\n00\nENDCHAR\n"
                         "STARTCHAR A\nENCODING 65\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 5 6 0 0\nBITMAP\n"
                         "20\n50\n88\nF8\n88\n88\nENDCHAR\nENDFONT\n";
  auto tiny = Realize(Font(path, 8));
  EXPECT_EQ(tiny->Metrics().tmAscent, 6);
  EXPECT_EQ(tiny->Metrics().tmDescent, 2);
  EXPECT_EQ(tiny->Metrics().tmHeight, 8);
  EXPECT_EQ(tiny->Extent("A").cx, 6);
  Canvas canvas(264, 198);
  tiny->DrawOpaque(canvas, 40, 0, "A", Canvas::InkIndex, Canvas::CellIndex);
  const char* rows[] = {"..#..", ".#.#.", "#...#", "#####", "#...#", "#...#"};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(canvas.Row(y)[40 + x] == Canvas::InkIndex, rows[y][x] == '#') << x << "," << y;
  EXPECT_EQ(canvas.Row(7)[45], Canvas::CellIndex);  // the cell: 6 wide, 8 high
  EXPECT_EQ(canvas.Row(8)[40], Canvas::OutsideIndex);
  std::remove(path.c_str());
}
