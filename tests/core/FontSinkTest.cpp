// Each font the writer makes is handed on in memory, and is exactly the font its file holds:
// read back by the one reader, and written again by the one writer, byte for byte. Made only
// in memory, it is the same font and no file is written.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

#include "TestSupport.h"
#include "bdf/BdfFont.h"
#include "bdf/BdfWriter.h"
#include "bdf/FontWriter.h"

using namespace tarvik;
namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;

struct Case {
  const char* what;
  const char* face;
  FontKind kind;
  bool italic;
  int threads;  // 0: through the canvas
  bool cell;    // the Unicode font as a cell font
  AmbiguousWidth ambiguous;
  const char* latinFace;  // a cell font's Latin face, or none
};

const Case kCases[] = {
    {"Latin, italic, on the canvas", "DejaVu Sans", FontKind::Latin, true, 0, false, AmbiguousWidth::Narrow,
     nullptr},
    {"Latin without the canvas", "DejaVu Sans", FontKind::Latin, false, 1, false, AmbiguousWidth::Narrow,
     nullptr},
    {"Hangul on three threads", "NanumGothic", FontKind::Hangul, false, 3, false, AmbiguousWidth::Narrow,
     nullptr},
    {"Unicode", "NanumGothic", FontKind::Unicode, false, 2, false, AmbiguousWidth::Narrow, nullptr},
    {"cell, narrow", "NanumGothicCoding", FontKind::Unicode, false, 2, true, AmbiguousWidth::Narrow, nullptr},
    {"cell, wide, with a Latin face", "NanumGothic", FontKind::Unicode, false, 1, true, AmbiguousWidth::Wide,
     "DejaVu Sans Mono"},
};

// The first difference between two fonts, or nothing.
std::string Difference(const BdfFont& a, const BdfFont& b) {
  BdfFont ha = a, hb = b;
  ha.Glyphs.clear(), hb.Glyphs.clear();
  if (!(ha == hb)) return "the properties differ: " + a.Name + " / " + b.Name;
  if (a.Glyphs.size() != b.Glyphs.size())
    return std::to_string(a.Glyphs.size()) + " glyphs against " + std::to_string(b.Glyphs.size());
  for (size_t i = 0; i < a.Glyphs.size(); ++i)
    if (!(a.Glyphs[i] == b.Glyphs[i]))
      return "glyph " + std::to_string(i) + " (" + std::to_string(a.Glyphs[i].Code) + ") differs";
  return "";
}

class FontSinkTest : public ::testing::TestWithParam<Case> {
 protected:
  fs::path dir = testsupport::MakeTempDir("tarvik-sink");
  void TearDown() override { fs::remove_all(dir); }

  struct Made {
    std::vector<BdfFont> fonts;
    std::vector<FontFiles> files;
    std::vector<std::string> batchLines;
    std::string record;  // the last glyph's, as the inspector shows it
  };
  // One font of the case at 12 points (16 pixels), into `directory`.
  Made Write(const Case& c, const fs::path& directory, bool whole, bool memoryOnly) {
    if (!memoryOnly) fs::create_directories(directory);
    testsupport::Engine engine;
    engine.PrepareSize(c.face, 16, c.italic);
    FontSettings settings = testsupport::TestSettings();
    settings.Directory = directory.string();
    settings.Italic = c.italic;
    settings.FixedPitch = c.cell && !c.latinFace;
    settings.Ambiguous = c.ambiguous;
    FontWriter writer(engine.raster, engine.probe, settings);
    if (c.latinFace) writer.SetLatinFace(testsupport::FontAtPixels(c.latinFace, 0));
    if (c.threads > 0) writer.MakeWithoutCanvas(c.threads);
    writer.WriteWhole(whole);
    writer.WriteToMemory(memoryOnly);
    Made made;
    writer.SetFontSink([&](const BdfFont& font, const FontFiles& files) {
      made.fonts.push_back(font);
      made.files.push_back(files);
    });
    writer.WriteFont(c.kind, 12, 16);
    made.batchLines = writer.BatchLines();
    made.record = writer.GlyphRecord();
    EXPECT_EQ(writer.MakesCellFonts(), c.cell);
    return made;
  }
};

TEST_P(FontSinkTest, HandedOnFontIsTheFontOfTheFile) {
  const Case& c = GetParam();
  const Made halves = Write(c, dir / "halves", false, false);
  ASSERT_EQ(halves.fonts.size(), 1u);
  const BdfFont& font = halves.fonts[0];
  const FontFiles& files = halves.files[0];
  EXPECT_TRUE(files.Finished);
  EXPECT_EQ(files.Name, font.Name);
  EXPECT_GT(font.Glyphs.size(), 90u);
  const std::string text = ReadFile(files.Header) + ReadFile(files.Body);
  EXPECT_EQ(Difference(font, ParseBdfFont(text, files.Font)), "");
  EXPECT_EQ(BdfText(font, c.cell ? kLongGlyphNames : kShortGlyphNames), text);
  EXPECT_TRUE(text.ends_with(halves.record + "\nENDFONT\n")) << halves.record;

  // Written whole, the file is written from the glyphs the font holds: the same bytes.
  const Made whole = Write(c, dir / "whole", true, false);
  ASSERT_EQ(whole.fonts.size(), 1u);
  EXPECT_EQ(ReadFile(whole.files[0].Whole), text);
  EXPECT_EQ(Difference(whole.fonts[0], font), "");
  EXPECT_EQ(whole.record, halves.record);

  // Only in memory: the same font, and not a file, not a directory, not a script line.
  const Made memory = Write(c, dir / "absent", false, true);
  ASSERT_EQ(memory.fonts.size(), 1u);
  EXPECT_EQ(Difference(memory.fonts[0], font), "");
  EXPECT_FALSE(fs::exists(dir / "absent"));
  EXPECT_TRUE(memory.batchLines.empty());
  const FontFiles& none = memory.files[0];
  EXPECT_TRUE(none.Header.empty() && none.Body.empty() && none.Whole.empty());
  EXPECT_FALSE(none.Finished);
  EXPECT_EQ(none.Name, font.Name);
  EXPECT_EQ(memory.record, halves.record);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FontSinkTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name;
                           for (const char ch : std::string(param.param.what))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

}  // namespace
