/*
 * Checks the way from a font request to pixels. MatchFace picks a font file for a requested name
 * and says which styles have to be synthesized; Realize turns the same request into a sized font
 * that gives metrics, text extents and glyph bitmaps. Most expectations are numbers pinned to
 * particular installed faces, so another release of such a font can change them. The two bitmap
 * tests depend on no installed face: they write a small BDF font under /tmp, open it by its path
 * and delete it at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/FontMatcher.h"
#include "platform/TextEngine.h"

using namespace tarvik;

namespace {

// The sign of Height chooses its meaning. Negative is the em size in pixels, so 16 becomes -16;
// positive is the height of the whole cell, which a caller sets on the result itself.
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

}  // namespace

TEST(FontMatcher, KoreanFamilyNamesFindAFaceWithHangul) {
  struct Case {
    const char* name;
    const char* expected;  // empty: any face with Hangul
  } cases[] = {
      {"굴림", "Baekmuk Gulim"},
      {"굴림체", "Baekmuk Gulim"},
      {"돋움", "Baekmuk Dotum"},
      {"바탕체", "Baekmuk Batang"},
      {"궁서", ""},
  };
  for (const Case& c : cases) {
    // The request carries the Hangul charset, while the Realize call below leaves the default one,
    // so the name alone must also lead to a face that draws Hangul.
    const FaceMatch m = MatchFace(Font(c.name, 12, false, false, kHangeulCharset));
    ASSERT_TRUE(m.Found) << c.name;
    if (*c.expected) {
      EXPECT_EQ(m.Family, c.expected) << c.name;
    }
    // A substitute is never reported as exact, even when it is the one expected for that name.
    EXPECT_FALSE(m.ExactFamily) << c.name;
    auto realized = Realize(Font(c.name, 12));
    // These two bytes are 가 in the Korean code page. A glyph with no rows would mean that nothing
    // was drawn.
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
  // Unlike DejaVu Sans, this family has no bold or italic face of its own, so both styles are left
  // to be synthesized.
  const FaceMatch gulimBold = MatchFace(Font("Baekmuk Gulim", 12, true, true));
  EXPECT_TRUE(gulimBold.Embolden);
  EXPECT_TRUE(gulimBold.Oblique);
  // An unknown name still yields a usable face; only ExactFamily tells the caller that it was
  // replaced.
  const FaceMatch unknown = MatchFace(Font("No Such Family 123", 12));
  EXPECT_TRUE(unknown.Found);
  EXPECT_FALSE(unknown.ExactFamily);
  EXPECT_TRUE(IsKoreanFaceName("나눔고딕"));
  EXPECT_FALSE(IsKoreanFaceName("DejaVu Sans"));
}

// Known-good text metrics of pinned faces at pinned pixel sizes. Checked by hand for
// DejaVu Sans (2048 units: usWinAscent 1901, usWinDescent 483, xAvgCharWidth 1038, head
// xMin -2090 .. xMax 3673): at 16 pixels 14.85 -> 15, 3.77 -> 4, 8.1 -> 8 and 45.0 -> 45.
TEST(TextEngine, MetricsOfPinnedFaces) {
  struct Case {
    const char* face;
    int ppem;
    // Height is ascent plus descent in each row, as 15 + 4 = 19. Internal leading is close to
    // height minus em size and may be negative: 94 - 96 = -2 for Baekmuk Batang at 96. It cannot
    // be taken from the rounded height, though: NanumGothic at 16 has 2, not 19 - 16 = 3.
    FontMetrics expected;  // height, ascent, descent, internal and external leading, average, maximum
  } cases[] = {
      {"DejaVu Sans", 12, {14, 11, 3, 2, 0, 6, 34}},     {"DejaVu Sans", 16, {19, 15, 4, 3, 0, 8, 45}},
      {"DejaVu Sans", 48, {56, 45, 11, 8, 0, 24, 135}},  {"DejaVu Sans Mono", 16, {19, 15, 4, 3, 0, 10, 20}},
      {"NanumGothic", 16, {19, 15, 4, 2, 0, 7, 16}},     {"NanumGothic", 25, {29, 23, 6, 4, 0, 12, 25}},
      {"Baekmuk Batang", 12, {12, 10, 2, 0, 0, 12, 12}}, {"Baekmuk Batang", 96, {94, 76, 18, -2, 2, 95, 98}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " at " + std::to_string(c.ppem));
    const FontMetrics& tm = Realize(Font(c.face, c.ppem))->Metrics();
    const FontMetrics& e = c.expected;
    // Compared as vectors, a mismatch prints all seven numbers at once, in the order of the table.
    auto fields = [](const FontMetrics& m) {
      return std::vector<int32_t>{m.Height,          m.Ascent,       m.Descent,     m.InternalLeading,
                                  m.ExternalLeading, m.AveCharWidth, m.MaxCharWidth};
    };
    EXPECT_EQ(fields(tm), fields(e));
  }
}

TEST(TextEngine, SynthesizedBoldWidensByOnePixel) {
  auto plain = Realize(Font("Baekmuk Gulim", 16));
  // Baekmuk Gulim is used because its bold is synthesized; a family with a real bold face would
  // bring widths of its own.
  auto bold = Realize(Font("Baekmuk Gulim", 16, true));
  EXPECT_EQ(bold->Metrics().AveCharWidth, plain->Metrics().AveCharWidth + 1);
  EXPECT_EQ(bold->Metrics().MaxCharWidth, plain->Metrics().MaxCharWidth + 1);
  EXPECT_EQ(bold->Extent("A").Cx, plain->Extent("A").Cx + 1);
  // Emboldening widens the text only, so line heights agree between the two.
  EXPECT_EQ(bold->Extent("\xB0\xA1").Cy, plain->Extent("\xB0\xA1").Cy);
}

TEST(TextEngine, PositiveHeightIsACellHeight) {
  auto byCell = Realize([] {
    LogicalFont f = Font("DejaVu Sans", 0);
    f.Height = 20;
    return f;
  }());
  // Together the two checks demand the largest em size whose cell still fits. By the rounding
  // noted above, 17 pixels give 16 + 4 = 20 and 18 give 17 + 4 = 21, so 17 is the size for a cell
  // of 20.
  EXPECT_LE(byCell->Metrics().Height, 20);
  auto nextUp = Realize(Font("DejaVu Sans", byCell->PixelsPerEm() + 1));
  EXPECT_GT(nextUp->Metrics().Height, 20);
}

TEST(TextEngine, FixedPitchFullWidthCellIsTwoHalfCells) {
  // The odd sizes matter most: the full cell must come out even at 13 too, so the two widths
  // cannot be rounded independently.
  for (int ppem : {11, 13, 16, 21, 25, 33}) {
    auto coding = Realize(Font("NanumGothicCoding", ppem, false, false, kHangeulCharset));
    // The widths of a substitute face would prove nothing about this one, so the loop stops here
    // if it was not found.
    ASSERT_EQ(coding->FaceName(), "NanumGothicCoding");
    EXPECT_EQ(coding->Extent("\xB0\xA1").Cx, 2 * coding->Extent(" ").Cx) << ppem;  // 가
    EXPECT_EQ(coding->Extent("A").Cx, coding->Extent(" ").Cx) << ppem;
  }
}

TEST(TextEngine, BitmapFacesTakeTheirSizeMetricsAndDrawTheirOwnBitmaps) {
  // A small bitmap face of our own, opened by its path as a font file.
  const std::string path = "/tmp/tarvik-tiny-" + std::to_string(getpid()) + ".bdf";
  // The temporary stream closes at the end of the statement, so the file is complete before
  // Realize opens it.
  std::ofstream(path)
      << "STARTFONT 2.1\nFONT -test-tiny-medium-r-normal--8-80-75-75-c-60-iso8859-1\n"
         "SIZE 8 75 75\nFONTBOUNDINGBOX 6 8 0 -2\nSTARTPROPERTIES 2\nFONT_ASCENT 6\n"
         "FONT_DESCENT 2\nENDPROPERTIES\nCHARS 2\n"
         "STARTCHAR space\nENCODING 32\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 1 1 0 0\nBITMAP\n00\nENDCHAR\n"
         "STARTCHAR A\nENCODING 65\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 5 6 0 0\nBITMAP\n"
         "20\n50\n88\nF8\n88\n88\nENDCHAR\nENDFONT\n";
  auto tiny = Realize(Font(path, 8));
  EXPECT_EQ(tiny->Metrics().Ascent, 6);
  EXPECT_EQ(tiny->Metrics().Descent, 2);
  EXPECT_EQ(tiny->Metrics().Height, 8);
  EXPECT_EQ(tiny->Extent("A").Cx, 6);
  Canvas canvas(264, 198);
  // The top of the cell is at row 0 and the ascent is 6, so the baseline lies under row 5 and the
  // six rows of A fill rows 0 to 5.
  tiny->DrawOpaque(canvas, 40, 0, "A", Canvas::InkIndex, Canvas::CellIndex);
  // The BITMAP bytes above, highest bit first: 20 is 0010 0000, whose first five bits are "..#..",
  // and F8 gives "#####".
  const char* rows[] = {"..#..", ".#.#.", "#...#", "#####", "#...#", "#...#"};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(canvas.Row(y)[40 + x] == Canvas::InkIndex, rows[y][x] == '#') << x << "," << y;
  // Column 45 and row 7 are the last of the cell, past the ink of A, so the background is painted
  // there too; row 8 is untouched.
  EXPECT_EQ(canvas.Row(7)[45], Canvas::CellIndex);  // the cell: 6 wide, 8 high
  EXPECT_EQ(canvas.Row(8)[40], Canvas::OutsideIndex);
  std::remove(path.c_str());
}

// A bitmap face whose glyph has rows but no columns (a damaged strike's): it is drawn as
// nothing, without touching the bitmap FreeType gives for it.
TEST(TextEngine, AGlyphWithRowsButNoColumnsIsDrawnAsNothing) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array.
  char dir[] = "/tmp/tarvik-zero-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/zero.bdf";
  // The box of A is 0 wide and 5 high. B is an ordinary glyph of 4 by 2, there to show that the
  // rest of the font still loads and draws.
  std::ofstream(path)
      << "STARTFONT 2.1\nFONT -x-zero-medium-r-normal--8-80-75-75-c-40-iso10646-1\n"
         "SIZE 8 75 75\nFONTBOUNDINGBOX 4 8 0 -1\nSTARTPROPERTIES 6\nFAMILY_NAME \"zero\"\n"
         "PIXEL_SIZE 8\nFONT_ASCENT 7\nFONT_DESCENT 1\nCHARSET_REGISTRY \"iso10646\"\n"
         "CHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 2\n"
         "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 0 5 0 "
         "0\nBITMAP\n00\n00\n00\n00\n00\nENDCHAR\n"
         "STARTCHAR B\nENCODING 66\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 4 2 0 0\nBITMAP\nF0\n90\nENDCHAR\n"
         "ENDFONT\n";
  const auto font = Realize(Font(path, 8));
  const GlyphImage& a = font->CodeGlyph(U'A');
  EXPECT_EQ(a.Width, 0);
  EXPECT_TRUE(a.Bits.empty());
  const GlyphImage& b = font->CodeGlyph(U'B');
  EXPECT_EQ(b.Width, 4);
  // One byte holds each row: F0 is "####" and 90 is "#..#".
  EXPECT_EQ(b.Bits, (std::vector<uint8_t>{0xF0, 0x90}));
  std::remove(path.c_str());
  // rmdir takes only an empty directory, so the font file has to go first.
  rmdir(dir);
}
