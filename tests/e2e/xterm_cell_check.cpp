/* Finds a terminal window by its title, reads its pixels and looks for one line of text
 * drawn exactly as a BDF font's bitmaps say, a Hangul character in two cells, any other
 * in one (a cell being the space's width).
 * Usage: xterm_cell_check TITLE FONT.bdf UTF8-TEXT [SCREENSHOT.png]
 * Exit 0 when the line was found (within 15 seconds), 1 otherwise, with the reason on
 * stderr. The screenshot, when asked for, is the window at twice its size.
 * xterm_cell_check --bmp-glyphs FONT.bdf prints the number of the font's glyphs below
 * U+10000 (those a PCF can hold), as the program's BDF reader reads them. */

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenCheck.h"

namespace {

using namespace screencheck;

// The expected line: one bit per pixel, ink or paper.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> ink;
  bool At(int x, int y) const { return ink[static_cast<size_t>(y * w + x)]; }
};

bool ExpectedLine(const BdfFont& font, const std::vector<uint32_t>& text, Picture& out, std::string& why) {
  const int cell = font.glyphs.at(' ').dwidth;
  std::vector<int> cells;
  for (uint32_t c : text) {
    auto it = font.glyphs.find(c);
    if (it == font.glyphs.end()) {
      why = "the font has no glyph U+" + std::to_string(c);
      return false;
    }
    // Hangul is wide in a terminal, Latin narrow; the font must agree to the pixel.
    const int n = c >= 0x1100 ? 2 : 1;
    if (it->second.dwidth != n * cell) {
      why = "U+" + std::to_string(c) + " is " + std::to_string(it->second.dwidth) + " pixels wide, not " +
            std::to_string(n) + " cells of " + std::to_string(cell);
      return false;
    }
    cells.push_back(n);
  }
  out.h = font.ascent + font.descent;
  for (int n : cells) out.w += n * cell;
  out.ink.assign(static_cast<size_t>(out.w * out.h), 0);
  int x0 = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = font.glyphs.at(text[i]);
    const int top = font.ascent - (g.yoff + g.h);
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        const int px = x0 + g.xoff + x, py = top + y;
        if (g.Ink(x, y) && px >= 0 && px < out.w && py >= 0 && py < out.h)
          out.ink[static_cast<size_t>(py * out.w + px)] = 1;
      }
    x0 += cells[i] * cell;
  }
  return true;
}

// Where the expected line stands in the window, pixel for pixel; fewest differences otherwise.
bool FindLine(const Shot& s, const Picture& line, int& bestX, int& bestY, long& bestDiff) {
  bestDiff = -1;
  for (int oy = 0; oy + line.h <= s.h && oy < 40; ++oy)
    for (int ox = 0; ox + line.w <= s.w && ox < 40; ++ox) {
      long diff = 0;
      for (int y = 0; y < line.h; ++y)
        for (int x = 0; x < line.w; ++x) diff += s.Dark(ox + x, oy + y) != line.At(x, y);
      if (bestDiff < 0 || diff < bestDiff) bestDiff = diff, bestX = ox, bestY = oy;
      if (diff == 0) return true;
    }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--bmp-glyphs") == 0) {
    BdfFont font;
    if (!ReadBdf(argv[2], font)) return 1;
    size_t count = 0;
    for (const auto& [code, glyph] : font.glyphs) count += code < 0x10000 ? 1 : 0;
    printf("%zu\n", count);
    return 0;
  }
  if (argc != 4 && argc != 5) {
    fprintf(stderr, "usage: xterm_cell_check TITLE FONT.bdf UTF8-TEXT [SCREENSHOT.png]\n");
    return 2;
  }
  BdfFont font;
  if (!ReadBdf(argv[2], font)) {
    fprintf(stderr, "cannot read the font %s\n", argv[2]);
    return 1;
  }
  Picture line;
  std::string why;
  if (!ExpectedLine(font, DecodeUtf8(argv[3]), line, why)) {
    fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  int x = 0, y = 0;
  long diff = -1;
  const Watch watch = WatchWindow(argv[1], [&](const Shot& s) { return FindLine(s, line, x, y, diff); });
  if (!watch.window) return 1;
  const Shot& shot = watch.shot;
  const bool found = watch.drawn;
  if (argc == 5 && !shot.rgb.empty() && !SavePng(shot, argv[4])) fprintf(stderr, "cannot save %s\n", argv[4]);
  if (!found) {
    fprintf(stderr, "the line is not drawn as the font's bitmaps say: at best %ld pixels differ (at %d,%d)\n",
            diff, x, y);
    return 1;
  }
  printf("the line of %d x %d pixels stands at %d,%d, every pixel as the font says\n", line.w, line.h, x, y);
  return 0;
}
