#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "TestSupport.h"
#include "bdf/BdfFont.h"
#include "bdf/BdfWriter.h"
#include "bdf/FontName.h"
#include "bdf/GlyphEncoder.h"

using namespace tarvik;

namespace {

using testsupport::Lines;

// A canvas painted by hand, and a glyph record as a render would make it; the glyphs' records
// as the writer gives them.
class EncoderTest : public ::testing::Test {
 protected:
  Canvas canvas{CanvasSettings::kWidth, CanvasSettings::kHeight};
  Glyph glyph;
  void Ink(int x, int y) { canvas.Row(y)[x] = Canvas::InkIndex; }
  // The bitmap's rectangle, and the box of its size.
  void InkBox(int left, int top, int right, int bottom) {
    glyph.InkLeft = left, glyph.InkTop = top, glyph.InkRight = right, glyph.InkBottom = bottom;
    glyph.BbxWidth = right - left + 1, glyph.BbxHeight = bottom - top + 1;
  }
  // A cell; a two-byte glyph's bitmap is the cell when no ink reaches out of it.
  void Cell(int left, int right, int height) {
    glyph.CellLeft = left, glyph.CellRight = right, glyph.CellHeight = height;
    InkBox(left, 0, right, height - 1);
  }
  std::string Latin(int32_t code) const {
    return GlyphRecordText(EncodeLatinGlyph(glyph, canvas, code), kShortGlyphNames);
  }
  std::string Hangul(int32_t code) const {
    return GlyphRecordText(EncodeHangulGlyph(glyph, canvas, code), kLongGlyphNames);
  }
  // Bitmap rows of a record as the BDF reader takes them back, each in hexadecimal.
  static std::vector<std::string> Rows(const std::string& record) {
    const BdfGlyph g = ParseBdfRecord(record, "record").Glyph;
    std::vector<std::string> rows;
    for (int32_t r = 0; r < g.Height; ++r) {
      std::string row;
      for (int32_t b = 0; b < g.RowBytes(); ++b) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", g.Rows[static_cast<size_t>(r * g.RowBytes() + b)]);
        row += digits;
      }
      rows.push_back(row);
    }
    return rows;
  }
};

}  // namespace

TEST_F(EncoderTest, BlankCodeIsOneBlankPixel) {
  // As the rasterizer boxes a blank code: one blank pixel on the baseline, its advance kept.
  glyph.SWidth = 300, glyph.DWidth = 4;
  glyph.BlankPixel = true, glyph.BbxWidth = 1, glyph.BbxHeight = 1;
  const auto lines = Lines(Latin(32));
  const std::vector<std::string> expected = {
      "STARTCHAR char0x20", "ENCODING 32", "SWIDTH 300 0", "DWIDTH 4 0",
      "BBX 1 1 0 0",        "BITMAP",      "00",           "ENDCHAR"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(Latin(32).back(), 'R');  // no line feed after ENDCHAR
  EXPECT_EQ(Lines(Latin(10))[0], "STARTCHAR char0x0A");
}

TEST_F(EncoderTest, HeadCarriesTheGlyphsNumbers) {
  glyph.SWidth = 526, glyph.DWidth = 10;
  InkBox(41, 0, 48, -1);  // no rows
  glyph.BbxXOff = -1, glyph.BbxYOff = -4;
  const std::vector<std::string> expected = {
      "STARTCHAR char0x67", "ENCODING 103", "SWIDTH 526 0", "DWIDTH 10 0",
      "BBX 8 0 -1 -4",      "BITMAP",       "ENDCHAR"};
  EXPECT_EQ(Lines(Latin('g')), expected);
}

// A box, offset or advance that no BDF reader would take (a damaged face's) is refused
// before a record is made; the largest that is taken still is.
TEST_F(EncoderTest, ExtentsPastWhatBdfReadersTakeAreRefused) {
  InkBox(41, 0, 40, -1);  // no rows
  struct Case {
    int32_t w, h, x, y, dwidth;
    bool refused;
  } cases[] = {{4000, 1, -4000, 4000, 4000, false}, {4001, 1, 0, 0, 8, true}, {8, 4001, 0, 0, 8, true},
               {8, 8, -4001, 0, 8, true},           {8, 8, 0, 4001, 8, true}, {8, 8, 0, 0, 4001, true}};
  for (const Case& c : cases) {
    glyph.BbxWidth = c.w, glyph.BbxHeight = c.h, glyph.BbxXOff = c.x, glyph.BbxYOff = c.y;
    glyph.DWidth = c.dwidth;
    SCOPED_TRACE(c.w * 10000 + c.h);
    if (c.refused) {
      EXPECT_THROW(Latin('g'), GlyphRecordError);
      EXPECT_THROW(HangulGlyphHead(glyph, 0x3021), GlyphRecordError);
    } else {
      EXPECT_NO_THROW(HangulGlyphHead(glyph, 0x3021));
    }
  }
}

TEST_F(EncoderTest, LatinRowsFollowTheInkBoxWidth) {
  struct Case {
    int left, right;
    std::vector<int> inkColumns;  // on row 5
    std::string expectedRow;
  } cases[] = {
      {50, 50, {50}, "80"},
      {50, 58, {50, 58}, "8080"},  // 9 wide: second byte carries one pixel
      {50, 61, {61}, "0010"},      // 12 wide: last column through the high nibble
      {50, 54, {54}, "08"},        // 5 wide: two-digit form
      {50, 57, {50, 51, 52, 53, 54, 55, 56, 57}, "FF"},
      {51, 50, {}, ""},  // empty column range
  };
  for (const Case& c : cases) {
    canvas.Fill(0, 0, canvas.Width(), canvas.Height(), Canvas::OutsideIndex);
    for (int x : c.inkColumns) Ink(x, 5);
    InkBox(c.left, 4, c.right, 5);
    const auto rows = Rows(Latin('x'));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], c.expectedRow) << c.left << ".." << c.right;
    EXPECT_EQ(rows[0].size(), c.expectedRow.size());
  }
}

