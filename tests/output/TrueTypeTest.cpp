// The pixel-outline TrueType fonts, checked with their readers: FreeType (outlines in
// monochrome and antialiased, the embedded strike, twice the size), ots-sanitize and
// LVGL's lv_font_conv.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <fstream>
#include <set>
#include <tuple>
#include <utility>

#include "OutputSupport.h"
#include "core/EngineError.h"
#include "run/TrueTypeFonts.h"

namespace outputtest {
namespace {

// Set pixels as (x, y), x from the pen's origin, y up from the baseline.
using Cells = std::set<std::pair<int, int>>;

Cells CellsOf(const BdfGlyph& g, int scale = 1) {
  Cells cells;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x)
      if (g.Ink(x, y))
        for (int i = 0; i < scale; ++i)
          for (int j = 0; j < scale; ++j)
            cells.insert({(g.XOff + x) * scale + i, (g.YOff + g.Height - 1 - y) * scale + j});
  return cells;
}

struct Drawn {
  Cells cells;
  bool loaded = false;
  bool fromStrike = false;
  int grey = 0;      // antialiased pixels neither fully set nor fully clear
  long advance = 0;  // whole pixels
};

class FreeTypeFace {
 public:
  explicit FreeTypeFace(const std::string& file) {
    FT_Init_FreeType(&library_);
    if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) face_ = nullptr;
  }
  ~FreeTypeFace() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FT_Face operator->() const { return face_; }
  explicit operator bool() const { return face_ != nullptr; }

  Drawn Draw(uint32_t code, int pixels, FT_Int32 flags, FT_Render_Mode mode) const {
    Drawn d;
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) != 0) return d;
    if (FT_Load_Char(face_, code, flags) != 0) return d;
    const FT_GlyphSlot slot = face_->glyph;
    d.fromStrike = slot->format == FT_GLYPH_FORMAT_BITMAP;
    if (FT_Render_Glyph(slot, mode) != 0) return d;
    d.loaded = true;
    d.advance = slot->advance.x / 64;
    const FT_Bitmap& b = slot->bitmap;
    for (unsigned r = 0; r < b.rows; ++r) {
      for (unsigned c = 0; c < b.width; ++c) {
        const unsigned char* row = b.buffer + static_cast<long>(r) * b.pitch;
        bool set = false;
        if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
          set = (row[c / 8] >> (7 - c % 8)) & 1;
        } else {
          set = row[c] != 0;
          if (row[c] != 0 && row[c] != 255) ++d.grey;
        }
        if (set)
          d.cells.insert(
              {slot->bitmap_left + static_cast<int>(c), slot->bitmap_top - 1 - static_cast<int>(r)});
      }
    }
    return d;
  }

  // A name of the name table in English (Windows, Unicode), as ASCII.
  std::string Name(FT_UShort id) const {
    FT_SfntName name;
    for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(face_); ++i) {
      if (FT_Get_Sfnt_Name(face_, i, &name) != 0 || name.name_id != id ||
          name.platform_id != TT_PLATFORM_MICROSOFT)
        continue;
      std::string text;
      for (FT_UInt k = 1; k < name.string_len; k += 2) text += static_cast<char>(name.string[k]);
      return text;
    }
    return "<none>";
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

testsupport::CommandResult RunCli(const std::vector<std::string>& args) {
  std::string command = Quote(TARVIK_CLI_PATH) + " -q";
  for (const std::string& a : args) command += " " + Quote(a);
  testsupport::CommandResult r = testsupport::RunCommand(command + " </dev/null");
  r.status = WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
  return r;
}

// One run makes the fonts the tests read: 12 points at 96 dpi are 16 pixels.
class TrueTypeTest : public ScratchTest {
 protected:
  static void SetUpTestSuite() {
    suiteDir = testsupport::MakeTempDir("tarvik-ttf-test");
    const auto r =
        RunCli({"-f", "NanumGothicCoding", "-s", "12", "--ttf", "-o", (suiteDir / "fonts").string()});
    suiteStatus = r.status;
    suiteOutput = r.output;
  }
  static void TearDownTestSuite() { fs::remove_all(suiteDir); }
  void SetUp() override {
    ScratchTest::SetUp();
    ASSERT_EQ(suiteStatus, 0) << suiteOutput;
  }

