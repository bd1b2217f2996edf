// The line glyphs over the cells of the two test pairings, every size from 8 to 72 points at
// 96 dpi and both column counts: arms reach the edges their Unicode names give,
// lines lie on the rows and columns every glyph shares, blocks tile, shades and Braille keep
// their pitch from cell to cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bdf/CellFont.h"
#include "core/MulDiv.h"
#include "raster/LineGlyphs.h"

using namespace tarvik;

namespace {

struct Case {
  std::string Face;
  int Points = 0;
  int Columns = 1;
  CellGeometry Cell;
  std::string Label() const {
    return Face + " " + std::to_string(Points) + " pt, " + std::to_string(Columns) + " column(s), cell " +
           std::to_string(Cell.Width) + "x" + std::to_string(Cell.Height) + " light " +
           std::to_string(Cell.LightLine);
  }
};

// Cells estimated from the faces' metrics at 96 dpi: NanumGothicCoding alone (advance 0.5 em,
// line 1.15 em, the stem of its "│" 0.029 em) and Baekmuk Gulim with DejaVu Sans Mono as the
// Latin face (advance 0.602 em, ascent 0.928 em, Gulim's descent 0.265 em, stem 0.078 em).
void AddEstimatedCells(int points, double px, int columns, std::vector<Case>& cases) {
  Case nanum{"estimated NanumGothicCoding", points, columns, {}};
  nanum.Cell = {static_cast<int32_t>(std::lround(0.5 * px)), static_cast<int32_t>(std::lround(1.15 * px)),
                static_cast<int32_t>(std::lround(0.92 * px)),
                std::max<int32_t>(1, static_cast<int32_t>(std::lround(0.029 * px)))};
  cases.push_back(nanum);
  Case gulim{"estimated Baekmuk Gulim + DejaVu Sans Mono", points, columns, {}};
  const auto ascent = static_cast<int32_t>(std::ceil(0.928 * px));
  gulim.Cell = {static_cast<int32_t>(std::lround(0.602 * px)),
                ascent + static_cast<int32_t>(std::ceil(0.265 * px)), ascent,
                std::max<int32_t>(1, static_cast<int32_t>(std::lround(0.078 * px)))};
  cases.push_back(gulim);
}

// The two pairings' cells as the cell-font engine measures them, and the estimates, at every
// size from 8 to 72 points at 96 dpi, in one column and two.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = [] {
    std::vector<Case> all;
    const std::vector<std::pair<std::string, std::string>> pairings = {
        {"NanumGothicCoding", "NanumGothicCoding"}, {"Baekmuk Gulim", "DejaVu Sans Mono"}};
    for (int points = 8; points <= 72; ++points) {
      const int32_t px = MulDiv(points, 96, 72);
      for (const auto& [main, latin] : pairings) {
        const CellPlan plan = PlanCell(testsupport::FontAtPixels(main, px),
                                       testsupport::FontAtPixels(latin, px), FontSettings{});
        for (int columns : {1, 2}) all.push_back({main + " + " + latin, points, columns, plan.Cell});
      }
      for (int columns : {1, 2}) AddEstimatedCells(points, px, columns, all);
    }
    return all;
  }();
  return cases;
}

