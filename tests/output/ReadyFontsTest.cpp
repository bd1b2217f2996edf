// Fonts made ready by the X.Org tools, checked with their real readers: bdftopcf and gzip
// for the PCF fonts, fontconfig and Pango for the OpenType bitmap font.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <set>

#include "OutputSupport.h"
#include "platform/Process.h"
#include "platform/TextFile.h"
#include "run/GenerationRun.h"
#include "run/Install.h"
#include "run/ReadyFonts.h"

namespace outputtest {
namespace {

using tarvik::EngineError;
using tarvik::MakeFontsDir;
using tarvik::MakeOtbFont;
using tarvik::MakePcfFonts;
using tarvik::ProcessError;

const std::vector<std::string> kLatinFonts = {"Tvk10e.bdf", "Tvk11e.bdf", "Tvk12e.bdf"};

class ReadyFontsTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    fonts = dir / "fonts";
    const auto r = Cli({"-f", "DejaVu Sans", "-n", "Tvk", "-s", "10-12", "-o", fonts.string()});
    ASSERT_EQ(r.status, 0) << r.output;
  }

  fs::path fonts;
};

TEST_F(ReadyFontsTest, PcfFontsAreBdftopcfOutputGzippedAndFontsDirListsOnlyThem) {
  const std::vector<std::string> made = MakePcfFonts(fonts.string(), kLatinFonts);
  ASSERT_EQ(made, (std::vector<std::string>{"Tvk10e.pcf.gz", "Tvk11e.pcf.gz", "Tvk12e.pcf.gz"}));
  MakeFontsDir(fonts.string(), made);
  for (size_t i = 0; i < made.size(); ++i) {
    const auto unpacked = testsupport::RunCommand("gzip -dc " + Quote((fonts / made[i]).string()));
    const auto direct = testsupport::RunCommand("bdftopcf " + Quote((fonts / kLatinFonts[i]).string()));
    EXPECT_EQ(unpacked.status, 0);
    EXPECT_TRUE(unpacked.output == direct.output) << made[i];
    EXPECT_EQ(ReadFile(fonts / made[i]).substr(4, 4), std::string(4, '\0')) << "no time stamp";
  }
  const std::vector<std::string> listing = Lines(ReadFile(fonts / "fonts.dir"));
  ASSERT_EQ(listing.size(), 4u);
  EXPECT_EQ(listing[0], "3");
  for (size_t i = 0; i < made.size(); ++i) {
    const std::string name = BdfHeader(fonts / kLatinFonts[i]).Name;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    EXPECT_EQ(listing[i + 1], made[i] + " " + lower);
  }
  for (const auto& e : fs::directory_iterator(fonts))
    EXPECT_FALSE(e.path().string().ends_with(".part")) << e.path();
}