  static fs::path Fonts() { return suiteDir / "fonts"; }
  static fs::path Ttf() { return Fonts() / "NanumGothicCoding-16px.ttf"; }
  static fs::path Bdf() { return Fonts() / "NanumGothicCoding12u.bdf"; }

  static inline fs::path suiteDir;
  static inline int suiteStatus = -1;
  static inline std::string suiteOutput;
};

TEST_F(TrueTypeTest, TheRunListsOneTrueTypeFontBesideItsUnicodeFont) {
  EXPECT_NE(suiteOutput.find(Ttf().string() + "\tTrueType\n"), std::string::npos) << suiteOutput;
  std::vector<std::string> ttf;
  for (const auto& e : fs::directory_iterator(Fonts())) {
    EXPECT_FALSE(e.path().string().ends_with(".part")) << e.path();
    if (e.path().extension() == ".ttf") ttf.push_back(e.path().filename().string());
  }
  EXPECT_EQ(ttf, std::vector<std::string>{"NanumGothicCoding-16px.ttf"});
  const FreeTypeFace face(Ttf().string());
  ASSERT_TRUE(face);
  EXPECT_STREQ(face->family_name, "Tarvik NanumGothicCoding 16px Outline");
  EXPECT_STREQ(face->style_name, "Regular");
  EXPECT_EQ(face.Name(TT_NAME_ID_VERSION_STRING).rfind("Version ", 0), 0u);
  EXPECT_TRUE(FT_IS_SCALABLE(face.operator->()));
  ASSERT_EQ(face->num_fixed_sizes, 1);
  EXPECT_EQ(face->available_sizes[0].height, 16);
  // The line: the BDF's ascent and descent, no gap.
  const tarvik::BdfFont bdf = tarvik::ReadBdfFont(Bdf().string(), false);
  const int units = face->units_per_EM / 16;
  EXPECT_EQ(face->units_per_EM % 16, 0);
  EXPECT_EQ(face->ascender, bdf.Ascent * units);
  EXPECT_EQ(-face->descender, bdf.Descent * units);
  EXPECT_EQ(face->height, face->ascender - face->descender);
}

// Every glyph, drawn from its outline (the strike left out) at 16 pixels in monochrome and
// antialiased, from the strike FreeType picks at 16 pixels, and from the outline at 32
// pixels, is the BDF glyph, doubled at 32; its advance is the DWIDTH.
TEST_F(TrueTypeTest, FreeTypeDrawsEveryGlyphAsTheBdfAtItsSizeAndTwice) {
  const std::map<uint32_t, BdfGlyph> glyphs = ReadBdfGlyphs(Bdf());
  ASSERT_GT(glyphs.size(), 11172u);
  const FreeTypeFace face(Ttf().string());
  ASSERT_TRUE(face);
  struct Way {
    const char* what;
    int pixels;
    FT_Int32 flags;
    FT_Render_Mode mode;
    bool strike;
  };
  const Way ways[] = {
      {"outline, monochrome", 16, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO, FT_RENDER_MODE_MONO, false},
      {"outline, antialiased", 16, FT_LOAD_NO_BITMAP, FT_RENDER_MODE_NORMAL, false},
      {"outline, unhinted", 16, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING, FT_RENDER_MODE_NORMAL, false},
      {"strike, monochrome", 16, FT_LOAD_TARGET_MONO, FT_RENDER_MODE_MONO, true},
      {"strike, by default", 16, FT_LOAD_DEFAULT, FT_RENDER_MODE_NORMAL, true},
      {"twice, monochrome", 32, FT_LOAD_TARGET_MONO, FT_RENDER_MODE_MONO, false},
      {"twice, antialiased", 32, FT_LOAD_DEFAULT, FT_RENDER_MODE_NORMAL, false},
  };
  for (const Way& way : ways) {
    int wrong = 0;
    for (const auto& [code, glyph] : glyphs) {
      const int scale = way.pixels / 16;
      const Drawn d = face.Draw(code, way.pixels, way.flags, way.mode);
      const bool right = d.loaded && d.fromStrike == way.strike && d.grey == 0 &&
                         d.advance == glyph.Advance * scale && d.cells == CellsOf(glyph, scale);
      if (!right && ++wrong <= 3)
        ADD_FAILURE() << way.what << ": U+" << std::hex << code << std::dec << " drawn with "
                      << d.cells.size() << " pixels (BDF " << CellsOf(glyph, scale).size() << "), " << d.grey
                      << " grey, advance " << d.advance << ", from the strike " << d.fromStrike;
    }
    EXPECT_EQ(wrong, 0) << way.what;
  }
}

