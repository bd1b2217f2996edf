// The OpenType fonts of a run (the OTB and the pixel-outline TrueType fonts) read back by
// three independent readers, FreeType, fontTools and ots-sanitize, every table checked against
// the BDF fonts they were made from; Pango's line pitch; Pillow reading the PCF and BDF fonts.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <set>

#include "OutputSupport.h"
#include "core/EngineError.h"
#include "run/ReadyFonts.h"
#include "run/TrueTypeFonts.h"

namespace outputtest {
namespace {

using Values = std::map<std::string, std::string>;

// What fontTools reads in a font (read_opentype.py), every table decompiled.
Values ReadWithFontTools(const fs::path& font) {
  const auto r = testsupport::RunCommand(std::string(TARVIK_PYTHON3) + " " + Quote(TARVIK_READ_OPENTYPE) +
                                         " " + Quote(font.string()) + " 2>/dev/null");
  Values values;
  if (r.status != 0) return values;
  for (const std::string& line : Lines(r.output))
    if (const size_t eq = line.find('='); eq != std::string::npos)
      values[line.substr(0, eq)] = line.substr(eq + 1);
  return values;
}

// ots-sanitize's verdict: empty when it accepts the font without a warning. It takes no font
// without outlines, which an OTB must be (FreeType and fontconfig call a font with a glyf
// table scalable): an OTB is given to it with a glyf and loca table of one small glyph added
// by fontTools, so that it checks every table the OTB has.
std::string OtsVerdict(const fs::path& font, const fs::path& scratch) {
  fs::path checked = font;
  if (font.extension() == ".otb") {
    checked = scratch / (font.filename().string() + ".outlined");
    const auto r = testsupport::RunCommand(std::string(TARVIK_PYTHON3) + " " + Quote(TARVIK_READ_OPENTYPE) +
                                           " --outlined " + Quote(font.string()) + " " +
                                           Quote(checked.string()) + " 2>&1");
    if (r.status != 0) return "fontTools cannot add outlines: " + r.output;
  }
  const auto r = testsupport::RunCommand("ots-sanitize " + Quote(checked.string()) + " " +
                                         Quote((scratch / "sanitized").string()) + " 2>&1");
  if (r.status != 0 || r.output.find("File sanitized successfully") == std::string::npos ||
      r.output.find("WARNING") != std::string::npos)
    return r.output;
  return "";
}

int Number(const Values& v, const std::string& key) { return v.count(key) ? std::stoi(v.at(key)) : -99999; }

// The runs whose fonts the tests read: a cell font narrow and regular, wide and bold (both
// 16 px), and a proportional italic font of two sizes.
class OpenTypeTest : public ScratchTest {
 protected:
  static void SetUpTestSuite() {
    suiteDir = testsupport::MakeTempDir("tarvik-opentype-test");
    const std::vector<std::vector<std::string>> runs = {
        {"-f", "NanumGothicCoding", "-n", "Tvkc", "-s", "12", "--no-latin", "--otb", "--ttf"},
        {"-f", "NanumGothicCoding", "-n", "Tvkc", "-s", "12", "--no-latin", "--bold", "--ambiguous", "wide",
         "--otb", "--ttf"},
        {"-f", "DejaVu Sans", "-n", "Tvkp", "-s", "9-10", "--no-latin", "--unicode", "--italic", "--otb",
         "--ttf"},
    };
    for (const auto& args : runs) {
      std::string command = Quote(TARVIK_CLI_PATH) + " -q";
      for (const std::string& a : args) command += " " + Quote(a);
      const auto r =
          testsupport::RunCommand(command + " -o " + Quote((suiteDir / "fonts").string()) + " </dev/null");
      if (r.status != 0) suiteOutput += command + ": " + r.output;
    }
  }
  static void TearDownTestSuite() { fs::remove_all(suiteDir); }
  void SetUp() override {
    ScratchTest::SetUp();
    ASSERT_EQ(suiteOutput, "");
  }
  static fs::path Fonts() { return suiteDir / "fonts"; }

