#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "raster/Rasterizer.h"

using namespace tarvik;

namespace {

struct FakeHost : RasterHost {
  int width = 264, height = 198;
  int memoClears = 0;
  std::vector<int32_t> maxCellRightShown, minBbxXOffShown;
  int32_t cellColumnsShown = -1, cellHeightShown = -1;
  bool atMinimum = true;
  int ImageWidth() const override { return width; }
  int ImageHeight() const override { return height; }
  void ClearGlyphMemo() override { ++memoClears; }
  void ShowCellSize(int32_t columns, int32_t h) override { cellColumnsShown = columns, cellHeightShown = h; }
  void ShowMaxCellRight(int32_t v) override { maxCellRightShown.push_back(v); }
  void ShowMinBbxXOff(int32_t v) override { minBbxXOffShown.push_back(v); }
  bool ScanAtMinimumSize() const override { return atMinimum; }
};

class RasterizerTest : public ::testing::Test {
 protected:
  FakeHost host;
  MetricsProbe probe;
  Rasterizer raster{host, probe};

  void UseFont(const std::string& name, int pixels, bool italic = false) {
    raster.CanvasFont.Name = name;
    raster.CanvasFont.Height = -pixels;
    raster.CanvasFont.Italic = italic;
    raster.CanvasFont.CharSet = kHangeulCharset;
    probe.MeasureMin(raster.CanvasFont);
    probe.MeasureMax(raster.CanvasFont);
    raster.SelectEdgeFinders(italic);
    raster.ClearCanvas();
  }
  int Pixel(int x, int y) const { return raster.GetCanvas().Row(y)[x]; }
};

// FreeType's own hinted monochrome rendering of a character, placed at the canvas origin.
void ExpectCanvasHoldsFreeTypeGlyph(const Rasterizer& raster, const FaceMatch& face, int ppem,
                                    char32_t cp, int ascent) {
  FT_Library lib;
  FT_Face ft;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_EQ(FT_New_Face(lib, face.File.c_str(), face.Index, &ft), 0);
  FT_Set_Pixel_Sizes(ft, 0, ppem);
  ASSERT_EQ(FT_Load_Char(ft, cp, FT_LOAD_TARGET_MONO | FT_LOAD_RENDER), 0);
  const FT_Bitmap& bm = ft->glyph->bitmap;
  ASSERT_EQ(bm.pixel_mode, FT_PIXEL_MODE_MONO);
  const Canvas& canvas = raster.GetCanvas();
  const int left = Rasterizer::OriginX + ft->glyph->bitmap_left;
  const int top = ascent - ft->glyph->bitmap_top;
  int inkSeen = 0, inkExpected = 0;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const int gx = x - left, gy = y - top;
      bool expected = false;
      if (gx >= 0 && gy >= 0 && gx < static_cast<int>(bm.width) && gy < static_cast<int>(bm.rows))
        expected = (bm.buffer[gy * bm.pitch + (gx >> 3)] >> (7 - (gx & 7))) & 1;
      const bool ink = canvas.Row(y)[x] == Canvas::InkIndex;
      inkSeen += ink;
      inkExpected += expected;
      ASSERT_EQ(ink, expected) << "pixel " << x << "," << y;
    }
  }
  EXPECT_GT(inkExpected, 0);
  FT_Done_Face(ft);
  FT_Done_FreeType(lib);
}

}  // namespace

TEST_F(RasterizerTest, LatinGlyphIsFreeTypesBitmapAtTheOriginAndBaseline) {
  UseFont("DejaVu Sans", 16);
  raster.RenderLatinGlyph('g');
  const auto realized = Realize(raster.CanvasFont);
  ExpectCanvasHoldsFreeTypeGlyph(raster, realized->Face(), 16, U'g', realized->Metrics().tmAscent);
  // The cell is painted white from the origin over the advance, on every row of the text height.
  EXPECT_EQ(Pixel(39, 0), Canvas::OutsideIndex);
  EXPECT_NE(Pixel(40, 0), Canvas::OutsideIndex);
  EXPECT_NE(Pixel(40 + raster.CellWidth - 1, raster.CellHeight - 1), Canvas::OutsideIndex);
  EXPECT_EQ(Pixel(40 + raster.CellWidth, 0), Canvas::OutsideIndex);
  EXPECT_EQ(Pixel(40, raster.CellHeight), Canvas::OutsideIndex);
  EXPECT_EQ(raster.CellHeight, realized->Metrics().tmHeight);
}

TEST_F(RasterizerTest, HangulGlyphIsFreeTypesBitmapAndItsBoxIsTheWholeCell) {
  UseFont("NanumGothic", 16);
  probe.MinMetrics.Descent = 3;
  raster.RenderHangulGlyph(0xB0, 0xA1);  // 가
  const auto realized = Realize(raster.CanvasFont);
  ExpectCanvasHoldsFreeTypeGlyph(raster, realized->Face(), 16, U'가', realized->Metrics().tmAscent);
  EXPECT_EQ(raster.CellLeft, 40);
  EXPECT_EQ(raster.BbxWidth, raster.CellRight - raster.CellLeft + 1);
  EXPECT_EQ(raster.BbxHeight, raster.CellHeight);
  EXPECT_EQ(raster.BbxXOff, 0);
  EXPECT_EQ(raster.BbxYOff, -3);
  EXPECT_EQ(raster.DWidth, raster.CellWidth);
  EXPECT_EQ(raster.SWidth, raster.CellWidth * 1000 / raster.CellHeight);
}