TEST_F(EncoderTest, GlyphWithoutInkIsOneBlankPixel) {
  // As a render leaves a glyph drawn as nothing: the scans' fall-backs and a one-pixel box.
  Cell(40, 47, 14);
  InkBox(47, 0, 40, 14);
  glyph.BbxWidth = 1, glyph.BbxHeight = 1;
  glyph.BlankPixel = true;
  EXPECT_EQ(Lines(Latin(0x7F))[4], "BBX 1 1 0 0");
  EXPECT_EQ(Rows(Latin(0x7F)), std::vector<std::string>{"00"});
}

TEST_F(EncoderTest, HangulRowsCoverTheWholeCell) {
  Cell(40, 55, 16);
  Ink(40, 0), Ink(55, 15);
  auto record = Hangul(0xB0A1);
  EXPECT_EQ(Lines(record)[0], "STARTCHAR char0xB0A1");
  EXPECT_EQ(Lines(record)[1], "ENCODING 45217");
  auto rows = Rows(record);
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(rows[0], "8000");
  EXPECT_EQ(rows[15], "0001");
  for (const auto& r : rows) EXPECT_EQ(r.size(), 4u);
  EXPECT_EQ(Lines(Hangul(0x2120))[0], "STARTCHAR char0x2120");

  // An italic cell from column 37 to 56 (20 wide): the bytes start at its left column.
  canvas.Fill(0, 0, canvas.Width(), canvas.Height(), Canvas::OutsideIndex);
  Cell(37, 56, 3);
  Ink(37, 1), Ink(53, 1), Ink(56, 1);
  rows = Rows(Hangul(0x3021));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], "800090");
  for (const auto& r : rows) EXPECT_EQ(r.size(), 6u);

  // A cell widened by ink that reaches out of it: a column left of the origin, a row above
  // the canvas's top edge (kept above it) and one below the cell.
  Canvas tall(CanvasSettings::kWidth, CanvasSettings::kHeight, 2);
  tall.Row(-1)[39] = Canvas::InkIndex;
  tall.Row(4)[47] = Canvas::InkIndex;
  Cell(40, 47, 4);
  InkBox(39, -1, 47, 4);
  rows = Rows(GlyphRecordText(EncodeHangulGlyph(glyph, tall, 0x3021), kLongGlyphNames));
  EXPECT_EQ(rows, (std::vector<std::string>{"8000", "0000", "0000", "0000", "0000", "0080"}));
}