  static inline fs::path suiteDir;
  static inline std::string suiteOutput;
};

TEST_F(OpenTypeTest, EveryFontIsReadByFreeTypeFontToolsAndOts) {
  std::set<std::string> made;
  for (const auto& e : fs::directory_iterator(Fonts())) {
    const std::string ext = e.path().extension().string();
    if (ext != ".otb" && ext != ".ttf") continue;
    made.insert(e.path().filename().string());
    SCOPED_TRACE(e.path().filename().string());
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Face(library, e.path().c_str(), 0, &face), 0);
    if (face) {
      // The OTB is a bitmap font to FreeType (and so to fontconfig); the TrueType font has both.
      EXPECT_EQ(FT_IS_SCALABLE(face) != 0, ext == ".ttf");
      EXPECT_GE(face->num_fixed_sizes, 1);
      EXPECT_GT(face->num_glyphs, 1);
      FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    EXPECT_FALSE(ReadWithFontTools(e.path()).empty()) << "fontTools cannot read it";
    EXPECT_EQ(OtsVerdict(e.path(), dir), "");
  }
  // Every file carries its width variant: the narrow and the wide run never meet.
  const std::set<std::string> expected = {
      "Tvkc.otb",        "Tvkc-16px.ttf",        "Tvkc-wide-bold.otb",  "Tvkc-wide-16px-bold.ttf",
      "Tvkp-italic.otb", "Tvkp-12px-italic.ttf", "Tvkp-13px-italic.ttf"};
  EXPECT_EQ(made, expected);
}

// Each font's tables, as fontTools reads them, against the BDF fonts.
TEST_F(OpenTypeTest, EveryTableIsSetFromTheBdfFonts) {
  struct Case {
    const char* file;
    const char* bdf;  // the (first) size's BDF font
    const char* family;
    const char* subfamily;
    const char* postscript;
    int weight, fsSelection, macStyle;
    bool cell, oneSize;
  };
  const Case cases[] = {
      {"Tvkc.otb", "Tvkc12u.bdf", "Tarvik Tvkc", "Regular", "TarvikTvkc-Regular", 400, 0xC0, 0, true, true},
      {"Tvkc-16px.ttf", "Tvkc12u.bdf", "Tarvik Tvkc 16px Outline", "Regular", "TarvikTvkc16pxOutline-Regular",
       400, 0xC0, 0, true, true},
      {"Tvkc-wide-bold.otb", "Tvkc12uwb.bdf", "Tarvik Tvkc Wide", "Bold", "TarvikTvkcWide-Bold", 700, 0xA0, 1,
       true, true},
      {"Tvkc-wide-16px-bold.ttf", "Tvkc12uwb.bdf", "Tarvik Tvkc Wide 16px Outline", "Bold",
       "TarvikTvkcWide16pxOutline-Bold", 700, 0xA0, 1, true, true},
      {"Tvkp-italic.otb", "Tvkp9ui.bdf", "Tarvik Tvkp", "Italic", "TarvikTvkp-Italic", 400, 0x81, 2, false,
       false},
      {"Tvkp-12px-italic.ttf", "Tvkp9ui.bdf", "Tarvik Tvkp 12px Outline", "Italic",
       "TarvikTvkp12pxOutline-Italic", 400, 0x81, 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(fs::exists(Fonts() / c.bdf)) << c.bdf;
    const Values v = ReadWithFontTools(Fonts() / c.file);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.at("family"), c.family);
    EXPECT_EQ(v.at("subfamily"), c.subfamily);
    EXPECT_EQ(v.at("postscript"), c.postscript);
    EXPECT_EQ(Number(v, "weight"), c.weight);
    EXPECT_EQ(Number(v, "fsSelection"), c.fsSelection);
    EXPECT_EQ(Number(v, "macStyle"), c.macStyle);
    EXPECT_EQ(Number(v, "isFixedPitch"), c.cell ? 1 : 0);
    EXPECT_EQ(Number(v, "proportion"), c.cell ? 9 : 0);  // PANOSE: monospaced
    EXPECT_EQ(Number(v, "widthClass"), 5);
    // One line: the ascent and descent, no gap, the same in hhea, OS/2 typo and win.
    const int ppem = BdfHeader(Fonts() / c.bdf).PixelSize;
    const int ascent = BdfHeader(Fonts() / c.bdf).Ascent;
    const int descent = BdfHeader(Fonts() / c.bdf).Descent;
    const int upem = Number(v, "unitsPerEm");
    EXPECT_EQ(Number(v, "lineGap"), 0);
    EXPECT_EQ(Number(v, "typoLineGap"), 0);
    EXPECT_EQ(Number(v, "typoAscender"), Number(v, "ascender"));
    EXPECT_EQ(Number(v, "typoDescender"), Number(v, "descender"));
    EXPECT_EQ(Number(v, "winAscent"), Number(v, "ascender"));
    EXPECT_EQ(Number(v, "winDescent"), -Number(v, "descender"));
    // The line Pango and HarfBuzz make of it (each rounded up) is the BDF's: the smallest
    // size's where one font holds several.
    const auto up = [&](int units) { return (units * ppem + upem - 1) / upem; };
    EXPECT_EQ(up(Number(v, "ascender")), ascent);
    EXPECT_EQ(up(-Number(v, "descender")), descent);
    if (c.oneSize) {
      EXPECT_EQ(Number(v, "ascender"), ascent * upem / ppem);
      EXPECT_EQ(Number(v, "descender"), -(descent * upem / ppem));
      EXPECT_EQ(upem % ppem, 0);
      // Every character's advance is its DWIDTH exactly.
      const std::map<uint32_t, BdfGlyph> glyphs = ReadBdfGlyphs(Fonts() / c.bdf);
      std::string expected;
      for (const auto& [code, glyph] : glyphs) {
        char item[32];
        std::snprintf(item, sizeof item, "%X:%d;", code, glyph.Advance * upem / ppem);
        expected += item;
      }
      EXPECT_TRUE(v.at("advances") + ";" == expected) << "the advances differ from the DWIDTHs";
      EXPECT_EQ(Number(v, "characters"), static_cast<int>(glyphs.size()));
    }
    // Korean (Wansung and Johab) for the fonts of every syllable, none for a few Latin ones.
    const int korean = (1 << 19) | (1 << 21);
    EXPECT_EQ(Number(v, "codePages1") & korean, c.cell ? korean : 0);
    EXPECT_EQ(v.at("strikes"), c.oneSize ? std::to_string(ppem) : "12,13");
  }
}

// pango-view draws a box frame of four rows with the OTB through fontconfig: the frame's
// left side is one unbroken run of ink from the top corner to the bottom one, as long as
// the rows are cell heights apart.
TEST_F(OpenTypeTest, PangoSpacesRowsExactlyByTheCellHeight) {
  const fs::path otb = dir / "otb";
  fs::create_directories(otb);
  fs::copy_file(Fonts() / "Tvkc.otb", otb / "Tvkc.otb");
  WriteFontconfigFile(dir / "fonts.conf", {otb});
  const std::string env = "XDG_CONFIG_HOME=" + Quote((dir / "config").string()) +
                          " XDG_CACHE_HOME=" + Quote((dir / "cache").string()) +
                          " XDG_DATA_DIRS=" + Quote((dir / "none").string()) +
                          " FONTCONFIG_FILE=" + Quote((dir / "fonts.conf").string());
  fs::create_directories(dir / "config/fontconfig/conf.d");
  std::ofstream(dir / "config/fontconfig/conf.d/75-accept.conf")
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>"
         "<selectfont><acceptfont><pattern><patelt name=\"family\"><string>Tarvik Tvkc</string></patelt>"
         "</pattern></acceptfont></selectfont></fontconfig>\n";
  const fs::path bdf = Fonts() / "Tvkc12u.bdf";
  const int cell = BdfHeader(bdf).PixelSize;
  const fs::path png = dir / "frame.png";
  const auto drawn =
      testsupport::RunCommand(env + " pango-view -q --antialias=none --margin=0 --font=" +
                              Quote("Tarvik Tvkc " + std::to_string(cell) + "px") +
                              " --text=" + Quote("┌──┐\n│  │\n│  │\n└──┘") + " -o " + Quote(png.string()));
  ASSERT_EQ(drawn.status, 0) << drawn.output;
  const Picture picture = ReadPngInk(png);
  ASSERT_FALSE(picture.empty());
  // The BDF's ┌, │ and └ in the column of │'s stroke: their ink rows there.
  const std::map<uint32_t, BdfGlyph> glyphs = ReadBdfGlyphs(bdf);
  const BdfGlyph& bar = glyphs.at(0x2502);
  int column = -1;
  for (int x = 0; x < bar.Width && column < 0; ++x)
    if (bar.Ink(x, 0)) column = x + bar.XOff;
  ASSERT_GE(column, 0);
  auto inkRows = [&](uint32_t code) {
    const BdfGlyph& g = glyphs.at(code);
    int rows = 0;
    for (int y = 0; y < g.Height; ++y)
      rows += column - g.XOff >= 0 && column - g.XOff < g.Width && g.Ink(column - g.XOff, y);
    return rows;
  };
  // Down the picture's column of the left side: one run, ┌'s part, two rows of │, └'s part.
  std::vector<int> runs;
  bool inRun = false;
  for (const auto& row : picture) {
    const bool ink = static_cast<size_t>(column) < row.size() && row[static_cast<size_t>(column)];
    if (ink && !inRun) runs.push_back(0);
    if (ink) ++runs.back();
    inRun = ink;
  }
  EXPECT_EQ(runs, std::vector<int>{inkRows(0x250C) + 2 * cell + inkRows(0x2514)}) << Show(picture);
  EXPECT_EQ(inkRows(0x2502), cell);
}

// A small font of characters the runs above do not reach: one above U+FFFF (cmap format 12),
// a ring (a contour with a hole), two pixels that touch only at a corner (two contours) and
// a blank. FreeType finds each through both fonts' character maps and draws the TrueType
// outline as the bitmap; ots-sanitize and fontTools take both.
TEST_F(ScratchTest, CharactersAboveTheBmpHolesAndCornersReachEveryReader) {
  struct Fixture {
    char32_t code;
    int width, height;
    std::vector<std::string> rows;
  };
  const std::vector<Fixture> fixtures = {
      {U' ', 1, 1, {"00"}},
      {U'O', 4, 4, {"F0", "90", "90", "F0"}},
      {U'/', 2, 2, {"40", "80"}},
      {U'\U0001F600', 5, 3, {"F8", "A8", "F8"}},
  };
  std::ofstream bdf(dir / "Tvkx10u.bdf");
  bdf << "STARTFONT 2.1\nFONT -tvk-Tvkx-medium-r-normal--10-100-72-72-p-50-iso10646-1\nSIZE 10 72 72\n"
         "FONTBOUNDINGBOX 5 4 0 0\nSTARTPROPERTIES 6\nFAMILY_NAME \"Tvkx\"\nPIXEL_SIZE 10\n"
         "CHARSET_REGISTRY \"iso10646\"\nCHARSET_ENCODING \"1\"\nFONT_ASCENT 8\nFONT_DESCENT 2\n"
         "ENDPROPERTIES\nCHARS "
      << fixtures.size() << "\n";
  for (const Fixture& f : fixtures)
    bdf << "STARTCHAR c\nENCODING " << static_cast<uint32_t>(f.code) << "\nSWIDTH 600 0\nDWIDTH 6 0\nBBX "
        << f.width << " " << f.height << " 0 0\nBITMAP\n"
        <<
        [&] {
          std::string rows;
          for (const std::string& r : f.rows) rows += r + "\n";
          return rows;
        }()
        << "ENDCHAR\n";
  bdf << "ENDFONT\n";
  bdf.close();
  ASSERT_EQ(tarvik::MakeOtbFont(dir.string(), "Tvkx", false, false, {"Tvkx10u.bdf"}), "Tvkx.otb");
  ASSERT_EQ(tarvik::MakeTrueTypeFonts(dir.string(), "Tvkx", false, false, {"Tvkx10u.bdf"}),
            std::vector<std::string>{"Tvkx-10px.ttf"});
  const std::map<uint32_t, BdfGlyph> glyphs = ReadBdfGlyphs(dir / "Tvkx10u.bdf");
  for (const char* file : {"Tvkx.otb", "Tvkx-10px.ttf"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(OtsVerdict(dir / file, dir), "");
    const Values v = ReadWithFontTools(dir / file);
    EXPECT_EQ(v.count("cmapFormats") ? v.at("cmapFormats") : "", "12,4");
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, (dir / file).c_str(), 0, &face), 0);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 10), 0);
    for (const Fixture& f : fixtures) {
      SCOPED_TRACE(static_cast<uint32_t>(f.code));
      EXPECT_NE(FT_Get_Char_Index(face, f.code), 0u);
      const bool outline = std::string(file).ends_with(".ttf");
      ASSERT_EQ(FT_Load_Char(face, f.code, (outline ? FT_LOAD_NO_BITMAP : 0) | FT_LOAD_TARGET_MONO), 0);
      ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), 0);
      EXPECT_EQ(face->glyph->advance.x, 6 * 64);
      if (outline && (f.code == U'O' || f.code == U'/')) {
        EXPECT_EQ(face->glyph->outline.n_contours, 2);
      }
      // The drawn pixels, (x, y) up from the baseline, against the BDF's.
      std::set<std::pair<int, int>> drawn, wanted;
      const FT_Bitmap& b = face->glyph->bitmap;
      for (unsigned r = 0; r < b.rows; ++r)
        for (unsigned c = 0; c < b.width; ++c)
          if ((b.buffer[static_cast<long>(r) * b.pitch + c / 8] >> (7 - c % 8)) & 1)
            drawn.insert({face->glyph->bitmap_left + static_cast<int>(c),
                          face->glyph->bitmap_top - 1 - static_cast<int>(r)});
      const BdfGlyph& g = glyphs.at(static_cast<uint32_t>(f.code));
      for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x)
          if (g.Ink(x, y)) wanted.insert({g.XOff + x, g.YOff + g.Height - 1 - y});
      EXPECT_EQ(drawn, wanted);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
}