TEST_F(ReadyFontsTest, AToolFailureNamesTheToolAndKeepsTheFontsMadeBefore) {
  std::ofstream(fonts / "broken.bdf") << "STARTFONT 2.1\nFONT -x-y\n";
  try {
    MakePcfFonts(fonts.string(), {"Tvk10e.bdf", "broken.bdf", "Tvk11e.bdf"});
    FAIL() << "a broken font was converted";
  } catch (const ProcessError& e) {
    EXPECT_EQ(e.Program(), "bdftopcf");
    EXPECT_FALSE(e.Reason().empty());
  }
  // The fonts are converted at once, the largest first: those begun before the failure are made.
  EXPECT_TRUE(fs::exists(fonts / "Tvk10e.pcf.gz"));
  EXPECT_FALSE(fs::exists(fonts / "broken.pcf.gz"));
  EXPECT_TRUE(fs::exists(fonts / "Tvk11e.pcf.gz"));

  // An OTB maps characters through Unicode: a Latin font is refused, and an earlier OTB stays
  // as it was.
  std::ofstream(fonts / "Tvk.otb") << "the earlier font";
  try {
    MakeOtbFont(fonts.string(), "Tvk", false, false, {"Tvk10e.bdf"});
    FAIL() << "an OTB was made from a Latin font";
  } catch (const EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("Tvk10e.bdf is not a Unicode font"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFile(fonts / "Tvk.otb"), "the earlier font");
  for (const auto& e : fs::directory_iterator(fonts))
    EXPECT_FALSE(e.path().string().ends_with(".part")) << e.path();
}

TEST_F(ReadyFontsTest, OtbFileNamesFollowTheStyle) {
  EXPECT_EQ(tarvik::OtbFileName("gulim", false, false), "gulim.otb");
  EXPECT_EQ(tarvik::OtbFileName("gulim", true, false), "gulim-bold.otb");
  EXPECT_EQ(tarvik::OtbFileName("gulim", false, true), "gulim-italic.otb");
  EXPECT_EQ(tarvik::OtbFileName("gulim", true, true), "gulim-bolditalic.otb");
  EXPECT_EQ(tarvik::OtbFileName("gulim", false, false, true), "gulim-wide.otb");
  EXPECT_EQ(tarvik::OtbFileName("gulim", true, false, true), "gulim-wide-bold.otb");
}

// A small Unicode BDF font of one pixel size: a one-pixel glyph for each character, with
// the advance given.
void WriteStrike(const fs::path& file, int pixels, const std::map<char, int>& advances) {
  std::ofstream bdf(file);
  const std::string size = std::to_string(pixels);
  bdf << "STARTFONT 2.1\nFONT -tvk-Tvkfix-medium-r-normal--" << size << "-" << pixels * 10
      << "-72-72-p-50-iso10646-1\n"
      << "SIZE " << size << " 72 72\nFONTBOUNDINGBOX 1 1 0 0\nSTARTPROPERTIES 6\nFAMILY_NAME \"Tvkfix\"\n"
      << "PIXEL_SIZE " << size << "\nCHARSET_REGISTRY \"iso10646\"\nCHARSET_ENCODING \"1\"\n"
      << "FONT_ASCENT " << pixels - 2 << "\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS " << advances.size() << "\n";
  for (const auto& [c, advance] : advances)
    bdf << "STARTCHAR U" << c << "\nENCODING " << int(c) << "\nSWIDTH 500 0\nDWIDTH " << advance
        << " 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n";
  bdf << "ENDFONT\n";
}

// The OTB read by FreeType: hmtx advances in font units, and the raw tables.
class SfntFace {
 public:
  explicit SfntFace(const fs::path& file) {
    FT_Init_FreeType(&library_);
    if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) face_ = nullptr;
  }
  ~SfntFace() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  bool ok() const { return face_ != nullptr; }
  FT_Face operator->() const { return face_; }
  // From the tables themselves: FreeType gives no units per em and no maximum advance for
  // a face without outlines.
  int UnitsPerEm() const { return Unsigned16(Table(TTAG_head), 18); }
  int MaxAdvance() const { return Unsigned16(Table(TTAG_hhea), 10); }
  int Advance(char32_t c) const {
    FT_Fixed advance = -1;
    const FT_UInt glyph = FT_Get_Char_Index(face_, c);
    if (glyph == 0 || FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &advance) != 0) return -1;
    return static_cast<int>(advance);
  }
  int WidestAdvance() const {
    FT_Fixed widest = 0, advance = 0;
    for (FT_UInt glyph = 0; glyph < static_cast<FT_UInt>(face_->num_glyphs); ++glyph)
      if (FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &advance) == 0) widest = std::max(widest, advance);
    return static_cast<int>(widest);
  }
  std::string Table(FT_ULong tag) const {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face_, tag, 0, nullptr, &length) != 0) return "<none>";
    std::string data(length, '\0');
    FT_Load_Sfnt_Table(face_, tag, 0, reinterpret_cast<FT_Byte*>(data.data()), &length);
    return data;
  }

 private:
  static int Unsigned16(const std::string& table, size_t at) {
    return table.size() < at + 2 ? -1
                                 : static_cast<uint8_t>(table[at]) << 8 | static_cast<uint8_t>(table[at + 1]);
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Pango draws a glyph round(advance * pixels / unitsPerEm) pixels wide, half a pixel up.
int PangoPixels(int advance, int pixels, int unitsPerEm) {
  return (2 * advance * pixels + unitsPerEm) / (2 * unitsPerEm);
}

// Each glyph gets the one advance that Pango rounds to its DWIDTH at every size; where no
// advance can, the one that fits the most sizes, and among as many the smaller sizes.
TEST_F(ReadyFontsTest, OtbAdvancesGiveEverySizeItsDwidthWhereOneAdvanceCan) {
  const fs::path fix = dir / "fix";
  fs::create_directories(fix);
  // Widths in em: A grows with the size (every size fits); B fits 20 and 30 px, not 10;
  // C's three sizes have nothing in common: 10 px, the smallest, wins. D does not move the
  // pen at all (half a pixel more made it one pixel wide).
  const std::vector<std::pair<int, std::map<char, int>>> strikes = {
      {10, {{'A', 6}, {'B', 5}, {'C', 5}, {'D', 0}}},
      {20, {{'A', 12}, {'B', 12}, {'C', 12}, {'D', 0}}},
      {30, {{'A', 18}, {'B', 18}, {'C', 20}, {'D', 0}}},
  };
  const std::map<char, std::set<int>> fitting = {
      {'A', {10, 20, 30}}, {'B', {20, 30}}, {'C', {10}}, {'D', {10, 20, 30}}};
  std::vector<std::string> bdfs;
  for (const auto& [pixels, advances] : strikes) {
    bdfs.push_back("Tvkfix" + std::to_string(pixels) + "u.bdf");
    WriteStrike(fix / bdfs.back(), pixels, advances);
  }
  ASSERT_EQ(MakeOtbFont(fix.string(), "Tvkfix", false, false, bdfs), "Tvkfix.otb");
  for (const auto& e : fs::directory_iterator(fix))
    EXPECT_FALSE(e.path().string().ends_with(".part")) << e.path();

  const SfntFace otb(fix / "Tvkfix.otb");
  ASSERT_TRUE(otb.ok());
  ASSERT_GT(otb.UnitsPerEm(), 0);
  int widest = 0;
  for (const auto& [c, sizes] : fitting) {
    const int advance = otb.Advance(static_cast<char32_t>(c));
    widest = std::max(widest, advance);
    for (const auto& [pixels, advances] : strikes) {
      const int drawn = PangoPixels(advance, pixels, otb.UnitsPerEm());
      EXPECT_EQ(drawn == advances.at(c), sizes.count(pixels) == 1)
          << c << " at " << pixels << " px: advance " << advance << " is drawn " << drawn << " px wide";
    }
  }
  EXPECT_EQ(otb.MaxAdvance(), otb.WidestAdvance());
  EXPECT_GE(otb.MaxAdvance(), widest);

  // Each strike's own line is its BDF's ascent and descent, as FreeType (and Qt through it)
  // reads them.
  ASSERT_EQ(otb->num_fixed_sizes, 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(FT_Select_Size(otb.operator->(), i), 0);
    const int pixels = otb->available_sizes[i].height;
    EXPECT_EQ(pixels, strikes[static_cast<size_t>(i)].first);
    EXPECT_EQ(otb->size->metrics.ascender, (pixels - 2) * 64) << pixels;
    EXPECT_EQ(otb->size->metrics.descender, -2 * 64) << pixels;
  }
}

// An OpenType font's tables by tag; the head table without the times it holds and the
// checksum over the file, which differ between two makings of one font.
std::map<std::string, std::string> TablesWithoutTimes(const fs::path& file) {
  const std::string data = ReadFile(file);
  const auto u16 = [&](size_t at) {
    return static_cast<size_t>(static_cast<uint8_t>(data[at]) << 8 | static_cast<uint8_t>(data[at + 1]));
  };
  const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  std::map<std::string, std::string> tables;
  for (size_t i = 0; i < u16(4); ++i) {
    const size_t record = 12 + 16 * i;
    std::string table = data.substr(u32(record + 8), u32(record + 12));
    const std::string tag = data.substr(record, 4);
    if (tag == "head" && table.size() >= 36) {
      table.replace(8, 4, 4, '\0');     // checkSumAdjustment
      table.replace(20, 16, 16, '\0');  // created, modified
    }
    tables[tag] = table;
  }
  return tables;
}

// What is made of each font while the run draws it is what making the fonts ready makes of
// the finished files afterwards, and nothing of it is read back from them; a font not made
// ahead is made of its file among the others.
TEST_F(ReadyFontsTest, WhatIsMadeWhileTheRunDrawsIsWhatTheFinishedFilesGive) {
  const fs::path ahead = dir / "ahead", after = dir / "after";
  fs::create_directories(ahead);
  tarvik::RunRequest r;
  const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  const std::u32string above = CharactersAboveBmp(mono);
  if (above.empty()) GTEST_SKIP() << "DejaVu Sans Mono maps nothing above U+FFFF";
  r.Face.Name = mono;
  r.Font.Family = "Tvka";
  r.Font.Directory = ahead.string();
  r.Font.Characters = U"AB\u00e9\u2192" + above.substr(0, 1);
  r.SizeMin = 10, r.SizeMax = 12;
  r.Latin = r.Unicode = true;
  r.Threads = 2;
  r.WholeFonts = true;
  const tarvik::ReadyRequest request{.Pcf = true, .Otb = true, .Install = false, .Ttf = true};
  tarvik::ReadyAhead made({ahead.string(), "Tvka", false, false, {}}, request);
  tarvik::NullProgress quiet;
  tarvik::GenerationRun run(r, quiet);
  // One font is not handed on: its files are made of its finished file, beside the others'.
  const std::string notAhead = "Tvka11u.bdf";
  run.SetFontSink([&](const tarvik::BdfFont& font, const tarvik::FontFiles& files) {
    if (tarvik::BareFileName(files.Font) != notAhead) made.Take(font, files);
  });
  run.WriteFonts();
  tarvik::RunFonts runFonts{ahead.string(), "Tvka", false, false, {}};
  for (const tarvik::FontFiles& font : run.FinishedFonts())
    runFonts.Bdf.push_back(tarvik::BareFileName(font.Font));
  ASSERT_EQ(runFonts.Bdf.size(), 6u);
  fs::copy(ahead, after);
  for (const std::string& bdf : runFonts.Bdf) {
    if (bdf == notAhead) continue;
    ASSERT_TRUE(made.Find(bdf)) << bdf;
    std::ofstream(ahead / bdf) << "not a font";  // made before: never read again
  }
  const tarvik::ReadyFonts early = tarvik::MakeReady(runFonts, request, nullptr, {}, &made);
  tarvik::RunFonts afterwards = runFonts;
  afterwards.Directory = after.string();
  const tarvik::ReadyFonts late = tarvik::MakeReady(afterwards, request);

  EXPECT_EQ(early.Pcf, late.Pcf);
  EXPECT_EQ(early.Otb, "Tvka.otb");
  EXPECT_EQ(early.Ttf, late.Ttf);
  ASSERT_EQ(early.LeftOutOfPcf.size(), 3u) << "the PCF of each Unicode font leaves out the one above U+FFFF";
  for (size_t i = 0; i < early.LeftOutOfPcf.size(); ++i) {
    EXPECT_EQ(early.LeftOutOfPcf[i].Bdf, late.LeftOutOfPcf[i].Bdf);
    EXPECT_EQ(early.LeftOutOfPcf[i].Chars, std::vector<char32_t>{above[0]});
  }
  std::vector<std::string> files = early.Pcf;
  files.push_back("fonts.dir");
  for (const std::string& name : files) EXPECT_TRUE(ReadFile(ahead / name) == ReadFile(after / name)) << name;
  files = early.Ttf;
  files.push_back(early.Otb);
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const auto tables = TablesWithoutTimes(ahead / name);
    EXPECT_GT(tables.size(), 8u);
    EXPECT_TRUE(tables == TablesWithoutTimes(after / name));
  }
}

}  // namespace
}  // namespace outputtest
