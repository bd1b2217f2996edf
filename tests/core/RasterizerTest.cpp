#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"
#include "platform/CodePage.h"
#include "raster/Rasterizer.h"

using namespace tarvik;

namespace {

// Records what the rasterizer tells a view of its canvas.
struct FakeHost : RasterObserver {
  int memoClears = 0;
  std::vector<std::pair<RunningExtents, ExtentsGrowth>> growths;
  int32_t cellColumnsShown = -1, cellHeightShown = -1;
  void CanvasCleared() override { ++memoClears; }
  void CellMeasured(int32_t columns, int32_t h) override { cellColumnsShown = columns, cellHeightShown = h; }
  void ExtentsGrew(const RunningExtents& e, const ExtentsGrowth& g) override { growths.push_back({e, g}); }
};

class RasterizerTest : public ::testing::Test {
 protected:
  FakeHost host;
  testsupport::Engine engine{{}, &host};
  MetricsProbe& probe = engine.probe;
  Rasterizer& raster = engine.raster;

  void UseFont(const std::string& name, int pixels, bool italic = false) {
    engine.PrepareSize(name, pixels, italic);
    raster.ClearCanvas();
  }
  int Pixel(int x, int y) const { return raster.GetCanvas().Row(y)[x]; }
};

// FreeType's own hinted monochrome rendering of a character, placed at the canvas origin.
void ExpectCanvasHoldsFreeTypeGlyph(const Rasterizer& raster, const FaceMatch& face, int ppem, char32_t cp,
                                    int ascent) {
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
  int inkExpected = 0;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const int gx = x - left, gy = y - top;
      bool expected = false;
      if (gx >= 0 && gy >= 0 && gx < static_cast<int>(bm.width) && gy < static_cast<int>(bm.rows))
        expected = (bm.buffer[gy * bm.pitch + (gx >> 3)] >> (7 - (gx & 7))) & 1;
      const bool ink = canvas.Row(y)[x] == Canvas::InkIndex;
      inkExpected += expected;
      ASSERT_EQ(ink, expected) << "pixel " << x << "," << y;
    }
  }
  EXPECT_GT(inkExpected, 0);
  FT_Done_Face(ft);
  FT_Done_FreeType(lib);
}

// The fields that a record's lines carry, in one comparable piece.
struct Metrics {
  int32_t cellWidth, cellHeight, cellLeft, cellRight, sWidth, bbxWidth, bbxHeight, bbxXOff, bbxYOff;
  bool operator==(const Metrics&) const = default;
};
Metrics MetricsOf(const Glyph& g) {
  return {g.CellWidth, g.CellHeight, g.CellLeft, g.CellRight, g.SWidth,
          g.BbxWidth,  g.BbxHeight,  g.BbxXOff,  g.BbxYOff};
}
std::ostream& operator<<(std::ostream& os, const Metrics& m) {
  return os << "cell " << m.cellWidth << "x" << m.cellHeight << " " << m.cellLeft << ".." << m.cellRight
            << " swidth " << m.sWidth << " bbx " << m.bbxWidth << " " << m.bbxHeight << " " << m.bbxXOff
            << " " << m.bbxYOff;
}

}  // namespace

TEST_F(RasterizerTest, LatinGlyphIsFreeTypesBitmapAtTheOriginAndBaseline) {
  UseFont("DejaVu Sans", 16);
  const Glyph g = raster.RenderLatinGlyph('g');
  const auto realized = Realize(raster.CanvasFont);
  ExpectCanvasHoldsFreeTypeGlyph(raster, realized->Face(), 16, U'g', realized->Metrics().Ascent);
  // The cell is painted white from the origin over the advance, on every row of the text height.
  EXPECT_EQ(Pixel(39, 0), Canvas::OutsideIndex);
  EXPECT_NE(Pixel(40, 0), Canvas::OutsideIndex);
  EXPECT_NE(Pixel(40 + g.CellWidth - 1, g.CellHeight - 1), Canvas::OutsideIndex);
  EXPECT_EQ(Pixel(40 + g.CellWidth, 0), Canvas::OutsideIndex);
  EXPECT_EQ(Pixel(40, g.CellHeight), Canvas::OutsideIndex);
}

