/* Finds a terminal's window by its title, reads its pixels and looks for lines of text drawn
 * exactly as BDF fonts' bitmaps say, each character in the columns the C library's wcwidth()
 * gives it in a UTF-8 locale (with --wide, East Asian Ambiguous characters in two, as xterm's
 * -cjk_width does). A column is the width of the font's space.
 *
 * Usage: terminal_cell_check [OPTIONS] TITLE FONT.bdf UTF8-TEXT [SCREENSHOT.png]
 *   TEXT may hold several lines (separated by line feeds), drawn one under the other.
 *   --wide             ambiguous characters take two columns
 *   --cell-font        the font must be a cell font: every DWIDTH its columns, every glyph's ink
 *                      inside its columns and inside the line's height
 *   --bold BOLD.bdf    the lines are drawn a second time, right under the first, in this font
 *                      (the terminal's bold font), which must have the same cell
 *   --anywhere         the text may stand anywhere in the window (default: within 40 pixels of
 *                      its top left corner)
 *   --east-asian-width FILE   Unicode's EastAsianWidth.txt (default: Debian's unicode-data)
 * Exit 0 when the text was found (within 15 seconds), 1 otherwise, with the reason on stderr.
 * The screenshot, when asked for, is the window at twice its size. */

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenCheck.h"

namespace {

using namespace screencheck;

std::string Hex(uint32_t c) {
  char buf[16];
  snprintf(buf, sizeof buf, "U+%04X", c);
  return buf;
}

// The East Asian Ambiguous code points of Unicode's EastAsianWidth.txt.
bool ReadAmbiguous(const char* path, std::set<uint32_t>& ambiguous) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const size_t semi = line.find(';');
    if (line.empty() || line[0] == '#' || semi == std::string::npos) continue;
    if (line.compare(semi + 1, 1, "A") != 0 || (line.size() > semi + 2 && line[semi + 2] != ' ')) continue;
    const std::string range = line.substr(0, semi);
    const size_t dots = range.find("..");
    const uint32_t first = static_cast<uint32_t>(std::stoul(range.substr(0, dots), nullptr, 16));
    const uint32_t last = dots == std::string::npos
                              ? first
                              : static_cast<uint32_t>(std::stoul(range.substr(dots + 2), nullptr, 16));
    for (uint32_t c = first; c <= last; ++c) ambiguous.insert(c);
  }
  return !ambiguous.empty();
}

struct Options {
  bool wide = false;
  bool cellFont = false;
  bool anywhere = false;
  const char* bold = nullptr;
  const char* eastAsianWidth = "/usr/share/unicode/EastAsianWidth.txt";
};

// The expected text: one bit per pixel, ink or paper.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> ink;
  bool At(int x, int y) const { return ink[static_cast<size_t>(y * w + x)]; }
};

// Columns of every character, as a terminal gives them.
bool Columns(const std::vector<uint32_t>& line, const Options& options, const std::set<uint32_t>& ambiguous,
             std::vector<int>& columns, std::string& why) {
  for (uint32_t c : line) {
    int n = wcwidth(static_cast<wchar_t>(c));
    if (n < 1) {
      why = Hex(c) + " takes no column in a terminal (wcwidth " + std::to_string(n) + ")";
      return false;
    }
    if (options.wide && ambiguous.count(c)) n = 2;
    columns.push_back(n);
  }
  return true;
}

// Draws `line` of `font` into `out` at row `top`, checking the font's widths (and, for a
// cell font, that every glyph's ink stays inside its columns and the line).
bool DrawLine(const BdfFont& font, const std::vector<uint32_t>& line, const std::vector<int>& columns,
              int cell, bool cellFont, int top, Picture& out, std::string& why) {
  int x0 = 0;
  const int height = font.ascent + font.descent;
  for (size_t i = 0; i < line.size(); ++i) {
    const uint32_t c = line[i];
    auto it = font.glyphs.find(c);
    if (it == font.glyphs.end()) {
      why = "the font has no glyph " + Hex(c);
      return false;
    }
    const Glyph& g = it->second;
    const int span = columns[i] * cell;
    if (g.dwidth != span) {
      why = Hex(c) + " is " + std::to_string(g.dwidth) + " pixels wide, not " + std::to_string(columns[i]) +
            " columns of " + std::to_string(cell);
      return false;
    }
    const int glyphTop = font.ascent - (g.yoff + g.h);
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        if (!g.Ink(x, y)) continue;
        const int gx = g.xoff + x, gy = glyphTop + y;
        if (cellFont && (gx < 0 || gx >= span || gy < 0 || gy >= height)) {
          why = "the ink of " + Hex(c) + " leaves its " + std::to_string(columns[i]) + " column(s) at " +
                std::to_string(gx) + "," + std::to_string(gy);
          return false;
        }
        const int px = x0 + gx, py = top + gy;
        if (px >= 0 && px < out.w && py >= top && py < top + height)
          out.ink[static_cast<size_t>(py * out.w + px)] = 1;
      }
    x0 += span;
  }
  return true;
}

std::vector<std::vector<uint32_t>> SplitLines(const std::string& text) {
  std::vector<std::vector<uint32_t>> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(DecodeUtf8(line));
  return lines;
}

