// A spread of faces, sizes, kinds and hinting modes written by tarvik-cli once, then held to
// FreeType's own rendering glyph by glyph (read back with FreeType's BDF driver), to what the
// headers say of the glyphs, and to the X tools that take the fonts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GlyphReference.h"
#include "TestSupport.h"
#include "bdf/BdfFont.h"
#include "platform/TextEngine.h"

namespace fs = std::filesystem;
using testsupport::Charset;
using testsupport::CompareWithReference;
using testsupport::Describe;
using testsupport::ReferenceFace;

namespace {

struct Mode {
  const char* name;
  FT_Int32 flags;  // FreeType's own flags for the mode
};
const Mode kModes[] = {
    {"font", FT_LOAD_TARGET_MONO},
    {"auto", FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_MONO},
    {"none", FT_LOAD_NO_HINTING},
};

// One tarvik-cli run: a face, a hinting mode and a pixel size (at 72 dpi a point is a
// pixel, or asked for exactly with --pixel-sizes), with the kinds it writes.
struct Job {
  std::string face;  // family name or font file
  std::string family;
  const Mode* mode;
  int pixels;
  bool hangul = false;
  bool unicode = false;
  bool exactPixels = false;

  std::string Stem() const { return family + std::to_string(pixels) + (exactPixels ? "px" : ""); }
  std::string SizeOptions() const {
    return exactPixels ? " --pixel-sizes " + std::to_string(pixels)
                       : " --dpi 72 -s " + std::to_string(pixels);
  }
};

const char* const kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
// The oblique face file drawn as it is, upright: its ink leans past the origin and advance.
const char* const kObliqueFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
const char* const kPilgiBoldFile = "/usr/share/fonts/truetype/unfonts-core/UnPilgiBold.ttf";

// Every face in every mode at 12, 13, 20 and 32 pixels for the Latin fonts; the Hangul and
// Unicode fonts (9024 and some 17,000 glyphs) for a few of them, each face and mode once.
std::vector<Job> Spread() {
  struct Face {
    const char* face;
    const char* family;
  } faces[] = {
      {kSerif, "Serif"},      {kObliqueFile, "Oblique"},  {"UnBatang", "UnBatang"},
      {"UnPilgi", "UnPilgi"}, {"Baekmuk Gulim", "Gulim"}, {"NanumGothic", "Nanum"},
  };
  std::vector<Job> runs;
  for (const Face& f : faces)
    for (const Mode& m : kModes)
      for (int px : {12, 13, 20, 32}) runs.push_back(Job{f.face, f.family, &m, px});
  auto with = [&](const std::string& family, const char* mode, int px, bool hangul, bool unicode) {
    for (Job& r : runs)
      if (r.family == family && std::string(r.mode->name) == mode && r.pixels == px) {
        r.hangul = r.hangul || hangul;
        r.unicode = r.unicode || unicode;
      }
  };
  with("Gulim", "auto", 13, true, false);  // "_" below the descent
  with("Nanum", "font", 20, true, false);
  with("UnBatang", "none", 12, true, false);
  with("UnPilgi", "auto", 32, true, false);
  with("Serif", "font", 32, false, true);  // "J" left of the origin
  with("Nanum", "auto", 13, false, true);
  with("Oblique", "none", 20, false, true);
  // Glyphs far larger than the drawing canvas, at exact pixel sizes: UnPilgi's ð reaches 46
  // columns left of the origin at 96 pixels (72 points), the tall face's Windows ascent is
  // 300 pixels there, and DejaVu Math's text is taller than the canvas from 48 pixels on.
  const Mode* font = &kModes[0];
  runs.push_back(Job{"UnPilgi", "PilgiLarge", font, 96, true, true, true});
  runs.push_back(Job{kPilgiBoldFile, "PilgiBoldLarge", font, 96, true, true, true});
  runs.push_back(Job{TARVIK_TALL_FACE, "TallAscent", font, 96, false, true, true});
  for (int px : {48, 64, 96})
    runs.push_back(Job{"DejaVu Math TeX Gyre", "Math", font, px, false, px == 96, true});
  return runs;
}

// The reference for the face that tarvik-cli opens for a run.
ReferenceFace Reference(const Job& run) {
  tarvik::LogicalFont font;
  font.Name = run.face;
  font.Height = -run.pixels;
  const bool latinFamily = run.face.find('/') == std::string::npos && !tarvik::IsKoreanFaceName(run.face);
  font.CharSet = latinFamily ? tarvik::kDefaultCharset : tarvik::kHangeulCharset;
  auto realized = tarvik::Realize(font);
  ReferenceFace ref;
  ref.file = realized->Face().File;
  ref.index = realized->Face().Index;
  ref.ppem = realized->PixelsPerEm();
  ref.loadFlags = run.mode->flags;
  ref.anywhere = true;
  return ref;
}

// A BDF font: its header's values and its glyphs, as the program's reader gives them.
struct BdfFont {
  std::string name;
  tarvik::BdfFont header;  // the header's values, without glyphs
  std::vector<tarvik::BdfGlyph> records;
};

BdfFont ReadBdf(const fs::path& file) {
  const std::string text = testsupport::ReadFile(file);
  tarvik::BdfFont parsed = tarvik::ParseBdfFont(text, file.string());
  std::vector<tarvik::BdfGlyph> glyphs = std::move(parsed.Glyphs);
  parsed.Glyphs.clear();
  std::string name = parsed.Name;
  return {std::move(name), std::move(parsed), std::move(glyphs)};
}

std::vector<std::string> Fields(const std::string& xlfd) {
  std::vector<std::string> fields;
  std::string field;
  for (size_t i = 1; i <= xlfd.size(); ++i) {
    if (i == xlfd.size() || xlfd[i] == '-') {
      fields.push_back(field);
      field.clear();
    } else {
      field += xlfd[i];
    }
  }
  return fields;  // FOUNDRY, FAMILY_NAME, ..., CHARSET_ENCODING: 14 fields
}

class SpreadTest : public ::testing::Test {
 protected:
  // The spread is written once for all the tests of the suite.
  static void SetUpTestSuite() {
    dir_ = new fs::path(testsupport::MakeTempDir("tarvik-spread"));
    for (const Job& run : Spread()) {
      std::string command = std::string(TARVIK_CLI_PATH) + " -f '" + run.face + "' -n " + run.family +
                            run.SizeOptions() + " --hinting " + run.mode->name + " -q -o '" +
                            (*dir_ / run.mode->name).string() + "'";
      if (run.hangul) command += " --hangul";
      if (run.unicode) command += " --unicode";
      command += " >/dev/null 2>>'" + (*dir_ / "err").string() + "'";
      const int status = std::system(command.c_str());
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed_->push_back(command);
    }
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir_);
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(failed_->empty()) << failed_->front() << "\n" << testsupport::ReadFile(*dir_ / "err");
  }