// Known-good glyphs of pinned faces and sizes, as the fonts that the X tools accepted carry
// them. DejaVu Sans at 16 pixels: ascent 15 and descent 4 (its usWinAscent 1901 and
// usWinDescent 483 of 2048 units), so the text height is 19 and the baseline lies under
// row 14: 'g' reaches 3 rows below it.
TEST_F(RasterizerTest, KnownGlyphsOfPinnedFaces) {
  struct Case {
    const char* face;
    int pixels;
    bool italic;
    uint8_t code;
    Metrics expected;
  } cases[] = {
      {"DejaVu Sans", 16, false, 'g', {10, 19, 40, 49, 526, 8, 12, 1, -3}},
      {"DejaVu Sans", 16, false, 'W', {17, 19, 40, 56, 894, 15, 12, 1, 0}},
      {"DejaVu Sans", 16, false, '.', {5, 19, 40, 44, 263, 1, 2, 2, 0}},
      {"DejaVu Sans", 12, false, 'A', {8, 14, 40, 47, 571, 8, 9, 0, 0}},
      // Italic faces are drawn with the scanning finders: the cell is what was painted,
      // which for an italic face covers its ink; the oblique 'f' leans one column past
      // its advance of 6.
      {"DejaVu Sans", 16, true, 'f', {6, 19, 40, 46, 315, 7, 12, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.pixels) + " " + static_cast<char>(c.code));
    UseFont(c.face, c.pixels, c.italic);
    const Glyph g = raster.RenderLatinGlyph(c.code);
    EXPECT_EQ(MetricsOf(g), c.expected);
    EXPECT_EQ(g.DWidth, g.CellWidth);
    EXPECT_EQ(g.CharCode, c.code);
  }
}

// Upright glyphs keep every pixel FreeType draws, on the canvas as without it: the box
// reaches left of the origin, past the advance, above the ascent and below the descent,
// while the advance stays the width.
TEST_F(RasterizerTest, UprightInkOutOfTheCellIsKept) {
  struct Case {
    const char* face;
    int pixels;
    HintingMode hinting;
    uint8_t lead, trail;  // trail 0: a single-byte code
    int32_t dwidth;
    int32_t box[4];
  } cases[] = {
      {"DejaVu Serif", 32, HintingMode::Font, 'J', 0, 13, {14, 30, -3, -7}},      // left of the origin
      {"Baekmuk Gulim", 13, HintingMode::Auto, '_', 0, 11, {9, 1, 1, -4}},        // below the descent
      {"UnPilgi", 20, HintingMode::Font, '/', 0, 10, {12, 22, -1, -8}},           // past the advance
      {"Baekmuk Gulim", 13, HintingMode::Auto, 0xA6, 0xCA, 13, {13, 14, 0, -3}},  // a Hangul cell, above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.pixels) + " " + std::to_string(c.lead));
    LogicalFont font = testsupport::FontAtPixels(c.face, c.pixels);
    font.Hinting = c.hinting;
    if (IsKoreanFaceName(c.face)) font.CharSet = kHangeulCharset;  // as the front ends ask
    for (const bool withoutCanvas : {false, true}) {
      raster.PrepareSize(font, font, font);
      raster.SelectEdgeFinders(false);
      raster.DrawWithoutCanvas(withoutCanvas);
      const Glyph g = c.trail ? raster.RenderHangulGlyph(c.lead, c.trail) : raster.RenderLatinGlyph(c.lead);
      EXPECT_EQ(raster.DirectInk() != nullptr, withoutCanvas);
      EXPECT_EQ(g.DWidth, c.dwidth);
      const int32_t box[4] = {g.BbxWidth, g.BbxHeight, g.BbxXOff, g.BbxYOff};
      EXPECT_TRUE(std::equal(box, box + 4, c.box))
          << box[0] << " " << box[1] << " " << box[2] << " " << box[3];
      EXPECT_EQ(raster.Extents().MinBbxXOff, std::min(0, c.box[2]));
    }
  }
}

TEST_F(RasterizerTest, HangulGlyphIsFreeTypesBitmapAndItsBoxIsTheWholeCell) {
  UseFont("NanumGothic", 16);
  probe.MinMetrics.Descent = 3;
  const Glyph g = raster.RenderHangulGlyph(0xB0, 0xA1);  // 가
  const auto realized = Realize(raster.CanvasFont);
  ExpectCanvasHoldsFreeTypeGlyph(raster, realized->Face(), 16, U'가', realized->Metrics().Ascent);
  EXPECT_EQ(MetricsOf(g), (Metrics{15, 19, 40, 54, 789, 15, 19, 0, -3}));
  EXPECT_EQ(g.DWidth, 15);
  EXPECT_EQ(g.CharCode, 0);
}

