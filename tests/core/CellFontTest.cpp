// Cell fonts for terminals: every glyph of whole fonts checked against glibc's wcwidth(), the
// Unicode data's East Asian Ambiguous list and the XLFD header rules, and read by real
// readers (bdftopcf, grub-mkfont).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bdf/BdfFont.h"
#include "bdf/Coverage.h"
#include "bdf/FontWriter.h"
#include "bdf/UnicodeRepertoire.h"
#include "core/MulDiv.h"
#include "platform/FontMatcher.h"
#include "platform/TextEngine.h"
#include "raster/LineGlyphs.h"

using namespace tarvik;
namespace fs = std::filesystem;

namespace {

using testsupport::Lines;
using testsupport::ReadFile;
using testsupport::RunCommand;

struct Record {
  int32_t dwidth = 0;
  int32_t w = 0, h = 0, x = 0, y = 0;  // BBX
  std::vector<uint8_t> rows;           // the bitmap, (w + 7) / 8 bytes a row
  bool Ink(int c, int row) const {
    return (rows[static_cast<size_t>(row * ((w + 7) / 8) + c / 8)] >> (7 - c % 8)) & 1;
  }
};

struct CellBdf {
  tarvik::BdfFont header;  // the header's values
  int32_t chars = -1;      // its CHARS
  std::map<char32_t, Record> glyphs;
  std::vector<char32_t> order;
};

// The header and the glyphs as the program's BDF reader gives them.
CellBdf Parse(const std::string& text) {
  CellBdf font;
  tarvik::BdfRecords read = tarvik::ParseBdfRecords(text, "cell font");
  font.header = std::move(read.Header);
  font.chars = read.Chars;
  for (tarvik::BdfRecord& r : read.Records) {
    EXPECT_TRUE(r.Encoded) << r.Name;
    tarvik::BdfGlyph& g = r.Glyph;
    font.order.push_back(g.Code);
    font.glyphs[g.Code] = Record{g.Advance, g.Width, g.Height, g.XOff, g.YOff, std::move(g.Rows)};
  }
  return font;
}

std::string Hex(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

// The ink of a record as (row from the cell's top, column) pairs.
std::set<std::pair<int, int>> InkOf(const Record& r, int ascent) {
  std::set<std::pair<int, int>> ink;
  for (int row = 0; row < r.h; ++row)
    for (int c = 0; c < r.w; ++c)
      if (r.Ink(c, row)) ink.insert({ascent - (r.y + r.h) + row, r.x + c});
  return ink;
}

// The East Asian Ambiguous characters, from the Unicode data files Debian installs.
const std::set<char32_t>* Ambiguous() {
  static const std::optional<std::set<char32_t>> set = []() -> std::optional<std::set<char32_t>> {
    std::ifstream in("/usr/share/unicode/EastAsianWidth.txt");
    if (!in) return std::nullopt;
    std::set<char32_t> codes;
    for (std::string line; std::getline(in, line);) {
      const size_t semi = line.find(';');
      if (line.empty() || line[0] == '#' || semi == std::string::npos) continue;
      if (line.compare(semi + 1, 1, "A") != 0 || (line.size() > semi + 2 && line[semi + 2] != ' ')) continue;
      const std::string range = line.substr(0, semi);
      const size_t dots = range.find("..");
      const auto first = static_cast<char32_t>(std::stoul(range.substr(0, dots), nullptr, 16));
      const auto last = dots == std::string::npos
                            ? first
                            : static_cast<char32_t>(std::stoul(range.substr(dots + 2), nullptr, 16));
      for (char32_t c = first; c <= last; ++c) codes.insert(c);
    }
    return codes;
  }();
  return set ? &*set : nullptr;
}

// glibc's wcwidth() in a UTF-8 locale, the program's locale left as it was.
int Wcwidth(char32_t code) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const int width = ::wcwidth(static_cast<wchar_t>(code));
  std::setlocale(LC_CTYPE, before.c_str());
  return width;
}

bool Installed(const std::string& family) {
  LogicalFont font;
  font.Name = family;
  return MatchFace(font).ExactFamily;
}

int32_t PixelsAt(int32_t size) { return MulDiv(size, 96, 72); }

struct CellCase {
  const char* name;
  const char* face;
  const char* latinFace;  // null: the face itself, which is fixed pitch
  AmbiguousWidth ambiguous;
  const char* fallback = nullptr;  // a fallback face, if any
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class CellFontTest : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override { dir = testsupport::MakeTempDir("tarvik-cell"); }
  void TearDown() override { fs::remove_all(dir); }

