/* Finds a terminal window by its title, reads its pixels and checks a block of text lines
 * drawn with a cell font: first that every cell is drawn exactly as the font's bitmaps say
 * (characters in DWIDTH / cell-width columns, lines one cell height apart), then that the
 * lines of box-drawing characters join: at every joint between two neighbouring box-drawing
 * characters, across a column boundary or a row boundary, the terminal's pixels on both
 * sides of the joint hold ink at the same places, and some where the first one's name gives
 * it an arm across the joint.
 * Usage: xterm_line_joints TITLE FONT.bdf TEXT-FILE [SCREENSHOT.png]
 * Exit 0 when the block was found (within 15 seconds) and every joint holds, 1 otherwise,
 * with the reason on stderr. The screenshot, when asked for, is the window at twice its size. */

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenCheck.h"

namespace {

using namespace screencheck;

// One character on the screen: its cells.
struct Placed {
  uint32_t code = ' ';
  int row = 0, column = 0, columns = 1;
};

// The text as the terminal lays it out: each character in DWIDTH / cell columns.
bool Layout(const BdfFont& font, const std::vector<std::string>& lines, std::vector<Placed>& placed,
            int& columns, std::string& why) {
  const int cell = font.glyphs.at(' ').dwidth;
  columns = 0;
  for (size_t r = 0; r < lines.size(); ++r) {
    int column = 0;
    for (uint32_t c : DecodeUtf8(lines[r])) {
      auto it = font.glyphs.find(c);
      if (it == font.glyphs.end() || it->second.dwidth % cell || it->second.dwidth == 0) {
        why = "U+" + std::to_string(c) +
              (it == font.glyphs.end() ? " is not in the font" : " is not whole cells");
        return false;
      }
      const int n = it->second.dwidth / cell;
      placed.push_back({c, static_cast<int>(r), column, n});
      column += n;
    }
    columns = std::max(columns, column);
  }
  return true;
}

// The block as the font's bitmaps draw it: one bit per pixel.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> ink;
  bool At(int x, int y) const { return ink[static_cast<size_t>(y * w + x)]; }
};

Picture Expected(const BdfFont& font, const std::vector<Placed>& placed, int columns, int rows) {
  const int cell = font.glyphs.at(' ').dwidth, height = font.ascent + font.descent;
  Picture out;
  out.w = columns * cell;
  out.h = rows * height;
  out.ink.assign(static_cast<size_t>(out.w * out.h), 0);
  for (const Placed& p : placed) {
    const Glyph& g = font.glyphs.at(p.code);
    const int left = p.column * cell + g.xoff, top = p.row * height + font.ascent - (g.yoff + g.h);
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x)
        if (g.Ink(x, y) && left + x >= 0 && left + x < out.w && top + y >= 0 && top + y < out.h)
          out.ink[static_cast<size_t>((top + y) * out.w + left + x)] = 1;
  }
  return out;
}

// Where the block stands in the window, pixel for pixel; fewest differences otherwise.
bool Find(const Shot& s, const Picture& block, int& bestX, int& bestY, long& bestDiff) {
  bestDiff = -1;
  for (int oy = 0; oy + block.h <= s.h && oy < 40; ++oy)
    for (int ox = 0; ox + block.w <= s.w && ox < 40; ++ox) {
      long diff = 0;
      for (int y = 0; y < block.h && (bestDiff < 0 || diff < bestDiff); ++y)
        for (int x = 0; x < block.w; ++x) diff += s.Dark(ox + x, oy + y) != block.At(x, y);
      if (bestDiff < 0 || diff < bestDiff) bestDiff = diff, bestX = ox, bestY = oy;
      if (diff == 0) return true;
    }
  return false;
}

bool IsBox(uint32_t c) { return c >= 0x2500 && c <= 0x257F; }

// The box characters with an arm to the right, and those with an arm down, as their Unicode
// names say: a joint on that side must hold ink. (Other characters: only the match is checked.)
const std::u32string kRightArm = U"─━═┌┍┎┏└┕┖┗├┝┞┟┠┡┢┣┬┭┮┯┰┱┲┳┴┵┶┷┸┹┺┻┼┽┾┿╀╁╂╃╄╅╆╇╈╉╊╋╒╓╔╘╙╚╞╟╠╤╥╦╧╨╩╪╫╬";
const std::u32string kDownArm = U"│┃║┌┍┎┏┐┑┒┓├┝┞┟┠┡┢┣┤┥┦┧┨┩┪┫┬┭┮┯┰┱┲┳┼┽┾┿╀╁╂╃╄╅╆╇╈╉╊╋╒╓╔╕╖╗╞╟╠╡╢╣╤╥╦╪╫╬";
bool Has(const std::u32string& set, uint32_t c) {
  return set.find(static_cast<char32_t>(c)) != std::u32string::npos;
}