TEST_F(RasterizerTest, UprightFindersTrustOriginAndAdvance) {
  UseFont("DejaVu Sans", 16);
  const Glyph g = raster.RenderLatinGlyph('W');
  EXPECT_EQ(g.CellLeft, 40);
  EXPECT_EQ(g.CellRight, 56);
  EXPECT_EQ(g.CellRightSource, RightEdgeSource::Advance);
  EXPECT_EQ(host.cellColumnsShown, 17);
  EXPECT_EQ(host.cellHeightShown, 19);
  EXPECT_EQ(raster.Extents().MaxCellRight, 56);
  ASSERT_EQ(host.growths.size(), 1u);
  EXPECT_FALSE(host.growths[0].second.CellRightScanned);  // the upright pair found nothing by scanning
  EXPECT_EQ(raster.AdvanceCellRight(0).Column, 39);       // a zero advance
}

TEST_F(RasterizerTest, ScanningFindersMeasureWhatWasPainted) {
  UseFont("DejaVu Sans", 16, false);
  raster.SelectEdgeFinders(true);
  const Glyph g = raster.RenderLatinGlyph('H');
  EXPECT_EQ(g.CellLeft, 40);  // an upright face leaves column 39 silver
  EXPECT_EQ(g.CellRight, 51);
  EXPECT_EQ(g.CellRightSource, RightEdgeSource::Scan);
  ASSERT_EQ(host.growths.size(), 1u);
  EXPECT_TRUE(host.growths[0].second.CellRightScanned);
  EXPECT_EQ(host.growths[0].first.WidthFromOrigin(), 12);

  // Ink touching row 0 just outside the painted cell widens the measured cell.
  Canvas& canvas = raster.GetCanvas();
  canvas.Row(0)[52] = Canvas::InkIndex;
  canvas.Row(0)[39] = Canvas::InkIndex;
  EXPECT_EQ(raster.ScanCellRight(g.CellWidth).Column, 52);
  EXPECT_EQ(raster.ScanCellLeft(), 39);

  // A row 0 without silver: the advance stands in, and it is not an edge that was found.
  canvas.Fill(0, 0, canvas.Width(), 1, Canvas::CellIndex);
  const RightEdge fallback = raster.ScanCellRight(g.CellWidth);
  EXPECT_EQ(fallback.Column, 51);
  EXPECT_EQ(fallback.Source, RightEdgeSource::ScanFallback);
  EXPECT_EQ(raster.ScanCellLeft(), 40);
}

TEST(RunningExtents, FoldKeepsTheRightmostCellAndTheMostNegativeOffset) {
  auto glyph = [](int32_t cellRight, RightEdgeSource source, int32_t xOff) {
    Glyph g;
    g.CellRight = cellRight;
    g.CellRightSource = source;
    g.BbxXOff = xOff;
    return g;
  };
  RunningExtents e;
  ExtentsGrowth grew = e.Fold(glyph(52, RightEdgeSource::Advance, 0));
  EXPECT_TRUE(grew.MaxCellRight);
  EXPECT_FALSE(grew.CellRightScanned);
  EXPECT_FALSE(grew.MinBbxXOff);
  grew = e.Fold(glyph(55, RightEdgeSource::Scan, -1));
  EXPECT_TRUE(grew.MaxCellRight && grew.CellRightScanned && grew.MinBbxXOff);
  EXPECT_EQ(e.MaxCellRight, 55);
  EXPECT_EQ(e.MinBbxXOff, -1);
  EXPECT_EQ(e.WidthFromOrigin(), 16);
  // A scan that found no edge, a narrower cell, an equal or a positive offset: no change.
  for (const Glyph& g : {glyph(60, RightEdgeSource::ScanFallback, 0), glyph(54, RightEdgeSource::Scan, -1),
                         glyph(55, RightEdgeSource::Advance, 3)}) {
    grew = e.Fold(g);
    EXPECT_FALSE(grew.MaxCellRight || grew.MinBbxXOff);
  }
  EXPECT_EQ(e.MaxCellRight, 55);
  EXPECT_EQ(e.MinBbxXOff, -1);
  e.Reset();
  EXPECT_EQ(e.MaxCellRight, 0);
  EXPECT_EQ(e.MinBbxXOff, 0);
}

TEST_F(RasterizerTest, ScalableWidthTruncates) {
  EXPECT_EQ(ScalableWidth(7, 13), 538);
  EXPECT_EQ(ScalableWidth(12, 12), 1000);
  EXPECT_EQ(ScalableWidth(0, 12), 0);
}

