#include <gtest/gtest.h>

#include "bdf/FontName.h"
#include "bdf/GlyphEncoder.h"
#include "TestSupport.h"

using namespace tarvik;

namespace {

using Host = testsupport::CanvasHost;
using Source = testsupport::FixedSource;
using testsupport::Lines;

// A canvas painted by hand, with the rasterizer's fields set as a render would leave them.
class EncoderTest : public ::testing::Test {
 protected:
  Host host;
  MetricsProbe probe;
  Rasterizer raster{host, probe};
  void SetUp() override { raster.ClearCanvas(); }
  void Ink(int x, int y) { raster.GetCanvas().Row(y)[x] = Canvas::InkIndex; }
  void InkBox(int left, int top, int right, int bottom) {
    raster.InkLeft = left, raster.InkTop = top, raster.InkRight = right, raster.InkBottom = bottom;
  }
  // Bitmap rows of a record: the lines between BITMAP and ENDCHAR.
  static std::vector<std::string> Rows(const std::string& record) {
    auto lines = Lines(record);
    std::vector<std::string> rows;
    bool in = false;
    for (const auto& l : lines) {
      if (l == "ENDCHAR") break;
      if (in) rows.push_back(l);
      if (l == "BITMAP") in = true;
    }
    return rows;
  }
};

}  // namespace

TEST_F(EncoderTest, BlankCodeHasNoRowsAndAnEmptyBox) {
  raster.SWidth = 300, raster.DWidth = 4;
  const auto lines = Lines(EncodeLatinGlyph(raster, 32));
  const std::vector<std::string> expected = {"STARTCHAR char0x20", "ENCODING 32", "SWIDTH 300 0",
                                             "DWIDTH 4 0", "BBX 0 0 0 0", "BITMAP", "ENDCHAR"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(EncodeLatinGlyph(raster, 32).back(), 'R');  // no line feed after ENDCHAR
  EXPECT_EQ(Lines(EncodeLatinGlyph(raster, 10))[0], "STARTCHAR char0x0A");
}

TEST_F(EncoderTest, LatinRowsFollowTheInkBoxWidth) {
  struct Case {
    int left, right;
    std::vector<int> inkColumns;  // on row 5
    std::string expectedRow;
  } cases[] = {
      {50, 50, {50}, "80"},
      {50, 58, {50, 58}, "8080"},                // 9 wide: second byte carries one pixel
      {50, 61, {61}, "0010"},                    // 12 wide: last column through the high nibble
      {50, 54, {54}, "08"},                      // 5 wide: two-digit form
      {50, 57, {50, 51, 52, 53, 54, 55, 56, 57}, "FF"},
      {51, 50, {}, ""},                          // empty column range
  };
  for (const Case& c : cases) {
    raster.ClearCanvas();
    for (int x : c.inkColumns) Ink(x, 5);
    InkBox(c.left, 4, c.right, 5);
    const auto rows = Rows(EncodeLatinGlyph(raster, 'x'));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], c.expectedRow) << c.left << ".." << c.right;
    EXPECT_EQ(rows[0].size(), c.expectedRow.size());
  }
}

TEST_F(EncoderTest, GlyphWithoutInkIsOneBlankPixel) {
  raster.SelectEdgeFinders(false);
  raster.CanvasFont.Name = "DejaVu Sans";
  raster.CanvasFont.Height = -16;
  probe.MeasureMin(raster.CanvasFont);
  probe.MinMetrics.Height = 0;  // no rows scanned: no ink found, as for a glyph drawn as nothing
  raster.RenderLatinGlyph('A');
  EXPECT_FALSE(raster.LastGlyphHadInk());
  // The scans report their fall-backs; the box and record are a single blank pixel.
  EXPECT_EQ(raster.InkLeft, raster.CellRight);
  EXPECT_EQ(raster.InkRight, raster.CellLeft);
  EXPECT_EQ(raster.InkTop, 0);
  EXPECT_EQ(raster.InkBottom, raster.CellHeight);
  const auto lines = Lines(EncodeLatinGlyph(raster, 0x7F));
  EXPECT_EQ(lines[4], "BBX 1 1 0 0");
  EXPECT_EQ(Rows(EncodeLatinGlyph(raster, 0x7F)), std::vector<std::string>{"00"});
}

TEST_F(EncoderTest, HangulRowsCoverTheWholeCell) {
  raster.SelectEdgeFinders(false);
  raster.CellWidth = 16, raster.CellHeight = 16;
  Ink(40, 0), Ink(55, 15);
  auto record = EncodeHangulGlyph(raster, 0xB0A1);
  EXPECT_EQ(Lines(record)[0], "STARTCHAR char0xB0A1");
  EXPECT_EQ(Lines(record)[1], "ENCODING 45217");
  auto rows = Rows(record);
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(rows[0], "8000");
  EXPECT_EQ(rows[15], "0001");
  for (const auto& r : rows) EXPECT_EQ(r.size(), 4u);
  EXPECT_EQ(Lines(EncodeHangulGlyph(raster, 0x2120))[0], "STARTCHAR char0x2120");

  // An italic cell from column 37 to 56 (20 wide), found by the scanning finders on row 0.
  raster.ClearCanvas();
  raster.SelectEdgeFinders(true);
  raster.CellHeight = 3;
  raster.GetCanvas().Fill(37, 0, 57, 3, Canvas::CellIndex);
  Ink(37, 1), Ink(53, 1), Ink(56, 1);
  rows = Rows(EncodeHangulGlyph(raster, 0x3021));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], "800090");
  for (const auto& r : rows) EXPECT_EQ(r.size(), 6u);
}

TEST(FontName, XlfdExamples) {
  Source s;
  FontMetrics m;
  m.Height = 16, m.AveCharWidth = 7, m.MaxCharWidth = 14;
  EXPECT_EQ(LatinFontName(s, m, false), "-MS Windows-Mono-medium-r-normal--16-90-72-72-p-70-iso8859-1");
  s.bold = s.italic = true;
  s.encoding = 1;
  EXPECT_EQ(HangulFontName(s, m, true), "-MS Windows-Mono-bold-i-normal--16-90-72-72-c-140-ksc5601.1987-1");
  EXPECT_EQ(LatinFontName(s, m, true), "-MS Windows-Mono-bold-i-normal--16-90-72-72-m-70-iso8859-1");
  EXPECT_NE(HangulFontName(s, m, false).find("-p-140-"), std::string::npos);
  s.sizeMin = 72;
  EXPECT_NE(LatinFontName(s, m, false).find("--16-720-72-72-"), std::string::npos);
}