// The TrueType family in a GTK/Pango font description, as the README writes it: Pango reads
// "Tarvik Tvkc 16px Outline" whole (no trailing word of it is taken for a size or style) and
// draws the BDF's glyphs.
TEST_F(OpenTypeTest, APangoFontDescriptionReadsTheTrueTypeFamilyWhole) {
  const fs::path fonts = dir / "ttf";
  fs::create_directories(fonts);
  fs::copy_file(Fonts() / "Tvkc-16px.ttf", fonts / "Tvkc-16px.ttf");
  WriteFontconfigFile(dir / "fonts.conf", {fonts});
  const std::string env = "XDG_CONFIG_HOME=" + Quote((dir / "config").string()) +
                          " XDG_CACHE_HOME=" + Quote((dir / "cache").string()) +
                          " XDG_DATA_DIRS=" + Quote((dir / "none").string()) +
                          " FONTCONFIG_FILE=" + Quote((dir / "fonts.conf").string());
  const fs::path png = dir / "text.png", json = dir / "text.json";
  const auto drawn =
      testsupport::RunCommand(env + " pango-view -q --dpi 96 --antialias=none --margin=8 " +
                              "--font='Tarvik Tvkc 16px Outline 12' --text='AB 한글' " +
                              "--serialize-to=" + Quote(json.string()) + " -o " + Quote(png.string()));
  ASSERT_EQ(drawn.status, 0) << drawn.output;
  EXPECT_NE(ReadFile(json).find("\"Tarvik Tvkc 16px Outline 12\""), std::string::npos) << ReadFile(json);
  const std::map<uint32_t, BdfGlyph> glyphs = ReadBdfGlyphs(Fonts() / "Tvkc12u.bdf");
  std::vector<int> advances;
  const Picture picture = ReadPngInk(png);
  EXPECT_EQ(MatchGlyphsInOrder(picture, glyphs, U"AB 한글", advances), "") << Show(CropToInk(picture));
}