// A blank code is one blank pixel on the baseline (BBX 1 1 0 0), as a glyph without ink, which
// every BDF and PCF reader takes; its advance stays.
TEST_F(RasterizerTest, BlankCodesAreOneBlankPixelAndKeepTheirAdvance) {
  UseFont("DejaVu Sans", 16);
  struct Case {
    int code;
    int32_t advance;
  } cases[] = {{0, 10}, {32, 5}, {160, 5}};
  for (const Case& c : cases) {
    const Glyph g = raster.RenderLatinGlyph(static_cast<uint8_t>(c.code));
    SCOPED_TRACE(c.code);
    EXPECT_EQ(MetricsOf(g),
              (Metrics{c.advance, 19, 40, 39 + c.advance, ScalableWidth(c.advance, 19), 1, 1, 0, 0}));
    EXPECT_TRUE(g.BlankPixel);
    EXPECT_EQ(g.InkLeft, 40);
    EXPECT_EQ(g.InkTop, 0);
    EXPECT_EQ(g.InkRight, 39 + c.advance);
    EXPECT_EQ(g.InkBottom, 18);
    EXPECT_EQ(g.DWidth, c.advance);
    EXPECT_EQ(g.CharCode, c.code);
  }
  EXPECT_EQ(raster.Extents().MinBbxXOff, 0);
}

TEST_F(RasterizerTest, GlyphWithoutInkIsOneBlankPixel) {
  UseFont("NanumGothic", 16);
  const Glyph g = raster.RenderLatinGlyph(0x01);  // a control code the face draws as nothing
  EXPECT_TRUE(g.BlankPixel);
  // The scans report their fall-backs; the box is a single blank pixel.
  EXPECT_EQ(g.InkLeft, g.CellRight);
  EXPECT_EQ(g.InkRight, g.CellLeft);
  EXPECT_EQ(g.InkTop, 0);
  EXPECT_EQ(g.InkBottom, g.CellHeight);
  EXPECT_EQ(MetricsOf(g).bbxWidth, 1);
  EXPECT_EQ(MetricsOf(g).bbxHeight, 1);
  EXPECT_EQ(MetricsOf(g).bbxXOff, 0);
  EXPECT_EQ(MetricsOf(g).bbxYOff, 0);
}

TEST_F(RasterizerTest, ClearingEmptiesTheMemoAndFillsSilver) {
  UseFont("DejaVu Sans", 16);
  (void)raster.RenderLatinGlyph('A');
  const int clears = host.memoClears;
  raster.ClearCanvas();
  EXPECT_EQ(host.memoClears, clears + 1);
  for (uint8_t p : raster.GetCanvas().Pixels()) ASSERT_EQ(p, Canvas::OutsideIndex);
  // The canvas keeps its first size when it is asked for another.
  raster.SetCanvasSettings({264, 400, true});
  raster.ClearCanvas();
  EXPECT_EQ(raster.GetCanvas().Height(), 198);
  EXPECT_EQ(raster.GetCanvas().Width(), 264);
}

// The canvas is only the picture: a glyph it cannot hold (its cell, its ink or the rows the
// scans read) is measured whole on a working canvas, as the bitmap FreeType drew gives it,
// and the canvas keeps its size. A glyph that fits leaves the canvas as the one it is on.
TEST_F(RasterizerTest, AGlyphLargerThanTheCanvasIsMeasuredWhole) {
  struct Case {
    const char* face;
    int pixels;
    bool italic;
    uint8_t code;
  } cases[] = {
      {"DejaVu Sans", 250, false, 'W'},  // cell, ink and text height past every edge
      {"DejaVu Sans", 250, true, 'W'},   // the scans find both edges of a cell wider than the canvas
      {"UnPilgi", 96, false, 0xF0},      // ink 46 columns left of the origin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + (c.italic ? " italic " : " ") + std::to_string(c.pixels));
    UseFont(c.face, c.pixels, c.italic);
    const Glyph g = raster.RenderLatinGlyph(c.code);
    EXPECT_TRUE(raster.GlyphOutgrewCanvas());
    EXPECT_EQ(raster.GetCanvas().Width(), 264);
    EXPECT_EQ(raster.GetCanvas().Height(), 198);
    // The box holds all the ink of the bitmap the text engine draws.
    const GlyphImage& image = Realize(raster.CanvasFont)->Glyph(std::string(1, static_cast<char>(c.code)));
    PlacedInk ink{&image, Rasterizer::OriginX + image.Left, probe.MinMetrics.Ascent - image.Top};
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(ink.Extent(left, top, right, bottom));
    EXPECT_EQ(g.InkLeft, left);
    EXPECT_EQ(g.InkTop, top);
    EXPECT_EQ(g.InkRight, right);
    EXPECT_EQ(g.InkBottom, bottom);
    for (int32_t r = top; r <= bottom; ++r)
      for (int32_t col = left; col <= right; ++col)
        ASSERT_EQ(raster.InkCanvas().Row(r)[col] == Canvas::InkIndex, ink.At(r, col)) << col << "," << r;
    if (c.italic) {
      EXPECT_EQ(g.CellRightSource, RightEdgeSource::Scan);
      EXPECT_GE(g.CellRight, g.InkRight);
    } else {
      EXPECT_EQ(g.CellRight, 39 + g.CellWidth);
    }
  }
  UseFont("DejaVu Sans", 16);
  (void)raster.RenderLatinGlyph('W');
  EXPECT_FALSE(raster.GlyphOutgrewCanvas());
  EXPECT_EQ(&raster.InkCanvas(), &raster.GetCanvas());
}