  // Every font of the spread with the run that wrote it and its character set.
  struct Written {
    Job run;
    fs::path file;
    Charset charset;
  };
  static std::vector<Written> Fonts() {
    std::vector<Written> fonts;
    for (const Job& run : Spread()) {
      const fs::path stem = *dir_ / run.mode->name / run.Stem();
      fonts.push_back({run, stem.string() + "e.bdf", Charset::Latin});
      if (run.hangul) fonts.push_back({run, stem.string() + "h.bdf", Charset::Hangul});
      if (run.unicode) fonts.push_back({run, stem.string() + "u.bdf", Charset::Unicode});
    }
    return fonts;
  }

  static fs::path* dir_;
  static std::vector<std::string>* failed_;
};

fs::path* SpreadTest::dir_ = nullptr;
std::vector<std::string>* SpreadTest::failed_ = new std::vector<std::string>;

}  // namespace

// Read back with FreeType's BDF driver, every glyph has exactly the ink FreeType draws for
// it in that mode, at the same place, with the same advance: also ink left of the origin,
// past the advance, above the ascent and below the descent.
TEST_F(SpreadTest, EveryGlyphIsFreeTypesRenderingWhereverItsInkLies) {
  for (const Written& w : Fonts()) {
    SCOPED_TRACE(w.file.string());
    const auto result = CompareWithReference(w.file, Reference(w.run), w.charset, 0x80);
    EXPECT_EQ(result.identical, result.compared) << Describe(result);
    EXPECT_EQ(result.skipped, 0);
    // The Latin font's 95 characters other than the space; the 8227 characters of KS X 1001
    // that these faces have; the Unicode font's (the DejaVu faces have some 530, DejaVu Math
    // some 350).
    const int least = w.charset == Charset::Latin ? 95 : w.charset == Charset::Hangul ? 8227 : 300;
    EXPECT_GE(result.compared, least) << Describe(result);
  }
}