// A size no bitmap strike holds (more than 255 pixels, as 72 points at 480 dpi give): the OTB
// is refused with the reason, the TrueType font is its outlines alone.
TEST_F(ScratchTest, ASizeAboveAStrikeLeavesTheTrueTypeFontItsOutlines) {
  std::ofstream(dir / "Tvkz72u.bdf")
      << "STARTFONT 2.1\nFONT -tvk-Tvkz-medium-r-normal--300-720-72-72-p-50-iso10646-1\nSIZE 300 72 72\n"
         "STARTPROPERTIES 4\nPIXEL_SIZE 300\nCHARSET_REGISTRY \"iso10646\"\nFONT_ASCENT 240\nFONT_DESCENT "
         "60\n"
         "ENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nDWIDTH 150 0\nBBX 2 1 0 0\nBITMAP\nC0\nENDCHAR\n"
         "ENDFONT\n";
  try {
    tarvik::MakeOtbFont(dir.string(), "Tvkz", false, false, {"Tvkz72u.bdf"});
    FAIL() << "an OTB of 300 pixels was made";
  } catch (const tarvik::EngineError& e) {
    EXPECT_NE(std::string(e.what()).find("a pixel size of 300 cannot be a strike"), std::string::npos)
        << e.what();
  }
  ASSERT_EQ(tarvik::MakeTrueTypeFonts(dir.string(), "Tvkz", false, false, {"Tvkz72u.bdf"}),
            std::vector<std::string>{"Tvkz-300px.ttf"});
  EXPECT_EQ(OtsVerdict(dir / "Tvkz-300px.ttf", dir), "");
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, (dir / "Tvkz-300px.ttf").c_str(), 0, &face), 0);
  EXPECT_EQ(face->num_fixed_sizes, 0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 300), 0);
  ASSERT_EQ(FT_Load_Char(face, 'A', FT_LOAD_TARGET_MONO | FT_LOAD_RENDER), 0);
  EXPECT_EQ(face->glyph->bitmap.width, 2u);
  EXPECT_EQ(face->glyph->bitmap.rows, 1u);
  EXPECT_EQ(face->glyph->advance.x, 150 * 64);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// What Qt reads of the OTB fonts through fontconfig: the regular's weight 400, the bold's 700,