// One call moves the engine to a size; a face that cannot be opened is reported after every
// step has run, with that end's metrics as they were.
TEST_F(RasterizerTest, PrepareSizeMovesCanvasProbeAndExtentsTogether) {
  UseFont("DejaVu Sans", 16);
  (void)raster.RenderLatinGlyph('W');
  ASSERT_NE(raster.Extents().MaxCellRight, 0);
  const LogicalFont small = testsupport::FontAtPixels("DejaVu Sans", 12);
  const LogicalFont large = testsupport::FontAtPixels("DejaVu Sans", 25);
  raster.PrepareSize(small, small, large);
  EXPECT_EQ(raster.CanvasFont, small);
  EXPECT_EQ(probe.MinMetrics.Height, 14);
  EXPECT_EQ(probe.MaxMetrics.Height, 29);
  EXPECT_EQ(probe.SurfaceFont(), large) << "the surface holds the maximum";
  EXPECT_EQ(raster.Extents().MaxCellRight, 0);

  (void)raster.RenderLatinGlyph('W');
  const LogicalFont missing = testsupport::FontAtPixels("/nonexistent/face.ttf", 16);
  EXPECT_THROW(raster.PrepareSize(missing, missing, large), FontError);
  EXPECT_EQ(raster.CanvasFont, missing);
  EXPECT_EQ(probe.MinMetrics.Height, 14) << "kept";
  EXPECT_EQ(probe.MaxMetrics.Height, 29) << "measured";
  EXPECT_EQ(raster.Extents().MaxCellRight, 0) << "reset all the same";
}

// An italic cell is the advance box and the glyph's ink within the text height together:
// the scanning finders find the ink that leans left of the origin and right of the advance,
// x offsets go negative and the running extents report it. The values are those of glyphs
// that the reference test finds identical to FreeType's own sheared rendering.
TEST_F(RasterizerTest, ItalicCellCoversInkPastTheOriginAndTheAdvance) {
  UseFont("NanumGothic", 27, true);  // synthetic italic: the outline under a 0.2 shear
  const Glyph j = raster.RenderLatinGlyph('j');
  EXPECT_EQ(MetricsOf(j), (Metrics{7, 31, 39, 48, 225, 10, 25, -1, -5}));  // the descender leans left
  EXPECT_EQ(Pixel(38, 0), Canvas::OutsideIndex);
  EXPECT_EQ(Pixel(39, 30), Canvas::CellIndex);  // the cell covers the overhang on every row
  ASSERT_FALSE(host.growths.empty());
  EXPECT_TRUE(host.growths.back().second.MinBbxXOff);  // the hidden label's value
  EXPECT_EQ(host.growths.back().first.MinBbxXOff, -1);

  const Glyph f = raster.RenderLatinGlyph('f');
  EXPECT_EQ(f.CellWidth, 10);
  EXPECT_EQ(f.CellRight, 52);  // the hook leans three columns past the advance
  EXPECT_EQ(f.CellRightSource, RightEdgeSource::Scan);
  EXPECT_TRUE(host.growths.back().second.CellRightScanned);
  EXPECT_EQ(raster.Extents().MaxCellRight, 52);

  // A two-byte glyph's box is its whole cell, which now starts left of the origin.
  UseFont("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 27, true);
  const Glyph sum = raster.RenderHangulGlyph(0xA2, 0xB2);  // ∑
  EXPECT_EQ(MetricsOf(sum), (Metrics{19, 31, 39, 59, 612, 21, 31, -1, -6}));
  EXPECT_EQ(raster.Extents().MinBbxXOff, -1);

  // An upright face keeps the advance box, ink past it or not.
  UseFont("NanumGothic", 27, false);
  raster.SelectEdgeFinders(true);
  const Glyph upright = raster.RenderLatinGlyph('j');
  EXPECT_EQ(upright.CellLeft, 40);
  EXPECT_EQ(upright.CellRight, 39 + upright.CellWidth);
}