// The font bounding box holds every glyph's box, and the name and the properties say the
// same of the font, as its glyphs hold it: its pixel size, its spacing and its mean width.
TEST_F(SpreadTest, HeadersSayWhatTheGlyphsHold) {
  for (const Written& w : Fonts()) {
    SCOPED_TRACE(w.file.string());
    const BdfFont font = ReadBdf(w.file);
    ASSERT_FALSE(font.records.empty());
    const auto [fw, fh, fx, fy] = font.header.BoundingBox;
    const int ascent = font.header.Ascent, descent = font.header.Descent;
    int64_t sum = 0;
    int narrowest = font.records[0].Advance, widest = narrowest;
    bool inCells = true, tight = false;
    for (const auto& r : font.records) {
      const int bw = r.Width, bh = r.Height, bx = r.XOff, by = r.YOff;
      sum += r.Advance;
      narrowest = std::min(narrowest, r.Advance);
      widest = std::max(widest, r.Advance);
      if (bw == 0 || bh == 0) continue;
      EXPECT_TRUE(bx >= fx && bx + bw <= fx + fw && by >= fy && by + bh <= fy + fh)
          << static_cast<uint32_t>(r.Code) << " BBX " << bw << " " << bh << " " << bx << " " << by;
      tight = tight || bx == fx;
      inCells = inCells && bx >= 0 && bx + bw <= r.Advance && by >= -descent && by + bh <= ascent;
    }
    EXPECT_TRUE(tight) << "the box's left edge is some glyph's";
    const auto fields = Fields(font.name);
    ASSERT_EQ(fields.size(), 14u) << font.name;
    EXPECT_EQ(fields[6], std::to_string(font.header.PixelSize));
    EXPECT_EQ(fields[6], std::to_string(w.run.pixels));
    const int64_t n = static_cast<int64_t>(font.records.size());
    EXPECT_EQ(fields[11], std::to_string(font.header.AverageWidth));
    EXPECT_EQ(fields[11], std::to_string((sum * 20 + n) / (2 * n)));  // ROUND(10 * mean)
    const bool twoCells = w.charset != Charset::Latin && widest == 2 * narrowest;
    const std::string spacing = narrowest > 0 && (narrowest == widest || twoCells) && inCells ? "c"
                                : narrowest == widest                                         ? "m"
                                                                                              : "p";
    EXPECT_EQ(fields[10], spacing);
    EXPECT_EQ(font.header.Spacing, spacing);
  }
}

// bdftopcf takes every font of the spread without a word, and an X server opens and draws
// with each.
TEST_F(SpreadTest, TheXToolsTakeEveryFont) {
  for (const Mode& m : kModes) {
    SCOPED_TRACE(m.name);
    const fs::path folder = *dir_ / m.name;
#ifdef TARVIK_X_CHECK
    const std::string command = std::string(TARVIK_X_CHECK) + " '" + folder.string() + "' " + TARVIK_XDRAW +
                                " >'" + (*dir_ / "x-log").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << testsupport::ReadFile(*dir_ / "x-log");
#else
    for (const auto& e : fs::directory_iterator(folder)) {
      if (e.path().extension() != ".bdf") continue;
      const auto r = testsupport::RunCommand("bdftopcf -o /dev/null '" + e.path().string() + "'");
      EXPECT_EQ(r.status, 0) << e.path() << r.output;
      EXPECT_EQ(testsupport::BdftopcfComplaints(r.output), "") << e.path();
    }
#endif
  }
}