// and a cell font fixed pitch (with the scan rule that tells fontconfig so), the proportional
// font not. The mark is for the font lists only: the cell font that a program opens through a
// match is "dual" again, since Xft spaces a "mono" font's every glyph by its widest advance.
TEST_F(OpenTypeTest, QtReadsTheWeightAndTheFixedPitch) {
  const fs::path otb = dir / "otb";
  fs::create_directories(otb);
  for (const char* file : {"Tvkc.otb", "Tvkc-wide-bold.otb", "Tvkp-italic.otb"})
    fs::copy_file(Fonts() / file, otb / file);
  WriteFontconfigFile(dir / "fonts.conf", {otb});
  fs::create_directories(dir / "config/fontconfig/conf.d");
  std::ofstream(dir / "config/fontconfig/conf.d/75-tarvik.conf")
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
         "<selectfont><acceptfont><pattern><patelt name=\"fontformat\"><string>TrueType</string></patelt>"
         "</pattern></acceptfont></selectfont>\n"
      << tarvik::CellFontSpacingRule("Tarvik Tvkc") << tarvik::CellFontSpacingRule("Tarvik Tvkc Wide")
      << "</fontconfig>\n";
  const std::string env = "XDG_CONFIG_HOME=" + Quote((dir / "config").string()) +
                          " XDG_CACHE_HOME=" + Quote((dir / "cache").string()) +
                          " XDG_DATA_DIRS=" + Quote((dir / "none").string()) +
                          " FONTCONFIG_FILE=" + Quote((dir / "fonts.conf").string()) +
                          " QT_QPA_PLATFORM=offscreen ";
  for (const char* family : {"Tarvik Tvkc", "Tarvik Tvkc Wide"}) {
    const auto listed = testsupport::RunCommand(env + "fc-list -f '%{spacing}\\n' " + Quote(family));
    const auto matched = testsupport::RunCommand(env + "fc-match -f '%{spacing}\\n' " + Quote(family));
    ASSERT_EQ(listed.status, 0) << listed.output;
    ASSERT_EQ(matched.status, 0) << matched.output;
    EXPECT_EQ(listed.output, "100\n") << family;
    EXPECT_EQ(matched.output, "90\n") << family;
  }
  if (std::string(TARVIK_QT_FONT_SIZES).empty()) GTEST_SKIP() << "built without Qt";
  const struct {
    const char* family;
    const char* style;  // "style|WEIGHT|FIXED"
  } cases[] = {
      {"Tarvik Tvkc", "style|400|1"}, {"Tarvik Tvkc Wide", "style|700|1"}, {"Tarvik Tvkp", "style|400|0"}};
  for (const auto& c : cases) {
    const auto qt = testsupport::RunCommand(env + Quote(TARVIK_QT_FONT_SIZES) + " " + Quote(c.family) +
                                            " AB 16 2>/dev/null");
    ASSERT_EQ(qt.status, 0) << qt.output;
    EXPECT_EQ(Lines(qt.output).back(), c.style) << c.family << "\n" << qt.output;
  }
}