std::string Hex(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

CellBitmap Draw(char32_t code, const Case& c) { return DrawLineGlyph(code, c.Cell, c.Columns); }

// The positions along one edge that hold ink.
enum Edge { Top, Right, Bottom, Left };
std::vector<int32_t> InkOnEdge(const CellBitmap& b, Edge edge) {
  std::vector<int32_t> ink;
  const bool rowEdge = edge == Top || edge == Bottom;
  const int32_t length = rowEdge ? b.Width : b.Height;
  for (int32_t i = 0; i < length; ++i) {
    const bool on = edge == Top      ? b.At(0, i)
                    : edge == Bottom ? b.At(b.Height - 1, i)
                    : edge == Left   ? b.At(i, 0)
                                     : b.At(i, b.Width - 1);
    if (on) ink.push_back(i);
  }
  return ink;
}

// Runs of consecutive positions: {start, length}.
std::vector<std::pair<int32_t, int32_t>> Runs(const std::vector<int32_t>& positions) {
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (int32_t p : positions) {
    if (!runs.empty() && runs.back().first + runs.back().second == p)
      ++runs.back().second;
    else
      runs.push_back({p, 1});
  }
  return runs;
}

// 8-connected components of the ink, each as its list of pixels (row, column).
std::vector<std::vector<std::pair<int32_t, int32_t>>> Components(const CellBitmap& b) {
  std::vector<int> seen(b.Ink.size(), 0);
  std::vector<std::vector<std::pair<int32_t, int32_t>>> components;
  for (int32_t row = 0; row < b.Height; ++row)
    for (int32_t column = 0; column < b.Width; ++column) {
      if (!b.At(row, column) || seen[row * b.Width + column]) continue;
      components.emplace_back();
      std::vector<std::pair<int32_t, int32_t>> stack{{row, column}};
      seen[row * b.Width + column] = 1;
      while (!stack.empty()) {
        auto [r, c] = stack.back();
        stack.pop_back();
        components.back().push_back({r, c});
        for (int32_t dr = -1; dr <= 1; ++dr)
          for (int32_t dc = -1; dc <= 1; ++dc) {
            const int32_t nr = r + dr, nc = c + dc;
            if (nr < 0 || nc < 0 || nr >= b.Height || nc >= b.Width) continue;
            if (!b.At(nr, nc) || seen[nr * b.Width + nc]) continue;
            seen[nr * b.Width + nc] = 1;
            stack.push_back({nr, nc});
          }
      }
    }
  return components;
}

size_t InkCount(const CellBitmap& b) {
  return static_cast<size_t>(std::count(b.Ink.begin(), b.Ink.end(), 1));
}

// The arms a box character's Unicode name gives it, per edge: 'l', 'h', 'd' or '.'.
// "LIGHT DOWN AND RIGHT" (a style before the directions holds for those that follow),
// "DOWN LIGHT AND RIGHT HEAVY" (a style after directions is theirs), SINGLE as light.
std::string ArmsFromName(const std::string& name) {
  std::istringstream words(name);
  std::string arms = "....";  // top, right, bottom, left
  std::vector<int> pending;
  char prefix = 0;
  auto assign = [&](int edge, char style) { arms[edge] = style; };
  for (std::string word; words >> word;) {
    char style = word == "LIGHT" || word == "SINGLE" ? 'l'
                 : word == "HEAVY"                   ? 'h'
                 : word == "DOUBLE"                  ? 'd'
                                                     : 0;
    std::vector<int> edges;
    if (word == "UP") edges = {Top};
    if (word == "DOWN") edges = {Bottom};
    if (word == "LEFT") edges = {Left};
    if (word == "RIGHT") edges = {Right};
    if (word == "HORIZONTAL") edges = {Left, Right};
    if (word == "VERTICAL") edges = {Top, Bottom};
    if (style) {
      if (pending.empty()) {
        prefix = style;
      } else {
        for (int edge : pending) assign(edge, style);
        pending.clear();
      }
    }
    for (int edge : edges) {
      if (prefix)
        assign(edge, prefix);
      else
        pending.push_back(edge);
    }
  }
  return arms;
}

// The 113 solid and arc box characters with their Unicode names (the dashes and diagonals
// name no edges).
std::map<char32_t, std::string> NamedArms() {
  std::ifstream in(TARVIK_BOX_NAMES);
  std::map<char32_t, std::string> arms;
  for (std::string line; std::getline(in, line);)
    if (!line.empty())
      arms[static_cast<char32_t>(std::stoul(line.substr(0, 4), nullptr, 16))] = ArmsFromName(line);
  return arms;
}

TEST(LineGlyphs, TheNameParserReadsEachForm) {
  EXPECT_EQ(ArmsFromName("BOX DRAWINGS LIGHT DOWN AND RIGHT"), ".ll.");
  EXPECT_EQ(ArmsFromName("BOX DRAWINGS UP HEAVY AND LEFT DOWN LIGHT"), "h.ll");
  EXPECT_EQ(ArmsFromName("BOX DRAWINGS LIGHT LEFT AND HEAVY RIGHT"), ".h.l");
  EXPECT_EQ(ArmsFromName("BOX DRAWINGS DOWN SINGLE AND HORIZONTAL DOUBLE"), ".dld");
  EXPECT_EQ(NamedArms().size(), 113u);
}

TEST(LineGlyphs, AllFourHundredSixteenAreDrawnInsideTheirCells) {
  int codes = 0;
  for (char32_t code = 0x2400; code < 0x2A00; ++code) codes += IsLineGlyph(code) ? 1 : 0;
  EXPECT_EQ(codes, 416);
  for (const Case& c : Cases()) {
    for (char32_t code = 0x2500; code <= 0x28FF; ++code) {
      if (!IsLineGlyph(code)) continue;
      const CellBitmap b = Draw(code, c);
      ASSERT_EQ(b.Width, c.Cell.Width * c.Columns) << c.Label();
      ASSERT_EQ(b.Height, c.Cell.Height) << c.Label();
      ASSERT_EQ(b.Ink.size(), static_cast<size_t>(b.Width * b.Height));
      // U+2800 is the blank Braille pattern.
      EXPECT_EQ(InkCount(b) == 0, code == 0x2800) << Hex(code) << " " << c.Label();
    }
  }
}

// In the cell fonts of both pairings, narrow and wide: all 416 are drawn from the cell (none
// left out, none taken from a face), each its columns wide, its ink inside them.
TEST(LineGlyphs, CellFontsHoldAllFourHundredSixteen) {
  std::u32string lineGlyphs;
  for (char32_t code = 0x2500; code <= 0x28FF; ++code)
    if (IsLineGlyph(code)) lineGlyphs.push_back(code);
  const std::vector<std::pair<std::string, std::string>> pairings = {
      {"NanumGothicCoding", "NanumGothicCoding"}, {"Baekmuk Gulim", "DejaVu Sans Mono"}};
  for (const auto& [main, latin] : pairings)
    for (int points : {8, 12, 72})
      for (AmbiguousWidth mode : {AmbiguousWidth::Narrow, AmbiguousWidth::Wide}) {
        FontSettings settings;
        settings.Ambiguous = mode;
        const int32_t px = MulDiv(points, 96, 72);
        const CellPlan plan =
            PlanCell(testsupport::FontAtPixels(main, px), testsupport::FontAtPixels(latin, px), settings);
        CellCounts counts;
        const std::vector<CellChar> chars = CellRepertoire(plan, lineGlyphs, &counts);
        const std::string where = main + " " + std::to_string(points) + " pt";
        EXPECT_EQ(counts.Line, 416) << where;
        for (const CellChar& c : chars) {
          if (c.Code == U' ') continue;
          EXPECT_EQ(c.Source, CellSource::Line) << Hex(c.Code) << " " << where;
          const BdfGlyph glyph = MakeCellGlyph(plan, c).Bdf;
          EXPECT_EQ(glyph.Advance, c.Columns * plan.Cell.Width) << Hex(c.Code) << " " << where;
          if (glyph.Width == 0) continue;  // the blank Braille pattern
          EXPECT_GE(glyph.XOff, 0) << Hex(c.Code) << " " << where;
          EXPECT_LE(glyph.XOff + glyph.Width, glyph.Advance) << Hex(c.Code) << " " << where;
          EXPECT_GE(glyph.YOff, -plan.Descent()) << Hex(c.Code) << " " << where;
          EXPECT_LE(glyph.YOff + glyph.Height, plan.Cell.Ascent) << Hex(c.Code) << " " << where;
        }
      }
}

// The rows (or columns) a line of each style crosses an edge at, read from ─ ━ ═ (rows at
// the left edge) and │ ┃ ║ (columns at the top edge).
struct Bands {
  std::map<char, std::vector<int32_t>> Rows, Columns;
};
Bands ReferenceBands(const Case& c) {
  Bands bands;
  bands.Rows = {{'.', {}},
                {'l', InkOnEdge(Draw(0x2500, c), Left)},
                {'h', InkOnEdge(Draw(0x2501, c), Left)},
                {'d', InkOnEdge(Draw(0x2550, c), Left)}};
  bands.Columns = {{'.', {}},
                   {'l', InkOnEdge(Draw(0x2502, c), Top)},
                   {'h', InkOnEdge(Draw(0x2503, c), Top)},
                   {'d', InkOnEdge(Draw(0x2551, c), Top)}};
  return bands;
}

TEST(LineGlyphs, EveryArmReachesExactlyTheEdgesItsNameGives) {
  const auto named = NamedArms();
  for (const Case& c : Cases()) {
    const Bands bands = ReferenceBands(c);
    for (const auto& [code, arms] : named) {
      const CellBitmap b = Draw(code, c);
      const std::string where = Hex(code) + " arms " + arms + ", " + c.Label();
      EXPECT_EQ(InkOnEdge(b, Top), bands.Columns.at(arms[Top])) << where << " top";
      EXPECT_EQ(InkOnEdge(b, Bottom), bands.Columns.at(arms[Bottom])) << where << " bottom";
      EXPECT_EQ(InkOnEdge(b, Left), bands.Rows.at(arms[Left])) << where << " left";
      EXPECT_EQ(InkOnEdge(b, Right), bands.Rows.at(arms[Right])) << where << " right";
    }
  }
}

// The light lines are centred, the same in both column counts (a wide ─ meets a narrow one),
// the heavy lines thicker from 10 points, a double line two light lines with a gap.
TEST(LineGlyphs, LightHeavyAndDoubleLinesShareTheirPlaces) {
  std::map<std::string, std::vector<int32_t>> narrowRows;
  for (const Case& c : Cases()) {
    const Bands bands = ReferenceBands(c);
    for (const auto* set : {&bands.Rows, &bands.Columns}) {
      const int32_t extent = set == &bands.Rows ? c.Cell.Height : c.Cell.Width * c.Columns;
      const auto light = Runs(set->at('l'));
      const auto heavy = Runs(set->at('h'));
      const auto twin = Runs(set->at('d'));
      ASSERT_EQ(light.size(), 1u) << c.Label();
      ASSERT_EQ(heavy.size(), 1u) << c.Label();
      ASSERT_EQ(twin.size(), 2u) << c.Label();
      const int32_t before = light[0].first, after = extent - light[0].first - light[0].second;
      EXPECT_LE(std::abs(before - after), 1) << c.Label();
      if (c.Points >= 10) {
        EXPECT_GT(heavy[0].second, light[0].second) << c.Label();
      }
      EXPECT_EQ(twin[0].second, light[0].second) << c.Label();
      EXPECT_EQ(twin[1].second, light[0].second) << c.Label();
      EXPECT_GT(twin[1].first, twin[0].first + twin[0].second) << c.Label();
      // The heavy line covers the light one, so that mixed junctions meet square.
      EXPECT_LE(heavy[0].first, light[0].first) << c.Label();
      EXPECT_GE(heavy[0].first + heavy[0].second, light[0].first + light[0].second) << c.Label();
    }
    const std::string key = c.Face + std::to_string(c.Points);
    if (c.Columns == 1)
      narrowRows[key] = bands.Rows.at('l');
    else
      EXPECT_EQ(bands.Rows.at('l'), narrowRows.at(key)) << c.Label();
  }
}

// Junctions join as named: the pieces a glyph falls into show where double lines turn, cross
// or stop.
TEST(LineGlyphs, JunctionsJoinAsNamed) {
  const std::vector<std::pair<char32_t, size_t>> pieces = {
      {U'┼', 1}, {U'╋', 1}, {U'┿', 1}, {U'╂', 1}, {U'┍', 1}, {U'┎', 1}, {U'╽', 1}, {U'╼', 1},
      {U'═', 2}, {U'║', 2}, {U'╔', 2}, {U'╝', 2}, {U'╬', 4}, {U'╦', 3}, {U'╠', 3}, {U'╩', 3},
      {U'╪', 1}, {U'╫', 1}, {U'╒', 1}, {U'╓', 1}, {U'╤', 2}, {U'╟', 2}, {U'╥', 1}, {U'╨', 1},
      {U'╭', 1}, {U'╮', 1}, {U'╯', 1}, {U'╰', 1}, {U'╱', 1}, {U'╲', 1}, {U'╳', 1}};
  for (const Case& c : Cases())
    for (auto [code, count] : pieces)
      EXPECT_EQ(Components(Draw(code, c)).size(), count) << Hex(code) << " " << c.Label();
}

TEST(LineGlyphs, DiagonalsRunCornerToCorner) {
  for (const Case& c : Cases()) {
    const CellBitmap rising = Draw(U'╱', c), falling = Draw(U'╲', c);
    const int32_t w = rising.Width - 1, h = rising.Height - 1;
    EXPECT_TRUE(rising.At(0, w) && rising.At(h, 0)) << c.Label();
    EXPECT_TRUE(falling.At(0, 0) && falling.At(h, w)) << c.Label();
    EXPECT_FALSE(rising.At(0, 0) || rising.At(h, w)) << c.Label();
  }
}

// Dashes: the named number along the line's own rows or columns, and the same spacing across
// the joint of two cells as inside one (within the pixel a division leaves over). A cell too
// small for a dash and a gap of a pixel each gets a dotted line.
TEST(LineGlyphs, DashesHaveTheNamedCountAndTile) {
  struct Dash {
    char32_t Code;
    char Style;
    bool Horizontal;
    size_t Count;
  };
  const std::vector<Dash> dashes = {{U'┄', 'l', true, 3},  {U'┅', 'h', true, 3},  {U'┆', 'l', false, 3},
                                    {U'┇', 'h', false, 3}, {U'┈', 'l', true, 4},  {U'┉', 'h', true, 4},
                                    {U'┊', 'l', false, 4}, {U'┋', 'h', false, 4}, {U'╌', 'l', true, 2},
                                    {U'╍', 'h', true, 2},  {U'╎', 'l', false, 2}, {U'╏', 'h', false, 2}};
  for (const Case& c : Cases()) {
    const Bands bands = ReferenceBands(c);
    for (const Dash& d : dashes) {
      const CellBitmap b = Draw(d.Code, c);
      const auto& band = (d.Horizontal ? bands.Rows : bands.Columns).at(d.Style);
      const int32_t length = d.Horizontal ? b.Width : b.Height;
      // Along the band's first line, over two glyphs side by side (or one above the other).
      std::vector<int32_t> along;
      for (int32_t i = 0; i < 2 * length; ++i) {
        const int32_t p = i % length;
        if (d.Horizontal ? b.At(band[0], p) : b.At(p, band[0])) along.push_back(i);
      }
      const auto runs = Runs(along);
      const std::string where = Hex(d.Code) + " " + c.Label();
      // Fewer pixels than a dash and a gap each: a dotted line.
      if (length >= 2 * static_cast<int32_t>(d.Count)) {
        ASSERT_EQ(runs.size(), 2 * d.Count) << where;
      }
      int32_t widest = 0, narrowest = length;
      for (size_t i = 0; i + 1 < runs.size(); ++i) {
        const int32_t gap = runs[i + 1].first - runs[i].first - runs[i].second;
        widest = std::max(widest, gap), narrowest = std::min(narrowest, gap);
      }
      EXPECT_GE(narrowest, 1) << where;
      EXPECT_LE(widest - narrowest, 1) << where;
      // Nothing off the line's band.
      for (int32_t row = 0; row < b.Height; ++row)
        for (int32_t column = 0; column < b.Width; ++column)
          if (b.At(row, column)) {
            EXPECT_TRUE(std::count(band.begin(), band.end(), d.Horizontal ? row : column)) << where;
          }
    }
  }
}

// Complementary blocks cover the cell once: no pixel missing, none twice.
TEST(LineGlyphs, ComplementaryBlocksTileTheCell) {
  const std::vector<std::vector<char32_t>> tilings = {
      {U'▀', U'▄'}, {U'▌', U'▐'}, {U'▔', U'▇'}, {U'▉', U'▕'}, {U'▘', U'▝', U'▖', U'▗'},
      {U'▖', U'▜'}, {U'▗', U'▛'}, {U'▘', U'▟'}, {U'▝', U'▙'}, {U'▚', U'▞'},
      {U'█'}};
  for (const Case& c : Cases())
    for (const auto& pieces : tilings) {
      std::vector<int> cover(static_cast<size_t>(c.Cell.Width * c.Columns * c.Cell.Height), 0);
      for (char32_t code : pieces) {
        const CellBitmap b = Draw(code, c);
        for (size_t i = 0; i < cover.size(); ++i) cover[i] += b.Ink[i];
      }
      EXPECT_EQ(std::count(cover.begin(), cover.end(), 1), static_cast<long>(cover.size()))
          << Hex(pieces[0]) << " " << c.Label();
    }
}

// The eighths hold k/8 of the cell to the nearest pixel, growing by the eighth.
TEST(LineGlyphs, EighthsAreExactToThePixel) {
  for (const Case& c : Cases()) {
    const int32_t w = c.Cell.Width * c.Columns, h = c.Cell.Height;
    for (int k = 1; k <= 8; ++k) {
      const CellBitmap lower = Draw(static_cast<char32_t>(0x2580 + k), c);
      const CellBitmap left = Draw(static_cast<char32_t>(0x2590 - k), c);
      EXPECT_LE(std::abs(static_cast<double>(InkCount(lower)) / w - k * h / 8.0), 0.5)
          << k << " " << c.Label();
      EXPECT_LE(std::abs(static_cast<double>(InkCount(left)) / h - k * w / 8.0), 0.5)
          << k << " " << c.Label();
      EXPECT_TRUE(lower.At(h - 1, 0) && lower.At(h - 1, w - 1)) << c.Label();  // standing on the bottom
      EXPECT_TRUE(left.At(0, 0) && left.At(h - 1, 0)) << c.Label();            // against the left
    }
  }
}

// ░ ▒ ▓: a quarter, a half and three quarters of the pixels, in a pattern that continues into
// the neighbouring cells wherever the cell's sides are even (a two-pixel pattern cannot
// continue across an odd side: those cells repeat one column or row at the joint).
TEST(LineGlyphs, ShadesContinueAcrossCells) {
  const std::vector<std::pair<char32_t, double>> shades = {{U'░', 0.25}, {U'▒', 0.5}, {U'▓', 0.75}};
  for (const Case& c : Cases())
    for (auto [code, share] : shades) {
      const CellBitmap b = Draw(code, c);
      const double area = static_cast<double>(b.Width) * b.Height;
      EXPECT_NEAR(static_cast<double>(InkCount(b)) / area, share, (b.Width + b.Height) / area) << c.Label();
      // Two by two cells: each pixel equals the one two pixels on, across the joints too.
      auto tiled = [&](int32_t row, int32_t column) { return b.At(row % b.Height, column % b.Width); };
      for (int32_t row = 0; row < 2 * b.Height - 2; ++row)
        for (int32_t column = 0; column < 2 * b.Width - 2; ++column) {
          if (b.Width % 2 == 0) {
            ASSERT_EQ(tiled(row, column), tiled(row, column + 2)) << c.Label();
          }
          if (b.Height % 2 == 0) {
            ASSERT_EQ(tiled(row, column), tiled(row + 2, column)) << c.Label();
          }
        }
    }
}

// Braille: eight equal square dots in two columns and four rows, the pitch from one cell to
// the next that inside the cell within a pixel, and each pattern exactly the dots of its bits.
TEST(LineGlyphs, BrailleDotsKeepTheirPitch) {
  for (const Case& c : Cases()) {
    const CellBitmap all = Draw(U'⣿', c);
    auto dots = Components(all);
    ASSERT_EQ(dots.size(), 8u) << c.Label();
    // Dots ordered down the left column, then the right one: dots 1 2 3 7 and 4 5 6 8.
    std::sort(dots.begin(), dots.end(), [](const auto& a, const auto& b) {
      return std::make_pair(a.front().second, a.front().first) <
             std::make_pair(b.front().second, b.front().first);
    });
    const size_t size = dots[0].size();
    for (const auto& dot : dots) EXPECT_EQ(dot.size(), size) << c.Label();
    // The pitches down the left column and across the row, over the joint to the next cell
    // included: all within a pixel of each other.
    const auto top = [&](size_t i) { return dots[i].front().first; };
    const auto left = [&](size_t i) { return dots[i].front().second; };
    const std::vector<int32_t> pitchesY = {top(1) - top(0), top(2) - top(1), top(3) - top(2),
                                           all.Height + top(0) - top(3)};
    const std::vector<int32_t> pitchesX = {left(4) - left(0), all.Width + left(0) - left(4)};
    for (const auto* pitches : {&pitchesY, &pitchesX}) {
      const auto [low, high] = std::minmax_element(pitches->begin(), pitches->end());
      EXPECT_LE(*high - *low, 1) << c.Label();
    }

    static constexpr int kDotOfComponent[8] = {0, 1, 2, 6, 3, 4, 5, 7};  // bit of each dot above
    for (char32_t code = 0x2800; code <= 0x28FF; ++code) {
      CellBitmap expected = all;
      std::fill(expected.Ink.begin(), expected.Ink.end(), 0);
      for (int i = 0; i < 8; ++i)
        if ((code - 0x2800) & (1U << kDotOfComponent[i]))
          for (auto [row, column] : dots[i]) expected.Ink[row * expected.Width + column] = 1;
      ASSERT_EQ(Draw(code, c).Ink, expected.Ink) << Hex(code) << " " << c.Label();
    }
  }
}

// Cells too small for a line, or a light line too thick for the cell: drawn clipped, no fault.
TEST(LineGlyphs, DegenerateCellsStayInBounds) {
  const std::vector<CellGeometry> cells = {
      {0, 0, 0, 1}, {1, 1, 1, 1}, {2, 3, 2, 5}, {3, 40, 30, 40}, {50, 4, 3, 0}};
  for (const CellGeometry& cell : cells)
    for (int32_t columns : {1, 2})
      for (char32_t code = 0x2500; code <= 0x28FF; ++code) {
        if (!IsLineGlyph(code)) continue;
        const CellBitmap b = DrawLineGlyph(code, cell, columns);
        EXPECT_EQ(b.Ink.size(), static_cast<size_t>(cell.Width * columns * cell.Height));
      }
}

}  // namespace