TEST(FontName, XlfdExamples) {
  FontSettings s = testsupport::TestSettings();
  FontMetrics m;
  m.Height = 16, m.AveCharWidth = 7, m.MaxCharWidth = 14;
  EXPECT_EQ(LatinFontName(s, 9, m, false), "-MS Windows-Mono-medium-r-normal--16-90-72-72-p-70-iso8859-1");
  s.Bold = s.Italic = true;
  s.Encoding = HangulEncoding::GR;
  EXPECT_EQ(HangulFontName(s, 9, m, true),
            "-MS Windows-Mono-bold-i-normal--16-90-72-72-c-140-ksc5601.1987-1");
  EXPECT_EQ(LatinFontName(s, 9, m, true), "-MS Windows-Mono-bold-i-normal--16-90-72-72-m-70-iso8859-1");
  EXPECT_NE(HangulFontName(s, 9, m, false).find("-p-140-"), std::string::npos);
  EXPECT_NE(LatinFontName(s, 72, m, false).find("--16-720-72-72-"), std::string::npos);
}

TEST(FontName, UnicodeNameIsACharacterCellFontForAFixedPitchFace) {
  const FontSettings s = testsupport::TestSettings();
  FontMetrics m;
  m.Height = 16, m.AveCharWidth = 7, m.MaxCharWidth = 14;
  // Fixed pitch: the half-width cell (here 6), not the average or the maximum width.
  EXPECT_EQ(UnicodeFontName(s, 9, m, UnicodeSpacingOf(m, true, 6)),
            "-MS Windows-Mono-medium-r-normal--16-90-72-72-c-60-iso10646-1");
  EXPECT_EQ(UnicodeFontName(s, 9, m, UnicodeSpacingOf(m, false, 6)),
            "-MS Windows-Mono-medium-r-normal--16-90-72-72-p-70-iso10646-1");
}

// The written font's name: its pixel size, then what its glyphs hold.
TEST(FontName, WrittenNameSaysWhatTheGlyphsHold) {
  const FontSettings s = testsupport::TestSettings();
  EXPECT_EQ(WrittenFontName(s, 9, 12, FontSpacing{'c', 65}, "ksc5601.1987-0"),
            "-MS Windows-Mono-medium-r-normal--12-90-72-72-c-65-ksc5601.1987-0");
}