// Pillow's PCF and BDF readers take every font a run makes: Latin, Hangul, Unicode and cell
// fonts, whose blank glyphs are one blank pixel.
TEST_F(ScratchTest, PillowLoadsEveryPcfAndBdfFont) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"-f", "Baekmuk Gulim", "-n", "Tvkg", "-s", "9", "--hangul", "--unicode", "--pcf"},
           {"-f", "DejaVu Sans", "-n", "Tvkd", "-s", "9", "--unicode", "--pcf"},
           {"-f", "NanumGothicCoding", "-n", "Tvkn", "-s", "9", "--no-latin", "--unicode", "--pcf"}}) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"-o", (dir / "fonts").string()});
    const auto r = Cli(all);
    ASSERT_EQ(r.status, 0) << r.output;
  }
  std::ofstream(dir / "load.py") << "import gzip, sys\n"
                                    "from PIL import BdfFontFile, PcfFontFile\n"
                                    "for path in sys.argv[1:]:\n"
                                    "    if path.endswith('.pcf.gz'):\n"
                                    "        with gzip.open(path) as f: font = PcfFontFile.PcfFontFile(f)\n"
                                    "    else:\n"
                                    "        with open(path, 'rb') as f: font = BdfFontFile.BdfFontFile(f)\n"
                                    "    font.compile()\n"
                                    "    print(path, 'loaded')\n";
  std::string command = std::string(TARVIK_PYTHON3) + " " + Quote((dir / "load.py").string());
  int fonts = 0;
  for (const auto& e : fs::directory_iterator(dir / "fonts")) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(".pcf.gz") || name.ends_with(".bdf"))
      command += " " + Quote(e.path().string()), ++fonts;
  }
  EXPECT_EQ(fonts, 2 * 6);  // two Latin, a Hangul and three Unicode fonts
  const auto r = testsupport::RunCommand(command + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(static_cast<int>(Lines(r.output).size()), fonts) << r.output;
}

}  // namespace
}  // namespace outputtest