// Every joint between two neighbouring box-drawing characters, checked on the screen's pixels:
// the last pixel column (row) of one and the first of the other hold ink at the same places.
int CheckJoints(const Shot& s, const BdfFont& font, const std::vector<Placed>& placed, int ox, int oy,
                int& joints) {
  const int cell = font.glyphs.at(' ').dwidth, height = font.ascent + font.descent;
  std::map<std::pair<int, int>, const Placed*> at;  // (row, column) -> the character covering it
  for (const Placed& p : placed)
    for (int k = 0; k < p.columns; ++k) at[{p.row, p.column + k}] = &p;
  auto box = [&](int row, int column) -> const Placed* {
    auto it = at.find({row, column});
    return it != at.end() && IsBox(it->second->code) ? it->second : nullptr;
  };
  int faults = 0;
  joints = 0;
  auto report = [&](const char* kind, const Placed& a, const Placed& b, const std::string& what) {
    fprintf(stderr, "%s joint of U+%04X (row %d, column %d) and U+%04X: %s\n", kind, a.code, a.row, a.column,
            b.code, what.c_str());
    ++faults;
  };
  for (const Placed& a : placed) {
    if (!IsBox(a.code)) continue;
    // Across the column boundary on its right.
    if (const Placed* b = box(a.row, a.column + a.columns); b && b != &a) {
      ++joints;
      const int x = ox + (a.column + a.columns) * cell;
      int ink = 0, oneSided = -1;
      for (int y = oy + a.row * height; y < oy + (a.row + 1) * height && oneSided < 0; ++y) {
        if (s.Dark(x - 1, y) != s.Dark(x, y)) oneSided = y;
        ink += s.Dark(x, y);
      }
      if (oneSided >= 0)
        report("column", a, *b, "pixel row " + std::to_string(oneSided) + " has ink on one side only");
      else if (!ink && Has(kRightArm, a.code))
        report("column", a, *b, "no ink meets");
    }
    // Across the row boundary below it, under each box character there (the same one for
    // a two-column character over a two-column one).
    std::map<const Placed*, std::pair<int, int>> below;  // character -> ink, first one-sided pixel
    const int y = oy + (a.row + 1) * height;
    for (int x = ox + a.column * cell; x < ox + (a.column + a.columns) * cell; ++x) {
      const Placed* b = box(a.row + 1, (x - ox) / cell);
      if (!b) continue;
      auto& [ink, oneSided] = below.try_emplace(b, 0, -1).first->second;
      if (s.Dark(x, y - 1) != s.Dark(x, y) && oneSided < 0) oneSided = x;
      ink += s.Dark(x, y);
    }
    for (const auto& [b, seen] : below) {
      ++joints;
      if (seen.second >= 0)
        report("row", a, *b, "pixel column " + std::to_string(seen.second) + " has ink on one side only");
      else if (!seen.first && Has(kDownArm, a.code) && below.size() == 1)
        report("row", a, *b, "no ink meets");
    }
  }
  return faults;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    fprintf(stderr, "usage: xterm_line_joints TITLE FONT.bdf TEXT-FILE [SCREENSHOT.png]\n");
    return 2;
  }
  BdfFont font;
  if (!ReadBdf(argv[2], font)) {
    fprintf(stderr, "cannot read the font %s\n", argv[2]);
    return 1;
  }
  std::ifstream textFile(argv[3]);
  std::vector<std::string> lines;
  for (std::string line; std::getline(textFile, line);) lines.push_back(line);
  if (lines.empty()) {
    fprintf(stderr, "no text in %s\n", argv[3]);
    return 1;
  }
  std::vector<Placed> placed;
  int columns = 0;
  std::string why;
  if (!Layout(font, lines, placed, columns, why)) {
    fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  const Picture block = Expected(font, placed, columns, static_cast<int>(lines.size()));
  int x = 0, y = 0;
  long diff = -1;
  const Watch watch = WatchWindow(argv[1], [&](const Shot& s) { return Find(s, block, x, y, diff); });
  if (!watch.window) return 1;
  const Shot& shot = watch.shot;
  const bool found = watch.drawn;
  if (argc == 5 && !shot.rgb.empty() && !SavePng(shot, argv[4])) fprintf(stderr, "cannot save %s\n", argv[4]);
  if (!found) {
    fprintf(stderr, "the text is not drawn as the font's bitmaps say: at best %ld pixels differ (at %d,%d)\n",
            diff, x, y);
    return 1;
  }
  int joints = 0;
  const int faults = CheckJoints(shot, font, placed, x, y, joints);
  printf(
      "%zu lines of %d x %d pixels at %d,%d as the font says; %d of %d joints between box characters hold\n",
      lines.size(), block.w, block.h, x, y, joints - faults, joints);
  return faults == 0 && joints > 0 ? 0 : 1;
}