TEST_F(RasterizerTest, UprightFindersTrustOriginAndAdvance) {
  UseFont("DejaVu Sans", 16);
  raster.RenderLatinGlyph('W');
  EXPECT_EQ(raster.CellLeft, 40);
  EXPECT_EQ(raster.CellRight, 39 + raster.CellWidth);
  EXPECT_EQ(host.cellColumnsShown, raster.CellWidth);
  EXPECT_EQ(host.cellHeightShown, raster.CellHeight);
  EXPECT_EQ(raster.MaxCellRight, raster.CellRight);
  EXPECT_TRUE(host.maxCellRightShown.empty());  // the upright pair writes no label
  raster.CellWidth = 0;
  EXPECT_EQ(raster.AdvanceCellRight(), 39);
}

TEST_F(RasterizerTest, ScanningFindersMeasureWhatWasPainted) {
  UseFont("DejaVu Sans", 16, false);
  raster.SelectEdgeFinders(true);
  raster.RenderLatinGlyph('H');
  EXPECT_EQ(raster.CellLeft, 40);  // an upright face leaves column 39 silver
  EXPECT_EQ(raster.CellRight, 39 + raster.CellWidth);
  ASSERT_EQ(host.maxCellRightShown.size(), 1u);
  EXPECT_EQ(host.maxCellRightShown[0], raster.CellWidth);

  // Ink touching row 0 just outside the painted cell widens the measured cell.
  Canvas& canvas = raster.GetCanvas();
  canvas.Row(0)[40 + raster.CellWidth] = Canvas::InkIndex;
  canvas.Row(0)[39] = Canvas::InkIndex;
  EXPECT_EQ(raster.ScanCellRight(), 40 + raster.CellWidth);
  EXPECT_EQ(raster.ScanCellLeft(), 39);
  EXPECT_EQ(host.maxCellRightShown.back(), raster.CellWidth + 1);

  // A row 0 without silver: the advance, and neither the extent nor the label moves.
  const int32_t before = raster.MaxCellRight;
  const size_t shown = host.maxCellRightShown.size();
  canvas.Fill(0, 0, canvas.Width(), 1, Canvas::CellIndex);
  EXPECT_EQ(raster.ScanCellRight(), raster.CellWidth + 39);
  EXPECT_EQ(raster.ScanCellLeft(), 40);
  EXPECT_EQ(raster.MaxCellRight, before);
  EXPECT_EQ(host.maxCellRightShown.size(), shown);
}

TEST_F(RasterizerTest, ScalableWidthTruncates) {
  EXPECT_EQ(ScalableWidth(7, 13), 538);
  EXPECT_EQ(ScalableWidth(12, 12), 1000);
  EXPECT_EQ(ScalableWidth(0, 12), 0);
}

TEST_F(RasterizerTest, BlankCodesHaveAnEmptyBoxButKeepTheirAdvance) {
  UseFont("DejaVu Sans", 16);
  for (int code : {0, 32, 160}) {
    raster.RenderLatinGlyph(static_cast<uint8_t>(code));
    SCOPED_TRACE(code);
    EXPECT_EQ(raster.BbxWidth, 0);
    EXPECT_EQ(raster.BbxHeight, 0);
    EXPECT_EQ(raster.BbxXOff, 0);
    EXPECT_EQ(raster.BbxYOff, 0);
    EXPECT_EQ(raster.InkLeft, raster.CellLeft);
    EXPECT_EQ(raster.InkTop, 0);
    EXPECT_EQ(raster.InkRight, raster.CellLeft + raster.CellWidth - 1);
    EXPECT_EQ(raster.InkBottom, raster.CellHeight - 1);
    EXPECT_EQ(raster.DWidth, raster.CellWidth);
    EXPECT_EQ(raster.SWidth, ScalableWidth(raster.CellWidth, raster.CellHeight));
    EXPECT_EQ(raster.CharCode, code);
  }
  EXPECT_GT(raster.DWidth, 0);
}

TEST_F(RasterizerTest, ClearingEmptiesTheMemoAndFillsSilver) {
  UseFont("DejaVu Sans", 16);
  raster.RenderLatinGlyph('A');
  const int clears = host.memoClears;
  raster.ClearCanvas();
  EXPECT_EQ(host.memoClears, clears + 1);
  for (uint8_t p : raster.GetCanvas().Pixels()) ASSERT_EQ(p, Canvas::OutsideIndex);
  // The canvas keeps its first size when the picture control grows.
  host.height = 400;
  raster.ClearCanvas();
  EXPECT_EQ(raster.GetCanvas().Height(), 198);
  EXPECT_EQ(raster.GetCanvas().Width(), 264);
}

TEST_F(RasterizerTest, ACellPastTheCanvasEdgeStaysInsideTheBitmap) {
  UseFont("DejaVu Sans", 250);
  probe.MinMetrics.Height = 100;  // scan fewer rows than the canvas has
  raster.RenderLatinGlyph('W');  // the advance alone reaches past column 263
  EXPECT_GT(raster.CellRight, 263);
  EXPECT_LE(raster.InkRight, 263);
  // Ink scans over more rows than the canvas holds end with an error, not a crash.
  probe.MinMetrics.Height = 250;
  EXPECT_THROW(raster.RenderLatinGlyph('W'), CanvasRowError);
}
