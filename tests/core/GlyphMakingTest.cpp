// The canvas is the reference: glyphs made without it, on this thread or on workers, must
// give the same fonts byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "TestSupport.h"
#include "bdf/FontWriter.h"
#include "platform/TextFile.h"

using namespace tarvik;
namespace fs = std::filesystem;

namespace {

enum class Kind { Latin, Hangul, Unicode };

struct Case {
  const char* name;
  const char* face;
  int pixels;
  Kind kind;
  bool italic = false;
  bool bold = false;       // synthetic where the face has no bold
  bool underline = false;  // drawn lines keep a glyph on the canvas
  int encoding = 0;
  HintingMode hinting = HintingMode::Font;
  int canvasWidth = CanvasSettings::kWidth;  // narrower: cells that do not fit
  const char32_t* chars = nullptr;           // a Unicode font limited to these
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Writes the case's font and returns its header and body.
std::string MakeFont(const Case& c, int threads, bool withoutCanvas, const fs::path& dir) {
  CanvasSettings canvas;
  canvas.Width = c.canvasWidth;
  MetricsProbe probe;
  RunningExtents extents;
  Rasterizer raster(probe, extents, canvas);
  LogicalFont font = testsupport::FontAtPixels(c.face, c.pixels, c.italic);
  font.Bold = c.bold;
  font.Underline = c.underline;
  font.Hinting = c.hinting;
  raster.PrepareSize(font, font, font);
  FontSettings settings = testsupport::TestSettings();
  settings.Directory = dir.string();
  settings.Bold = c.bold;
  settings.Italic = c.italic;
  settings.Encoding = static_cast<HangulEncoding>(c.encoding);
  if (c.chars) settings.Characters = std::u32string(c.chars);
  FontWriter writer(raster, probe, settings);
  if (withoutCanvas) writer.MakeWithoutCanvas(threads);
  switch (c.kind) {
    case Kind::Latin: writer.WriteLatinFont(12, c.pixels); break;
    case Kind::Hangul: writer.WriteHangulFont(12, c.pixels); break;
    case Kind::Unicode: writer.WriteUnicodeFont(12, c.pixels); break;
  }
  const FontFiles& files = writer.Fonts().at(0);
  return testsupport::ReadFile(files.Header) + testsupport::ReadFile(files.Body);
}

class GlyphMakingTest : public ::testing::TestWithParam<Case> {
 protected:
  fs::path dir;
  void SetUp() override { dir = testsupport::MakeTempDir("tarvik-making"); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_P(GlyphMakingTest, WithoutTheCanvasAndOnWorkersTheFontIsTheSame) {
  const Case& c = GetParam();
  fs::create_directories(dir / "canvas");
  const std::string reference = MakeFont(c, 1, false, dir / "canvas");
  ASSERT_NE(reference.find("ENDFONT"), std::string::npos);
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const fs::path out = dir / ("threads" + std::to_string(threads));
    fs::create_directories(out);
    const std::string made = MakeFont(c, threads, true, out);
    EXPECT_EQ(made.size(), reference.size());
    EXPECT_TRUE(made == reference) << "the fonts differ";
  }
}

const char32_t kFewCharacters[] = U"AZgj\u00e9\u3131\uac00\ub620\ud7a3\u4e00";

INSTANTIATE_TEST_SUITE_P(
    FacesStylesSizesKinds, GlyphMakingTest,
    ::testing::Values(Case{"NanumGothicHangul11", "NanumGothic", 11, Kind::Hangul},
                      Case{"NanumGothicHangulGr96", "NanumGothic", 96, Kind::Hangul, false, false, false, 1},
                      Case{"MyeongjoMissingGlyphs33", "NanumMyeongjo", 33, Kind::Hangul},
                      Case{"GulimLatinBold16", "Baekmuk Gulim", 16, Kind::Latin, false, true},
                      Case{"BatangSyntheticBold40", "Baekmuk Batang", 40, Kind::Hangul, false, true},
                      Case{"DejaVuLatinItalic20", "DejaVu Sans", 20, Kind::Latin, true},
                      Case{"BarunItalicAutoHinted14", "NanumBarunGothic", 14, Kind::Hangul, true, false,
                           false, 0, HintingMode::Auto},
                      Case{"UnderlinedHangul16", "NanumGothic", 16, Kind::Hangul, false, false, true},
                      Case{"CodingUnicode18", "NanumGothicCoding", 18, Kind::Unicode},
                      Case{"UnhintedUnicodeFew24", "NanumGothic", 24, Kind::Unicode, false, false, false, 0,
                           HintingMode::None, CanvasSettings::kWidth, kFewCharacters},
                      Case{"CellsWiderThanTheCanvas48", "NanumGothic", 48, Kind::Hangul, false, false, false,
                           0, HintingMode::Font, 80},
                      Case{"LatinWiderThanTheCanvas60", "DejaVu Sans", 60, Kind::Latin, false, false, false,
                           0, HintingMode::Font, 90},
                      // Ink left of the origin ("J"), past the advance, above the ascent and below
                      // the descent ("_" of Baekmuk Gulim under the auto-hinter).
                      Case{"SerifInkLeftOfTheOrigin32", "DejaVu Serif", 32, Kind::Latin},
                      Case{"PilgiInkPastTheAdvance20", "UnPilgi", 20, Kind::Latin},
                      Case{"GulimAutoInkBelowTheDescent13", "Baekmuk Gulim", 13, Kind::Hangul, false, false,
                           false, 0, HintingMode::Auto},
                      Case{"PilgiUnicodeFew32", "UnPilgi", 32, Kind::Unicode, false, false, false, 0,
                           HintingMode::Font, CanvasSettings::kWidth, kFewCharacters},
                      // Glyphs the canvas cannot hold: measured whole on a working canvas,
                      // as without it (ð 46 columns left of the origin; a text 205 rows high).
                      Case{"PilgiLatinLeftOfTheCanvas96", "UnPilgi", 96, Kind::Latin},
                      Case{"PilgiHangulLeftOfTheCanvas96", "UnPilgi", 96, Kind::Hangul},
                      Case{"MathTallerThanTheCanvas96", "DejaVu Math TeX Gyre", 96, Kind::Latin},
                      Case{"MathUnderlinedTallerThanTheCanvas64", "DejaVu Math TeX Gyre", 64, Kind::Latin,
                           false, false, true}),
    [](const ::testing::TestParamInfo<Case>& tested) { return std::string(tested.param.name); });

// A glyph that FreeType cannot load on a worker ends the font with that glyph's error, and
// the workers go on to the next font.
TEST(GlyphWorkersTest, AFailureOnAWorkerEndsTheFontAndTheWorkersCarryOn) {
  const fs::path dir = testsupport::MakeTempDir("tarvik-workers");
  testsupport::Engine engine;
  FontSettings settings = testsupport::TestSettings();
  settings.Directory = dir.string();
  FontWriter writer(engine.raster, engine.probe, settings);
  writer.MakeWithoutCanvas(3);
  // A font whose face cannot be opened fails on the workers at its first glyph.
  engine.PrepareSize("NanumGothic", 16);
  LogicalFont missing = engine.raster.CanvasFont;
  missing.Name = "/nonexistent/face.ttf";
  std::vector<GlyphItem> items;
  for (int i = 0; i < 300; ++i) items.push_back(GlyphItem::Wide(i, 0xB0, 0xA1));
  GlyphWorkers workers(3);
  FontJob good = FontJob::Of(engine.raster, false);
  FontJob bad = good;
  bad.CanvasFont = missing;
  int taken = 0;
  EXPECT_THROW(workers.Run(bad, items, [&](MadeGlyph&) { ++taken; }), FontError);
  EXPECT_EQ(taken, 0);
  // A failure of the taker ends the font the same way.
  EXPECT_THROW(workers.Run(good, items,
                           [&](MadeGlyph&) {
                             if (++taken == 120) throw IoError("x", "full");
                           }),
               IoError);
  EXPECT_EQ(taken, 120);
  taken = 0;
  workers.Run(good, items, [&](MadeGlyph& made) {
    EXPECT_EQ(made.Bdf.Code, static_cast<char32_t>(taken));
    ++taken;
  });
  EXPECT_EQ(taken, 300);
  writer.WriteHangulFont(12, 16);  // the writer's own workers still work
  EXPECT_TRUE(writer.Fonts().at(0).Finished);
  fs::remove_all(dir);
}

}  // namespace