bool Expected(const BdfFont& font, const BdfFont* bold, const std::string& text, const Options& options,
              Picture& out, std::string& why) {
  std::set<uint32_t> ambiguous;
  if (options.wide && !ReadAmbiguous(options.eastAsianWidth, ambiguous)) {
    why = std::string("cannot read the East Asian widths from ") + options.eastAsianWidth;
    return false;
  }
  const int cell = font.Cell();
  const int height = font.ascent + font.descent;
  if (bold && (bold->Cell() != cell || bold->ascent != font.ascent || bold->descent != font.descent)) {
    why = "the bold font's cell (" + std::to_string(bold->Cell()) + " x " + std::to_string(bold->ascent) +
          "+" + std::to_string(bold->descent) + ") is not the normal font's (" + std::to_string(cell) +
          " x " + std::to_string(font.ascent) + "+" + std::to_string(font.descent) + ")";
    return false;
  }
  const auto lines = SplitLines(text);
  std::vector<std::vector<int>> columns(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!Columns(lines[i], options, ambiguous, columns[i], why)) return false;
    int n = 0;
    for (int c : columns[i]) n += c;
    out.w = std::max(out.w, n * cell);
  }
  const int passes = bold ? 2 : 1;
  out.h = height * static_cast<int>(lines.size()) * passes;
  out.ink.assign(static_cast<size_t>(out.w * out.h), 0);
  for (int pass = 0; pass < passes; ++pass)
    for (size_t i = 0; i < lines.size(); ++i) {
      const BdfFont& f = pass ? *bold : font;
      const int top = (pass * static_cast<int>(lines.size()) + static_cast<int>(i)) * height;
      if (!DrawLine(f, lines[i], columns[i], cell, options.cellFont, top, out, why)) {
        if (pass) why = "bold font: " + why;
        return false;
      }
    }
  return true;
}

// Ink or paper, pixel by pixel.
std::vector<uint8_t> DarkPixels(const Shot& s) {
  std::vector<uint8_t> dark(static_cast<size_t>(s.w * s.h));
  for (size_t i = 0; i < dark.size(); ++i) dark[i] = s.rgb[i * 3] + s.rgb[i * 3 + 1] + s.rgb[i * 3 + 2] < 384;
  return dark;
}

// Where the expected text stands in the window, pixel for pixel; fewest differences otherwise.
// A place is given up as soon as it differs more than the best one so far.
bool FindText(const Shot& s, const Picture& text, int range, int& bestX, int& bestY, long& bestDiff) {
  const std::vector<uint8_t> dark = DarkPixels(s);
  bestDiff = -1;
  for (int oy = 0; oy + text.h <= s.h && oy < range; ++oy)
    for (int ox = 0; ox + text.w <= s.w && ox < range; ++ox) {
      long diff = 0;
      for (int y = 0; y < text.h && (bestDiff < 0 || diff < bestDiff); ++y) {
        const uint8_t* row = &dark[static_cast<size_t>((oy + y) * s.w + ox)];
        const uint8_t* want = &text.ink[static_cast<size_t>(y * text.w)];
        for (int x = 0; x < text.w; ++x) diff += row[x] != want[x];
      }
      if (bestDiff < 0 || diff < bestDiff) bestDiff = diff, bestX = ox, bestY = oy;
      if (diff == 0) return true;
    }
  return false;
}

int Usage() {
  fprintf(stderr,
          "usage: terminal_cell_check [--wide] [--cell-font] [--bold BOLD.bdf] [--anywhere] "
          "[--east-asian-width FILE] TITLE FONT.bdf UTF8-TEXT [SCREENSHOT.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc && strncmp(argv[i], "--", 2) == 0; ++i) {
    const std::string option = argv[i];
    if (option == "--wide") {
      options.wide = true;
    } else if (option == "--cell-font") {
      options.cellFont = true;
    } else if (option == "--anywhere") {
      options.anywhere = true;
    } else if (option == "--bold" && i + 1 < argc) {
      options.bold = argv[++i];
    } else if (option == "--east-asian-width" && i + 1 < argc) {
      options.eastAsianWidth = argv[++i];
    } else {
      return Usage();
    }
  }
  if (argc - i != 3 && argc - i != 4) return Usage();
  const char* title = argv[i];
  const char* fontPath = argv[i + 1];
  const std::string text = argv[i + 2];
  const char* screenshot = argc - i == 4 ? argv[i + 3] : nullptr;

  // Terminals measure characters with the C library's wcwidth() in a UTF-8 locale.
  if (!setlocale(LC_CTYPE, "C.UTF-8")) {
    fprintf(stderr, "no C.UTF-8 locale\n");
    return 1;
  }
  BdfFont font, bold;
  if (!ReadBdf(fontPath, font) || (options.bold && !ReadBdf(options.bold, bold))) {
    fprintf(stderr, "cannot read the font %s\n", options.bold && font.ascent ? options.bold : fontPath);
    return 1;
  }
  Picture expected;
  std::string why;
  if (!Expected(font, options.bold ? &bold : nullptr, text, options, expected, why)) {
    fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  const int range = options.anywhere ? 1 << 20 : 40;
  int x = 0, y = 0;
  long diff = -1;
  const Watch watch =
      WatchWindow(title, [&](const Shot& s) { return FindText(s, expected, range, x, y, diff); });
  if (!watch.window) return 1;
  const Shot& shot = watch.shot;
  const bool found = watch.drawn;
  if (screenshot && !shot.rgb.empty() && !SavePng(shot, screenshot))
    fprintf(stderr, "cannot save %s\n", screenshot);
  if (!found) {
    fprintf(stderr, "the text is not drawn as the font's bitmaps say: at best %ld pixels differ (at %d,%d)\n",
            diff, x, y);
    return 1;
  }
  printf("the text of %d x %d pixels stands at %d,%d, every pixel as the font says\n", expected.w, expected.h,
         x, y);
  return 0;
}