// SPACING and AVERAGE_WIDTH from the glyphs written, in a font of ascent 10 and descent 3.
TEST(FontName, SpacingAndAverageWidthComeFromTheWidthsAndTheInk) {
  struct Box {
    int32_t dwidth, w, h, x, y;
  };
  struct Case {
    const char* what;
    std::vector<Box> glyphs;
    bool twoCells;
    char spacing;
    int32_t average;
  } cases[] = {
      {"one width, ink inside", {{8, 6, 9, 1, -2}, {8, 0, 0, 0, 0}}, false, 'c', 80},
      {"one width, ink left of the origin", {{8, 6, 9, -1, -2}, {8, 3, 3, 0, 0}}, false, 'm', 80},
      {"one width, ink past the advance", {{8, 9, 9, 0, 0}}, false, 'm', 80},
      {"one width, ink above the ascent", {{8, 6, 11, 0, 0}}, false, 'm', 80},
      {"one width, ink below the descent", {{8, 6, 5, 0, -4}}, false, 'm', 80},
      {"one and two cells in a Latin font", {{8, 6, 9, 1, -2}, {16, 14, 9, 1, -2}}, false, 'p', 120},
      {"one and two cells in a Hangul font", {{8, 6, 9, 1, -2}, {16, 14, 9, 1, -2}}, true, 'c', 120},
      {"one and two cells, ink out of one", {{8, 9, 9, 0, -2}, {16, 14, 9, 1, -2}}, true, 'p', 120},
      {"three widths", {{3, 1, 1, 0, 0}, {15, 1, 1, 0, 0}, {7, 1, 1, 0, 0}}, true, 'p', 83},
      {"a width between one cell and two",
       {{8, 6, 9, 1, -2}, {12, 6, 9, 1, -2}, {16, 14, 9, 1, -2}},
       true,
       'p',
       120},
      {"a mean of x.5 tenths rounds up",
       {{1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {2, 1, 1, 0, 0}},
       false,
       'p',
       13},
      {"zero widths are no cells", {{0, 0, 0, 0, 0}}, false, 'm', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WidthTally tally;
    for (const Box& b : c.glyphs) {
      Glyph g;
      g.DWidth = b.dwidth, g.BbxWidth = b.w, g.BbxHeight = b.h, g.BbxXOff = b.x, g.BbxYOff = b.y;
      tally.Add(g, 10, 3);
    }
    const FontSpacing spacing = SpacingOf(tally, c.twoCells);
    EXPECT_EQ(spacing.Spacing, c.spacing);
    EXPECT_EQ(spacing.AverageWidth, c.average);
  }
}

// The ink read straight from a glyph's bitmap gives the records and the ink box that the
// same ink painted on the canvas gives, pixel by pixel: bitmaps of every width around the
// byte and word edges, with and without padding bytes, inside the cell, across each of its
// edges and beside it.
TEST(PlacedInk, RowsAndExtentAreThoseOfTheSameInkOnTheCanvas) {
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, static_cast<uint8_t>(seed >> 16); };
  Canvas canvas(CanvasSettings::kWidth, CanvasSettings::kHeight);
  int cases = 0;
  for (const int boxWidth : {1, 7, 8, 9, 16, 23, 64, 65, 96}) {
    for (const int width : {1, 5, 8, 9, 15, 17, 63, 64, 65, 70}) {
      for (const int padding : {0, 1}) {
        GlyphImage image;
        image.Width = width;
        image.Rows = 9;
        image.Pitch = (width + 7) / 8 + padding;
        image.Bits.assign(static_cast<size_t>(image.Pitch * image.Rows), 0);
        for (int r = 0; r < image.Rows; ++r)
          for (int b = 0; b < (width + 7) / 8; ++b) {
            const int pixels = std::min(8, width - b * 8);
            image.Bits[static_cast<size_t>(r * image.Pitch + b)] =
                static_cast<uint8_t>(next() & (0xFF00 >> pixels));
          }
        for (const int dx : {-20, -9, -8, -3, 0, 1, 7, 8, 13, boxWidth - 2, boxWidth + 3}) {
          for (const int dy : {-12, -4, 0, 3, 11}) {
            Glyph glyph;
            glyph.InkLeft = 60, glyph.InkRight = 60 + boxWidth - 1, glyph.InkTop = 50, glyph.InkBottom = 61;
            glyph.BbxWidth = boxWidth, glyph.BbxHeight = 12;
            const PlacedInk ink{&image, glyph.InkLeft + dx, glyph.InkTop + dy};
            canvas.Fill(0, 0, canvas.Width(), canvas.Height(), Canvas::OutsideIndex);
            for (int r = 0; r < image.Rows; ++r)
              for (int c = 0; c < image.Width; ++c)
                if (image.InkAt(r, c)) canvas.Row(ink.Top + r)[ink.Left + c] = Canvas::InkIndex;
            SCOPED_TRACE(testing::Message() << "box " << boxWidth << ", bitmap " << width << " + " << padding
                                            << ", at " << dx << "," << dy);
            EXPECT_EQ(EncodeHangulGlyph(glyph, ink, 0x3021).Rows,
                      EncodeHangulGlyph(glyph, canvas, 0x3021).Rows);
            int l = 0, t = 0, r = 0, b = 0;
            int32_t pl = 0, pt = 0, pr = 0, pb = 0;
            const bool onCanvas = canvas.Extent(Canvas::InkIndex, l, t, r, b);
            ASSERT_EQ(ink.Extent(pl, pt, pr, pb), onCanvas);
            if (onCanvas) {
              EXPECT_EQ((std::vector<int>{pl, pt, pr, pb}), (std::vector<int>{l, t, r, b}));
            }
            ++cases;
          }
        }
      }
    }
  }
  EXPECT_EQ(cases, 9 * 10 * 2 * 11 * 5);
}