// The outlines in font units: every contour a closed run of horizontal and vertical edges
// on the pixel grid with a corner at every point, none without area, and their signed areas
// adding up to the glyph's pixels exactly (outer contours clockwise, holes counter-clockwise):
// overlapping squares would add up to more, and squares side by side share a side.
TEST_F(TrueTypeTest, OutlinesAreCleanContoursOnThePixelGrid) {
  const std::map<uint32_t, BdfGlyph> glyphs = ReadBdfGlyphs(Bdf());
  const FreeTypeFace face(Ttf().string());
  ASSERT_TRUE(face);
  const long unit = face->units_per_EM / 16;
  int wrong = 0;
  for (const auto& [code, glyph] : glyphs) {
    ASSERT_EQ(FT_Load_Char(face.operator->(), code, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP), 0);
    const FT_Outline& outline = face->glyph->outline;
    long twiceArea = 0;
    bool clean = true;
    std::set<std::tuple<long, long, bool>> sides;
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
      const int last = outline.contours[c];
      const int n = last - first + 1;
      long contourArea = 0;
      for (int i = 0; i < n; ++i) {
        const FT_Vector& a = outline.points[first + i];
        const FT_Vector& b = outline.points[first + (i + 1) % n];
        const FT_Vector& next = outline.points[first + (i + 2) % n];
        clean = clean && (outline.tags[first + i] & 1) && a.x % unit == 0 && a.y % unit == 0;
        clean = clean && ((a.x == b.x) != (a.y == b.y));  // one axis, never a point
        clean = clean && !((a.x == b.x && b.x == next.x) || (a.y == b.y && b.y == next.y));  // a corner
        contourArea += a.x * b.y - b.x * a.y;
        // No pixel side is drawn twice: squares side by side would share theirs.
        const long dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
        for (long x = a.x, y = a.y; x != b.x || y != b.y; x += dx * unit, y += dy * unit)
          clean =
              sides.insert({std::min(x, x + dx * unit), std::min(y, y + dy * unit), dx == 0}).second && clean;
      }
      clean = clean && n >= 4 && contourArea != 0;
      twiceArea += contourArea;
      first = last + 1;
    }
    const long pixels = static_cast<long>(CellsOf(glyph).size());
    if ((!clean || -twiceArea != 2 * pixels * unit * unit) && ++wrong <= 3)
      ADD_FAILURE() << "U+" << std::hex << code << std::dec << ": clean " << clean << ", area "
                    << -twiceArea / 2 / unit / unit << " for " << pixels << " pixels";
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(TrueTypeTest, OtsSanitizeAcceptsIt) {
  const auto r = testsupport::RunCommand("ots-sanitize " + Quote(Ttf().string()) + " " +
                                         Quote((dir / "sanitized.ttf").string()) + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("File sanitized successfully"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("WARNING"), std::string::npos) << r.output;
}

// lv_font_conv at 16 pixels, one bit a pixel: its glyphs (each a picture of the whole line,
// the top row at the ascent) are the BDF's, for Latin, jamo and a block of syllables.
TEST_F(TrueTypeTest, LvFontConvMakesTheBdfGlyphsAtItsSize) {
  if (testsupport::RunCommand("command -v lv_font_conv").status != 0)
    GTEST_SKIP() << "lv_font_conv is not installed (npm install -g lv_font_conv)";
  const fs::path out = dir / "dump";
  const auto r = testsupport::RunCommand("lv_font_conv --font " + Quote(Ttf().string()) +
                                         " -r 0x20-0x7E -r 0x3131-0x318E -r 0xAC00-0xAD00 --size 16 --bpp 1 "
                                         "--format dump -o " +
                                         Quote(out.string()) + " 2>&1");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::map<uint32_t, BdfGlyph> glyphs = ReadBdfGlyphs(Bdf());
  const std::string info = ReadFile(out / "font_info.json");
  const size_t ascentAt = info.find("\"ascent\": ");
  ASSERT_NE(ascentAt, std::string::npos);
  const int ascent = std::stoi(info.substr(ascentAt + 10));
  int compared = 0;
  std::vector<uint32_t> codes;
  for (uint32_t c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
  for (uint32_t c = 0x3131; c <= 0x318E; ++c) codes.push_back(c);
  for (uint32_t c = 0xAC00; c <= 0xAD00; ++c) codes.push_back(c);
  for (uint32_t code : codes) {
    const auto glyph = glyphs.find(code);
    if (glyph == glyphs.end()) continue;
    char name[16];
    snprintf(name, sizeof name, "%x.png", code);
    Cells cells;
    if (fs::exists(out / name)) {
      // The picture's left edge is the glyph box's: its offset is in the JSON, found by code.
      const std::string key = "\"code\": " + std::to_string(code) + ",";
      const size_t at = info.find(key);
      ASSERT_NE(at, std::string::npos) << code;
      const size_t x = info.find("\"x\": ", at);
      const int left = std::stoi(info.substr(x + 5));
      const Picture p = ReadPngInk(out / name);
      for (size_t row = 0; row < p.size(); ++row)
        for (size_t col = 0; col < p[row].size(); ++col)
          if (p[row][col]) cells.insert({left + static_cast<int>(col), ascent - static_cast<int>(row)});
    }
    EXPECT_EQ(cells, CellsOf(glyph->second)) << "U+" << std::hex << code;
    ++compared;
  }
  EXPECT_GT(compared, 300);
}

TEST(TrueTypeNamesTest, FileAndFamilyNamesCarrySizeAndStyle) {
  EXPECT_EQ(tarvik::TrueTypeFileName("Tvk", 16, false, false), "Tvk-16px.ttf");
  EXPECT_EQ(tarvik::TrueTypeFileName("Tvk", 13, true, false), "Tvk-13px-bold.ttf");
  EXPECT_EQ(tarvik::TrueTypeFileName("Tvk", 13, false, true), "Tvk-13px-italic.ttf");
  EXPECT_EQ(tarvik::TrueTypeFileName("Tvk", 96, true, true), "Tvk-96px-bolditalic.ttf");
  EXPECT_EQ(tarvik::TrueTypeFileName("Tvk", 16, false, false, true), "Tvk-wide-16px.ttf");
  EXPECT_EQ(tarvik::TrueTypeFileName("Tvk", 16, true, false, true), "Tvk-wide-16px-bold.ttf");
  EXPECT_EQ(tarvik::TrueTypeFamilyName("Tvk", 16), "Tarvik Tvk 16px Outline");
  EXPECT_EQ(tarvik::TrueTypeFamilyName("Tvk", 16, true), "Tarvik Tvk Wide 16px Outline");
}

// A font that cannot be read is named with the reason, leaves no working file and keeps the
// fonts made beside it.
TEST_F(ScratchTest, ABrokenFontIsNamedAndLeavesNoWorkingFile) {
  const auto r = Cli({"-f", "DejaVu Sans", "-n", "Tvk", "-s", "10-11", "--no-latin", "--chars", "ascii",
                      "--ttf", "-o", (dir / "fonts").string()});
  ASSERT_EQ(r.status, 0) << r.output;
  // The style reaches the file name and the font's own style.
  EXPECT_EQ(tarvik::MakeTrueTypeFonts((dir / "fonts").string(), "Tvk", true, true, {"Tvk10u.bdf"}),
            std::vector<std::string>{"Tvk-13px-bolditalic.ttf"});
  {
    const FreeTypeFace face((dir / "fonts" / "Tvk-13px-bolditalic.ttf").string());
    ASSERT_TRUE(face);
    EXPECT_STREQ(face->family_name, "Tarvik Tvk 13px Outline");
    EXPECT_STREQ(face->style_name, "Bold Italic");
    EXPECT_EQ(face->style_flags, FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC);
  }
  std::ofstream(dir / "fonts" / "broken.bdf") << "STARTFONT 2.1\nPIXEL_SIZE 14\nCHARS 0\nENDFONT\n";
  try {
    tarvik::MakeTrueTypeFonts((dir / "fonts").string(), "Tvk", false, false, {"Tvk10u.bdf", "broken.bdf"});
    FAIL() << "a broken font was converted";
  } catch (const tarvik::EngineError& e) {
    const std::string why = e.what();
    EXPECT_NE(why.find("broken.bdf"), std::string::npos) << why;
    EXPECT_NE(why.find("FONT_ASCENT"), std::string::npos) << why;
  }
  EXPECT_TRUE(fs::exists(dir / "fonts" / "Tvk-13px.ttf"));
  for (const auto& e : fs::directory_iterator(dir / "fonts"))
    EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace outputtest