  struct Written {
    CellBdf font;
    fs::path file;
    CellPlan plan;
    CellCounts counts;
    std::optional<Coverage> coverage;  // the font's report
  };

  // One cell font of `size` points, joined as the script joins it.
  Written Write(const CellCase& c, int32_t size, bool bold = false, int threads = 2,
                LineGlyphSource lines = LineGlyphSource::Drawn, std::optional<std::u32string> only = {},
                bool italic = false) {
    testsupport::Engine engine;
    LogicalFont font = testsupport::FontAtPixels(c.face, PixelsAt(size));
    font.Bold = bold;
    font.Italic = italic;
    engine.raster.PrepareSize(font, font, font);
    FontSettings settings = testsupport::TestSettings();
    settings.Family = "Cell";
    settings.Directory = dir.string();
    settings.Bold = bold;
    settings.Italic = italic;
    settings.FixedPitch = c.latinFace == nullptr;
    settings.Ambiguous = c.ambiguous;
    settings.LineGlyphs = lines;
    settings.Characters = std::move(only);
    FontWriter writer(engine.raster, engine.probe, settings);
    if (c.latinFace) writer.SetLatinFace(testsupport::FontAtPixels(c.latinFace, 0));
    if (c.fallback) writer.SetFallbackFaces({testsupport::FontAtPixels(c.fallback, 0)});
    writer.MakeWithoutCanvas(threads);
    writer.WriteUnicodeFont(size, PixelsAt(size));
    const FontFiles& files = writer.Fonts().back();
    Written w;
    w.file = files.Font;
    std::ofstream(w.file, std::ios::binary) << ReadFile(files.Header) << ReadFile(files.Body);
    w.font = Parse(ReadFile(w.file));
    w.plan = writer.LastCellPlan();
    w.counts = writer.LastCellCounts();
    w.coverage = files.UnicodeCoverage;
    return w;
  }
};

constexpr CellCase kCases[] = {
    {"NanumGothicCodingNarrow", "NanumGothicCoding", nullptr, AmbiguousWidth::Narrow},
    {"NanumGothicCodingWide", "NanumGothicCoding", nullptr, AmbiguousWidth::Wide},
    {"GulimWithDejaVuMonoNarrow", "Baekmuk Gulim", "DejaVu Sans Mono", AmbiguousWidth::Narrow},
    {"GulimWithDejaVuMonoWide", "Baekmuk Gulim", "DejaVu Sans Mono", AmbiguousWidth::Wide},
};

class EveryGlyphTest : public CellFontTest, public ::testing::WithParamInterface<CellCase> {};

// At every size: each glyph takes w times its terminal width with its ink inside those
// cells, and the header says so as XLFD and BDF readers expect.
TEST_P(EveryGlyphTest, TakesItsTerminalColumnsWithItsInkInside) {
  const CellCase c = GetParam();
  if (!Installed(c.face) || (c.latinFace && !Installed(c.latinFace))) GTEST_SKIP() << "faces not installed";
  const std::set<char32_t>* ambiguous = Ambiguous();
  if (!ambiguous) GTEST_SKIP() << "no /usr/share/unicode/EastAsianWidth.txt (unicode-data)";
  for (int32_t size = 9; size <= 16; ++size) {
    SCOPED_TRACE("size " + std::to_string(size));
    const Written written = Write(c, size);
    const CellBdf& f = written.font;
    const int w = written.plan.Cell.Width;
    const int ascent = f.header.Ascent, descent = f.header.Descent;
    const int height = ascent + descent;

    EXPECT_EQ(f.header.Spacing, "c");
    EXPECT_EQ(f.header.AverageWidth, 10 * w);
    // SIZE is written of PIXEL_SIZE and the resolutions.
    EXPECT_EQ(f.header.PixelSize, height);
    EXPECT_EQ(f.header.PointSize, 10 * height);
    EXPECT_EQ(f.header.ResolutionX, 72);
    EXPECT_EQ(f.header.ResolutionY, 72);
    EXPECT_EQ(f.chars, static_cast<int>(f.order.size()));
    const std::string addStyle = c.ambiguous == AmbiguousWidth::Wide ? "wide" : "";
    EXPECT_EQ(f.header.AddStyle, addStyle);
    EXPECT_EQ(f.header.Name, "-MS Windows-Cell-medium-r-normal-" + addStyle + "-" + std::to_string(height) +
                                 "-" + std::to_string(10 * height) + "-72-72-c-" + std::to_string(10 * w) +
                                 "-iso10646-1");
    EXPECT_EQ(written.file.filename(),
              "Cell" + std::to_string(size) + (c.ambiguous == AmbiguousWidth::Wide ? "uw.bdf" : "u.bdf"));

    int left = 1 << 20, right = -(1 << 20), bottom = 1 << 20, top = -(1 << 20);
    for (const char32_t code : f.order) {
      const Record& r = f.glyphs.at(code);
      int columns = Wcwidth(code);
      if (columns == 1 && c.ambiguous == AmbiguousWidth::Wide && ambiguous->count(code)) columns = 2;
      ASSERT_GE(columns, 1) << Hex(code);
      ASSERT_EQ(r.dwidth, w * columns) << Hex(code);
      ASSERT_TRUE(r.x >= 0 && r.x + r.w <= r.dwidth && r.y >= -descent && r.y + r.h <= ascent)
          << Hex(code) << " BBX " << r.w << " " << r.h << " " << r.x << " " << r.y;
      ASSERT_EQ(static_cast<int>(r.rows.size()), r.h * ((r.w + 7) / 8)) << Hex(code);
      left = std::min(left, r.x), right = std::max(right, r.x + r.w);
      bottom = std::min(bottom, r.y), top = std::max(top, r.y + r.h);
    }
    EXPECT_EQ(f.header.BoundingBox, (tarvik::BdfBox{right - left, top - bottom, left, bottom}));
    // What a terminal needs whatever the faces: ASCII, Hangul in two columns, every line glyph.
    for (const char32_t code : {U' ', U'A', U'~', U'가', U'힣', U'\u2500', U'\u259F', U'\u2800', U'\u28FF'})
      EXPECT_TRUE(f.glyphs.count(code)) << Hex(code);
    EXPECT_EQ(written.counts.Line, 416);
    EXPECT_EQ(written.counts.Latin + written.counts.Main + written.counts.Line,
              static_cast<int>(f.order.size()));
    if (size == 12) {
      const auto pcf = RunCommand("bdftopcf -o " + (dir / "x.pcf").string() + " " + written.file.string());
      EXPECT_EQ(pcf.status, 0);
      std::string said;  // a code above U+FFFF is the one thing a PCF cannot hold
      for (const std::string& line : Lines(pcf.output))
        if (line.find("has encoding too large") == std::string::npos) said += line + "\n";
      EXPECT_EQ(said, "");
    }
    std::cout << "[ counts   ] " << c.name << " " << size << " pt: cell " << w << "x" << height
              << ", Latin face " << written.counts.Latin << ", main face " << written.counts.Main
              << ", line glyphs " << written.counts.Line << ", left out (no fitting design) "
              << written.counts.NoFittingDesign.size() << ", no terminal width "
              << written.counts.NoWidth.size() << ", cut " << written.counts.Cut << "\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, EveryGlyphTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CellCase>& p) { return p.param.name; });

// The Latin face draws the one-column characters, the main face the Hangul; an ambiguous
// character that the faces have only in a full-width design is left out in the narrow mode
// and takes two columns in the wide one.
TEST_F(CellFontTest, EachCharacterComesFromTheFaceThatHasItInItsColumns) {
  if (!Installed("Baekmuk Gulim") || !Installed("DejaVu Sans Mono") || !Installed("NanumGothicCoding"))
    GTEST_SKIP() << "faces not installed";
  const Written paired = Write(kCases[2], 12);
  const Written mono = Write({"DejaVuMono", "DejaVu Sans Mono", nullptr, AmbiguousWidth::Narrow}, 12);
  const int w = paired.plan.Cell.Width;
  EXPECT_EQ(w, mono.plan.Cell.Width);
  // DejaVu Sans Mono has these in one column: the same ink as in the font of that face alone.
  for (const char32_t code : {U'A', U'é', U'ж', U'→', U'°'}) {
    ASSERT_TRUE(paired.font.glyphs.count(code)) << Hex(code);
    const Record &a = paired.font.glyphs.at(code), &b = mono.font.glyphs.at(code);
    EXPECT_EQ(a.dwidth, w);
    EXPECT_EQ(std::tie(a.w, a.h, a.x, a.y, a.rows), std::tie(b.w, b.h, b.x, b.y, b.rows)) << Hex(code);
  }
  // A syllable fills its two columns, centred.
  const Record& ga = paired.font.glyphs.at(U'가');
  EXPECT_EQ(ga.dwidth, 2 * w);
  EXPECT_LE(std::abs(ga.x - (2 * w - (ga.x + ga.w))), 2);

  const Written narrow = Write(kCases[0], 12), wide = Write(kCases[1], 12);
  EXPECT_FALSE(narrow.font.glyphs.count(U'→'));
  EXPECT_GT(narrow.counts.NoFittingDesign.size(), 0u);
  ASSERT_TRUE(wide.font.glyphs.count(U'→'));
  EXPECT_EQ(wide.font.glyphs.at(U'→').dwidth, 2 * wide.plan.Cell.Width);
}

// The ink of a face's glyph as FreeType draws it, in pixels.
size_t FaceInk(const LogicalFont& face, char32_t code) {
  const GlyphImage& g = Realize(face)->CodeGlyph(code);
  size_t ink = 0;
  for (int r = 0; r < g.Rows; ++r)
    for (int c = 0; c < g.Width; ++c) ink += g.InkAt(r, c) ? 1 : 0;
  return ink;
}

// Every character the faces map is held, or the counts name it as left out (no terminal
// width, or no design whose ink fits its one column); every glyph keeps all the ink FreeType
// draws for it in one of the faces unless it is counted as cut; and no glyph of a face that
// has ink ends without it.
TEST_F(CellFontTest, NothingLeftOutOrCutWithoutAWord) {
  const CellCase withFallback{"GulimWithDejaVuMonoAndDejaVuSans", "Baekmuk Gulim", "DejaVu Sans Mono",
                              AmbiguousWidth::Narrow, "DejaVu Sans"};
  for (const CellCase& c : {kCases[0], kCases[2], withFallback}) {
    if (!Installed(c.face) || (c.latinFace && !Installed(c.latinFace)) ||
        (c.fallback && !Installed(c.fallback)))
      continue;
    for (const int32_t size : {8, 12}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size));
      const Written w = Write(c, size);
      const std::set<char32_t> noWidth(w.counts.NoWidth.begin(), w.counts.NoWidth.end());
      const std::set<char32_t> noFit(w.counts.NoFittingDesign.begin(), w.counts.NoFittingDesign.end());
      std::vector<const LogicalFont*> stack = {&w.plan.Main, &w.plan.Latin};
      for (const LogicalFont& face : w.plan.Fallbacks) stack.push_back(&face);
      std::set<char32_t> mapped;
      for (const LogicalFont* face : stack)
        for (const char32_t code : Realize(*face)->Characters())
          if (!IsExcludedCharacter(code)) mapped.insert(code);
      for (const char32_t code : mapped)
        ASSERT_TRUE(w.font.glyphs.count(code) || noWidth.count(code) || noFit.count(code)) << Hex(code);
      for (const char32_t code : noFit) {
        // Its ink is wider than the column in every face that has it.
        for (const LogicalFont* face : stack) {
          const std::shared_ptr<RealizedFont> f = Realize(*face);
          if (!f->HasCharacter(code)) continue;
          const GlyphImage& g = f->CodeGlyph(code);
          int left = g.Width, right = -1;
          for (int r = 0; r < g.Rows; ++r)
            for (int col = 0; col < g.Width; ++col)
              if (g.InkAt(r, col)) left = std::min(left, col), right = std::max(right, col);
          EXPECT_GT(right - left + 1, w.plan.Cell.Width) << Hex(code);
        }
      }
      int lessInk = 0;
      for (const char32_t code : w.font.order) {
        if (IsLineGlyph(code)) continue;
        const size_t kept = InkOf(w.font.glyphs.at(code), w.plan.Cell.Ascent).size();
        bool whole = false;
        size_t most = 0;
        for (const LogicalFont* face : stack) {
          const size_t ink = Realize(*face)->HasCharacter(code) ? FaceInk(*face, code) : 0;
          whole = whole || ink == kept;
          most = std::max(most, ink);
        }
        if (!whole) ++lessInk;
        if (most > 0) {
          EXPECT_GT(kept, 0u) << Hex(code);
        }
      }
      EXPECT_LE(lessInk, w.counts.Cut);
      if (c.fallback) {
        // The fallback face gives what the other two have no fitting design for.
        ASSERT_EQ(w.counts.Fallback.size(), 1u);
        EXPECT_GT(w.counts.Fallback[0], 0);
        for (const char32_t code : {U'\u2014', U'\u2022', U'\u20A9', U'\u2460'})
          EXPECT_TRUE(w.font.glyphs.count(code)) << Hex(code);
      }
      std::cout << "[ counts   ] " << c.name << " " << size << " pt: held " << w.font.order.size()
                << ", no fitting design " << noFit.size() << ", no width " << noWidth.size() << ", cut "
                << w.counts.Cut << "\n";
    }
  }
}

// A family's own bold or italic file may map fewer characters than its regular one (DejaVu
// Sans Mono Bold lacks the mathematical monospace letters): those are drawn from the regular
// file in the synthesized style, each its own letter, never the styled file's missing-glyph
// box, and counted; the regular font synthesizes nothing.
TEST_F(CellFontTest, CharactersAStyledFileLacksAreSynthesizedFromTheRegularFile) {
  if (!Installed("NanumGothicCoding") || !Installed("DejaVu Sans Mono"))
    GTEST_SKIP() << "faces not installed";
  const CellCase c{"NanumCodingWithDejaVuMono", "NanumGothicCoding", "DejaVu Sans Mono",
                   AmbiguousWidth::Narrow};
  struct Style {
    const char* name;
    bool bold, italic;
  };
  bool anyGap = false;
  for (const Style style : {Style{"regular", false, false}, Style{"bold", true, false},
                            Style{"italic", false, true}, Style{"bold italic", true, true}}) {
    SCOPED_TRACE(style.name);
    const Written w = Write(c, 12, style.bold, 2, LineGlyphSource::Drawn, {}, style.italic);
    LogicalFont regular = w.plan.Latin;
    regular.Bold = regular.Italic = false;
    const std::shared_ptr<RealizedFont> styled = Realize(w.plan.Latin);
    const std::shared_ptr<RealizedFont> mainFace = Realize(w.plan.Main);
    // What the Latin face's regular file maps and its styled file does not, and only it draws.
    std::vector<char32_t> gap;
    for (const char32_t code : Realize(regular)->Characters())
      if (!styled->HasCharacter(code) && !mainFace->HasCharacter(code) && w.font.glyphs.count(code))
        gap.push_back(code);
    // (Also those the main face has, where the Latin face's regular design is the one chosen.)
    EXPECT_GE(w.counts.Synthesized, static_cast<int32_t>(gap.size()));
    ASSERT_TRUE(w.coverage);
    EXPECT_EQ(w.coverage->Synthesized, w.counts.Synthesized);
    const std::string said = CoverageLines("x.bdf", *w.coverage).front();
    if (!style.bold && !style.italic) {
      EXPECT_EQ(w.counts.Synthesized, 0);
      EXPECT_EQ(said.find("synthesized"), std::string::npos) << said;
    } else if (!gap.empty()) {
      EXPECT_NE(said.find("; " + CountText(w.counts.Synthesized) + " not in the styled face, synthesized"),
                std::string::npos)
          << said;
    }
    if (gap.empty()) continue;
    anyGap = true;
    // The missing-glyph box is one shape for every character: the drawn letters, digits and
    // symbols are nearly all different.
    std::set<std::vector<uint8_t>> shapes;
    for (const char32_t code : gap) {
      const Record& r = w.font.glyphs.at(code);
      const size_t ink = InkOf(r, w.plan.Cell.Ascent).size();
      EXPECT_GT(ink, 0u) << Hex(code);
      std::vector<uint8_t> shape = r.rows;
      shape.insert(shape.end(), {static_cast<uint8_t>(r.w), static_cast<uint8_t>(r.h),
                                 static_cast<uint8_t>(r.x), static_cast<uint8_t>(r.y)});
      shapes.insert(shape);
    }
    EXPECT_GT(shapes.size(), gap.size() * 3 / 4);
    std::cout << "[ counts   ] " << style.name << ": " << gap.size()
              << " synthesized from the regular file\n";
  }
  if (!anyGap) GTEST_SKIP() << "the styled files of DejaVu Sans Mono map what the regular one does";
}

// The Powerline separators, from a fallback face that maps them, are drawn from the cell at
// every size: one column each, the base of each solid triangle the cell's whole height (a
// thin one's sides start at its top and bottom rows), its point at the middle rows of the far
// edge.
bool ByColumn(const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.second < b.second; }

// Every glyph is its face's ink moved whole into its cells, and cut only at their edges: the
// face's bitmap read a byte at a time at any shift, and the cut glyphs of synthetic bold
// (whose extra column leaves the cell) in a bitmap of their own.
TEST_F(CellFontTest, EachGlyphIsTheFacesInkMovedAndCutOnlyAtTheCellEdges) {
  const struct {
    CellCase c;
    int32_t size;
  } cases[] = {{kCases[0], 9}, {kCases[2], 12}};
  for (const auto& [c, size] : cases) {
    if (!Installed(c.face) || (c.latinFace && !Installed(c.latinFace))) continue;
    SCOPED_TRACE(std::string(c.name) + " bold " + std::to_string(size));
    const Written w = Write(c, size, /*bold=*/true);
    ASSERT_GT(w.counts.Cut, 0);  // the cut path is taken
    // The faces, and each face's regular file in the run's style, which draws what the
    // face's styled file lacks.
    std::vector<LogicalFont> faces = {w.plan.Main, w.plan.Latin};
    for (const LogicalFont& face : {w.plan.Main, w.plan.Latin}) {
      LogicalFont upright = face;
      upright.Bold = false;
      const FaceMatch& regular = Realize(upright)->Face();
      LogicalFont synthesized = face;
      synthesized.Name = regular.File + (regular.Index > 0 ? ":" + std::to_string(regular.Index) : "");
      faces.push_back(synthesized);
    }
    std::vector<const LogicalFont*> stack;
    for (const LogicalFont& face : faces) stack.push_back(&face);
    int cut = 0;
    for (const char32_t code : w.font.order) {
      if (IsLineGlyph(code)) continue;
      const Record& r = w.font.glyphs.at(code);
      const std::set<std::pair<int, int>> kept = InkOf(r, w.plan.Cell.Ascent);
      const int span = r.dwidth, height = w.plan.Cell.Height;
      // The face's ink moved by (dy, dx) and cut to the cells.
      const auto moved = [&](const GlyphImage& g, int dy, int dx, bool cutToCells) {
        std::set<std::pair<int, int>> ink;
        for (int row = 0; row < g.Rows; ++row)
          for (int col = 0; col < g.Width; ++col)
            if (g.InkAt(row, col) &&
                (!cutToCells || (row + dy >= 0 && row + dy < height && col + dx >= 0 && col + dx < span)))
              ink.insert({row + dy, col + dx});
        return ink;
      };
      if (std::none_of(stack.begin(), stack.end(),
                       [&](const LogicalFont* face) { return Realize(*face)->HasCharacter(code); }))
        continue;
      bool found = false, whole = false;
      for (const LogicalFont* face : stack) {
        const std::shared_ptr<RealizedFont> f = Realize(*face);
        if (!f->HasCharacter(code)) continue;
        const GlyphImage& g = f->CodeGlyph(code);
        const std::set<std::pair<int, int>> all = moved(g, 0, 0, false);
        bool match = false;
        if (all.empty() || kept.empty()) {
          match = all.empty() && kept.empty();
        } else {
          // Where the ink's corners went when it was not cut; every shift otherwise.
          const int dy = kept.begin()->first - all.begin()->first;
          const int dx = std::min_element(kept.begin(), kept.end(), ByColumn)->second -
                         std::min_element(all.begin(), all.end(), ByColumn)->second;
          match = moved(g, dy, dx, true) == kept;
          for (int y = -g.Rows; y <= height && !match; ++y)
            for (int x = -g.Width; x <= span && !match; ++x) match = moved(g, y, x, true) == kept;
        }
        // A glyph may match one face cut and another whole: it is cut only if none has it whole.
        found = found || match;
        whole = whole || (match && kept.size() == all.size());
        if (whole) break;
      }
      EXPECT_TRUE(found) << Hex(code);
      if (found && !whole) ++cut;
    }
    EXPECT_EQ(cut, w.counts.Cut);
  }
}

TEST_F(CellFontTest, PowerlineSeparatorsAreDrawnToTheCell) {
  if (!Installed("NanumGothicCoding") || !Installed("PowerlineSymbols"))
    GTEST_SKIP() << "NanumGothicCoding or PowerlineSymbols (fonts-powerline) is not installed";
  const CellCase c{"NanumWithPowerline", "NanumGothicCoding", nullptr, AmbiguousWidth::Narrow,
                   "PowerlineSymbols"};
  for (const int32_t size : {8, 12, 23, 40, 72}) {
    SCOPED_TRACE(size);
    const Written w = Write(c, size, false, 2, LineGlyphSource::Drawn, U"\uE0A0\uE0B0\uE0B1\uE0B2\uE0B3");
    const int width = w.plan.Cell.Width, height = w.plan.Cell.Height, ascent = w.plan.Cell.Ascent;
    EXPECT_TRUE(w.font.glyphs.count(0xE0A0));  // a symbol of the face itself
    for (const char32_t code : {U'\uE0B0', U'\uE0B1', U'\uE0B2', U'\uE0B3'}) {
      ASSERT_TRUE(w.font.glyphs.count(code)) << Hex(code);
      const Record& r = w.font.glyphs.at(code);
      EXPECT_EQ(r.dwidth, width) << Hex(code);
      const std::set<std::pair<int, int>> ink = InkOf(r, ascent);
      const int base = code <= U'\uE0B1' ? 0 : width - 1, point = width - 1 - base;
      const bool solid = code == U'\uE0B0' || code == U'\uE0B2';
      for (int row = 0; row < height; ++row)
        if (solid || row == 0 || row == height - 1) {
          EXPECT_TRUE(ink.count({row, base})) << Hex(code) << " row " << row;
        }
      EXPECT_TRUE(ink.count({height / 2, point}) || ink.count({(height - 1) / 2, point})) << Hex(code);
      if (solid) {
        // Solid: every row filled from the base without a gap.
        for (int row = 0; row < height; ++row)
          for (int col = std::min(base, point); col <= std::max(base, point); ++col) {
            const bool inside = ink.count({row, col}) != 0;
            const int fromBase = std::abs(col - base);
            if (!inside) {
              for (int further = fromBase; further < width; ++further)
                EXPECT_FALSE(ink.count({row, base == 0 ? further : width - 1 - further})) << Hex(code);
              break;
            }
          }
      }
    }
  }
}

// A one-column character that the face draws only full width, its ink narrow enough, is
// centred in its column (NanumGothicCoding's narrow font took none of these before).
TEST_F(CellFontTest, AFullWidthDesignWhoseInkFitsIsCentredInItsColumn) {
  if (!Installed("NanumGothicCoding")) GTEST_SKIP() << "NanumGothicCoding is not installed";
  const Written w = Write(kCases[0], 12);
  const int width = w.plan.Cell.Width;
  int held = 0;
  for (const char32_t code : {U'°', U'±', U'×', U'‘', U'’', U'“', U'”', U'·'}) {
    if (!w.font.glyphs.count(code)) continue;
    ++held;
    const Record& r = w.font.glyphs.at(code);
    EXPECT_EQ(r.dwidth, width) << Hex(code);
    EXPECT_TRUE(r.x >= 0 && r.x + r.w <= width) << Hex(code);
  }
  EXPECT_GE(held, 4);
}

// Drawn line glyphs are the cell's drawing over their columns (two for box drawing in the
// wide mode); with the faces' glyphs, only those the faces have.
TEST_F(CellFontTest, LineGlyphsAreDrawnFromTheCellOrTakenFromTheFaces) {
  if (!Installed("NanumGothicCoding")) GTEST_SKIP() << "NanumGothicCoding is not installed";
  for (const CellCase& c : {kCases[0], kCases[1]}) {
    const Written drawn = Write(c, 12);
    const int ascent = drawn.plan.Cell.Ascent;
    for (const char32_t code : {U'\u2500', U'\u253C', U'\u2588', U'\u2591', U'\u28FF'}) {
      const Record& r = drawn.font.glyphs.at(code);
      const int columns = r.dwidth / drawn.plan.Cell.Width;
      if (c.ambiguous == AmbiguousWidth::Wide && code <= U'\u253C') {  // box drawing is ambiguous
        EXPECT_EQ(columns, 2) << Hex(code);
      }
      const CellBitmap expected = DrawLineGlyph(code, drawn.plan.Cell, columns);
      std::set<std::pair<int, int>> ink;
      for (int row = 0; row < expected.Height; ++row)
        for (int col = 0; col < expected.Width; ++col)
          if (expected.At(row, col)) ink.insert({row, col});
      EXPECT_EQ(InkOf(r, ascent), ink) << Hex(code);
    }
  }
  const Written face = Write(kCases[0], 12, false, 2, LineGlyphSource::Face);
  EXPECT_EQ(face.counts.Line, 0);
  EXPECT_LT(face.font.glyphs.count(U'\u2800'), 1u);  // the face has no Braille
  // The face's own line glyphs, which it draws only full width, narrowed into one column
  // with every stroke: the light horizontal still runs from edge to edge.
  const std::shared_ptr<RealizedFont> nanum = Realize(face.plan.Main);
  int held = 0;
  for (char32_t code = 0x2500; code <= 0x259F; ++code) {
    if (!nanum->HasCharacter(code)) continue;
    ASSERT_TRUE(face.font.glyphs.count(code)) << Hex(code);
    const Record& r = face.font.glyphs.at(code);
    EXPECT_EQ(r.dwidth, face.plan.Cell.Width) << Hex(code);
    EXPECT_TRUE(r.x >= 0 && r.x + r.w <= r.dwidth) << Hex(code);
    ++held;
  }
  EXPECT_GT(held, 40);
  EXPECT_GT(face.counts.Narrowed, 0);
  const Record& light = face.font.glyphs.at(U'\u2500');
  EXPECT_EQ(light.x, 0);
  EXPECT_EQ(light.w, face.plan.Cell.Width);
}

// The font is the same on one thread as on several, and a character limit takes any
// character the faces have, leaving out what takes no column.
TEST_F(CellFontTest, ThreadsAndCharacterLimit) {
  if (!Installed("Baekmuk Gulim") || !Installed("DejaVu Sans Mono")) GTEST_SKIP() << "faces not installed";
  const std::string one = ReadFile(Write(kCases[3], 11, false, 1).file);
  EXPECT_EQ(ReadFile(Write(kCases[3], 11, false, 3).file), one);
  const Written few = Write(kCases[2], 11, false, 2, LineGlyphSource::Drawn, U"Aő가\u0301\u2502\U0001F600");
  // The combining acute takes no column; neither face has the emoji.
  EXPECT_EQ(few.font.order, (std::vector<char32_t>{U' ', U'A', U'ő', U'\u2502', U'가'}));
}

// grub-mkfont takes every size of the cell fonts (it refuses a font whose ascent and descent
// do not add up to its pixel size).
TEST_F(CellFontTest, GrubMkfontConvertsEverySize) {
  if (RunCommand("command -v grub-mkfont").status != 0) GTEST_SKIP() << "grub-mkfont is not installed";
  for (const CellCase& c : {kCases[0], kCases[3]}) {
    if (!Installed(c.face) || (c.latinFace && !Installed(c.latinFace))) continue;
    for (int32_t size = 9; size <= 16; ++size) {
      const Written written = Write(c, size);
      const fs::path pf2 = dir / "font.pf2";
      const auto result = RunCommand("grub-mkfont -o " + pf2.string() + " " + written.file.string());
      EXPECT_EQ(result.status, 0) << c.name << " " << size << ": " << result.output;
      EXPECT_GT(fs::exists(pf2) ? fs::file_size(pf2) : 0, 0u) << c.name << " " << size;
      fs::remove(pf2);
    }
  }
}

}  // namespace
