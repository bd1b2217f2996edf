// tarvik-cli's fonts held to FreeType's own rendering: the written files are read back with
// FreeType's BDF driver and every glyph is compared with the outline face drawn by FreeType.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "GlyphReference.h"
#include "TestSupport.h"
#include "platform/TextEngine.h"

namespace fs = std::filesystem;
using testsupport::CompareWithReference;
using testsupport::Describe;
using testsupport::ReferenceFace;

namespace {

class ReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::MakeTempDir("tarvik-reference"); }
  void TearDown() override { fs::remove_all(dir); }

  // Writes the Latin and the Hangul font (GL codes) of one size into `out` (the test's
  // folder by default); true when both were made.
  bool Write(const std::vector<std::string>& options, const fs::path& out = {}) {
    std::string command = TARVIK_CLI_PATH;
    for (const std::string& o : options) command += " '" + o + "'";
    command += " --hangul -q -o '" + (out.empty() ? dir : out).string() + "' >/dev/null 2>'" +
               (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // The reference for the face that the engine opens for `font`.
  static ReferenceFace Reference(const tarvik::LogicalFont& font) {
    auto realized = tarvik::Realize(font);
    ReferenceFace ref;
    ref.file = realized->Face().File;
    ref.index = realized->Face().Index;
    ref.ppem = realized->PixelsPerEm();
    ref.ascent = realized->Metrics().Ascent;
    ref.height = realized->Metrics().Height;
    return ref;
  }

  // bdftopcf takes every font of the folder, and an X server opens and draws with each.
  void ExpectXOpensTheFonts() {
#ifdef TARVIK_X_CHECK
    const std::string command = std::string(TARVIK_X_CHECK) + " '" + dir.string() + "' " + TARVIK_XDRAW +
                                " >'" + (dir / "x-log").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << testsupport::ReadFile(dir / "x-log");
#else
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().extension() != ".bdf") continue;
      const auto r = testsupport::RunCommand("bdftopcf -o /dev/null '" + e.path().string() + "'");
      EXPECT_EQ(r.status, 0) << e.path() << r.output;
      EXPECT_EQ(testsupport::BdftopcfComplaints(r.output), "") << e.path();
    }
#endif
  }

  fs::path dir;
};

// The font tarvik-cli asks for: a Latin family named on the command line goes without the
// Hangul character set, a Korean family or a font file with it.
tarvik::LogicalFont Font(const std::string& name, int pixels, bool italic) {
  tarvik::LogicalFont f;
  f.Name = name;
  f.Height = -pixels;
  f.Italic = italic;
  const bool latinFamily = name.find('/') == std::string::npos && !tarvik::IsKoreanFaceName(name);
  f.CharSet = latinFamily ? tarvik::kDefaultCharset : tarvik::kHangeulCharset;
  return f;
}

}  // namespace

// Synthetic italic is FreeType's outline under fontconfig's 0.2 shear; a real italic face is
// drawn as it is. Every glyph whose ink lies within the text height keeps all of it, also the
// ink that leans past the origin or the advance.
TEST_F(ReferenceTest, ItalicGlyphsKeepAllTheirInkWithinTheTextHeight) {
  struct Case {
    const char* face;
    const char* family;  // the output family name
    double shear;
    int minLatin, minHangul;  // glyphs that must at least be compared
  } cases[] = {
      {"NanumGothic", "Nanum", 0.2, 90, 8000},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "Serif", 0.2, 90, 8000},
      {"DejaVu Sans", "Oblique", 0, 90, 8000},  // the real DejaVu Sans Oblique
  };
  // 12 and 20 points are 16 and 27 pixels at 96 dpi.
  for (const auto& [size, pixels] : {std::pair{12, 16}, std::pair{20, 27}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.face) + " " + std::to_string(pixels) + " px");
      ASSERT_TRUE(Write({"-f", c.face, "-n", c.family, "-i", "-s", std::to_string(size)}))
          << testsupport::ReadFile(dir / "err");
      const tarvik::LogicalFont font = Font(c.face, pixels, true);
      auto realized = tarvik::Realize(font);
      ASSERT_EQ(realized->Face().Oblique, c.shear != 0);
      if (c.shear != 0) {
        ASSERT_DOUBLE_EQ(realized->Face().Matrix[1], c.shear);
      }
      ReferenceFace ref = Reference(font);
      ref.shear = c.shear;
      ref.withinAdvance = false;
      const std::string stem = (dir / (c.family + std::to_string(size))).string();
      const auto latin = CompareWithReference(stem + "ei.bdf", ref, false);
      EXPECT_EQ(latin.identical, latin.compared) << Describe(latin);
      EXPECT_GE(latin.compared, c.minLatin) << Describe(latin);
      const auto hangul = CompareWithReference(stem + "hi.bdf", ref, true, 0x80);
      EXPECT_EQ(hangul.identical, hangul.compared) << Describe(hangul);
      EXPECT_GE(hangul.compared, c.minHangul) << Describe(hangul);
    }
  }
  ExpectXOpensTheFonts();
}

// Each hinting mode writes exactly what FreeType renders in that mode, and the modes differ.
TEST_F(ReferenceTest, EachHintingModeWritesFreeTypesRenderingInThatMode) {
  struct Mode {
    const char* name;
    FT_Int32 flags;  // FreeType's own flags for the mode, written out here
  } modes[] = {
      {"font", FT_LOAD_TARGET_MONO},
      {"auto", FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_MONO},
      {"none", FT_LOAD_NO_HINTING},
  };
  for (const char* face : {"NanumGothic", "NanumMyeongjo"}) {
    for (const auto& [size, pixels] : {std::pair{9, 12}, std::pair{12, 16}}) {
      std::set<std::string> distinct;
      for (const Mode& m : modes) {
        SCOPED_TRACE(std::string(face) + " " + std::to_string(pixels) + " px, " + m.name);
        fs::remove_all(dir / "out");
        ASSERT_TRUE(
            Write({"-f", face, "-n", "F", "-s", std::to_string(size), "--hinting", m.name}, dir / "out"))
            << testsupport::ReadFile(dir / "err");
        ReferenceFace ref = Reference(Font(face, pixels, false));
        ref.loadFlags = m.flags;
        const std::string stem = (dir / "out" / ("F" + std::to_string(size))).string();
        const auto latin = CompareWithReference(stem + "e.bdf", ref, false);
        EXPECT_EQ(latin.identical, latin.compared) << Describe(latin);
        EXPECT_GE(latin.compared, 90) << Describe(latin);
        const auto hangul = CompareWithReference(stem + "h.bdf", ref, true, 0x80);
        EXPECT_EQ(hangul.identical, hangul.compared) << Describe(hangul);
        EXPECT_GE(hangul.compared, 7500) << Describe(hangul);  // the rest has ink outside the cell
        distinct.insert(testsupport::ReadFile(stem + "h.bdf"));
      }
      EXPECT_EQ(distinct.size(), 3u) << face << " " << pixels;
    }
  }
}
