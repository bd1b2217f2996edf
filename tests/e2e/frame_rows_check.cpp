/* Looks at a box frame drawn by a program with a cell font, in a window or in a PNG file:
 *
 *   ┌──┬──┐
 *   │가│AB│      (three rows, each the same)
 *   │가│AB│
 *   │가│AB│
 *   └──┴──┘
 *
 * and checks what a terminal's rows must give: the left "│" is one unbroken line of ink from
 * the top corner to the bottom one (no gap between rows), the three "가" stand exactly one cell
 * height of the BDF font apart (the row pitch), and each is the BDF glyph, pixel for pixel (the
 * font drawn is ours). Ink is what differs from the picture's commonest colour (the background),
 * so dark text on light paper and light on dark both do; the frame may stand anywhere.
 *
 * Usage: frame_rows_check (--png FILE | TITLE) FONT.bdf [SCREENSHOT.png]
 *   TITLE: the window's title; its pixels are watched for 15 seconds at most.
 * Exit 0 when the frame is as it should be, 1 otherwise, with the reason on stderr. */

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ScreenCheck.h"

namespace {

using namespace screencheck;

constexpr uint32_t kGa = 0xAC00;  // 가
constexpr int kRows = 3;

bool ReadPng(const char* path, Shot& shot) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGB;
  shot.w = static_cast<int>(image.width);
  shot.h = static_cast<int>(image.height);
  shot.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

std::vector<uint8_t> InkOf(const Shot& s) {
  std::map<uint32_t, int> count;
  const size_t n = static_cast<size_t>(s.w) * static_cast<size_t>(s.h);
  for (size_t i = 0; i < n; ++i)
    ++count[static_cast<uint32_t>(s.rgb[i * 3] << 16 | s.rgb[i * 3 + 1] << 8 | s.rgb[i * 3 + 2])];
  uint32_t paper = 0;
  int most = -1;
  for (const auto& [colour, k] : count)
    if (k > most) most = k, paper = colour;
  std::vector<uint8_t> ink(n);
  for (size_t i = 0; i < n; ++i) {
    const int d = std::abs(s.rgb[i * 3] - static_cast<int>(paper >> 16)) +
                  std::abs(s.rgb[i * 3 + 1] - static_cast<int>(paper >> 8 & 0xFF)) +
                  std::abs(s.rgb[i * 3 + 2] - static_cast<int>(paper & 0xFF));
    ink[i] = d > 192;
  }
  return ink;
}

// The BDF glyph's ink, cropped to its bounding box.
struct Bitmap {
  int w = 0, h = 0;
  std::vector<uint8_t> on;
};
Bitmap Crop(const Glyph& g) {
  int x0 = g.w, y0 = g.h, x1 = -1, y1 = -1;
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x)
      if (g.Ink(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  Bitmap b;
  if (x1 < 0) return b;
  b.w = x1 - x0 + 1, b.h = y1 - y0 + 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) b.on.push_back(g.Ink(x, y));
  return b;
}

// Checks the frame in `s`; on failure says why.
bool Check(const Shot& s, const BdfFont& font, std::string& why) {
  const int height = font.ascent + font.descent, cell = font.Cell();
  const std::vector<uint8_t> ink = InkOf(s);
  auto at = [&](int x, int y) { return ink[static_cast<size_t>(y * s.w + x)] != 0; };
  // The longest vertical line of ink, the leftmost of them: the frame's left side.
  int bestX = -1, bestTop = 0, bestLen = 0;
  for (int x = 0; x < s.w; ++x)
    for (int y = 0; y < s.h;) {
      if (!at(x, y)) {
        ++y;
        continue;
      }
      int end = y;
      while (end < s.h && at(x, end)) ++end;
      if (end - y > bestLen) bestLen = end - y, bestX = x, bestTop = y;
      y = end;
    }
  // From the top corner's line to the bottom one's: the three rows whole, and more.
  if (bestLen <= kRows * height) {
    why = "no unbroken vertical line over " + std::to_string(kRows) + " rows of " + std::to_string(height) +
          " pixels: the longest is " + std::to_string(bestLen) + " pixels (at x " + std::to_string(bestX) +
          "): a gap between rows";
    return false;
  }
  // The "가" of each row, between the left line and the middle one: rows of ink in that band
  // that are not a horizontal line across all of it.
  const int left = bestX + 1, right = std::min(s.w, bestX + 3 * cell);
  std::vector<std::pair<int, int>> runs;  // first and last pixel row of each 가
  for (int y = bestTop; y < bestTop + bestLen; ++y) {
    int n = 0;
    for (int x = left; x < right; ++x) n += at(x, y);
    const bool glyphRow = n > 0 && n < right - left;
    if (glyphRow && !runs.empty() && runs.back().second == y - 1)
      runs.back().second = y;
    else if (glyphRow)
      runs.push_back({y, y});
  }
  if (runs.size() != kRows) {
    why = "found " + std::to_string(runs.size()) + " glyphs between the frame's first two lines, not " +
          std::to_string(kRows);
    return false;
  }
  const Bitmap want = Crop(font.glyphs.at(kGa));
  for (size_t i = 0; i < runs.size(); ++i) {
    if (i > 0 && runs[i].first - runs[i - 1].first != height) {
      why = "rows " + std::to_string(i) + " and " + std::to_string(i + 1) + " stand " +
            std::to_string(runs[i].first - runs[i - 1].first) + " pixels apart, not the cell height " +
            std::to_string(height);
      return false;
    }
    int x0 = right, x1 = -1;
    for (int y = runs[i].first; y <= runs[i].second; ++y)
      for (int x = left; x < right; ++x)
        if (at(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x);
    const int w = x1 - x0 + 1, h = runs[i].second - runs[i].first + 1;
    bool same = w == want.w && h == want.h;
    for (int y = 0; same && y < h; ++y)
      for (int x = 0; same && x < w; ++x) same = at(x0 + x, runs[i].first + y) == (want.on[y * w + x] != 0);
    if (!same) {
      why = "the 가 of row " + std::to_string(i + 1) + " (" + std::to_string(w) + " x " + std::to_string(h) +
            " at " + std::to_string(x0) + "," + std::to_string(runs[i].first) + ") is not the font's (" +
            std::to_string(want.w) + " x " + std::to_string(want.h) + ")";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool png = argc > 1 && std::strcmp(argv[1], "--png") == 0;
  const int first = png ? 2 : 1;
  if (argc - first != 2 && argc - first != 3) {
    std::fprintf(stderr, "usage: frame_rows_check (--png FILE | TITLE) FONT.bdf [SCREENSHOT.png]\n");
    return 2;
  }
  BdfFont font;
  if (!ReadBdf(argv[first + 1], font) || !font.glyphs.count(kGa)) {
    std::fprintf(stderr, "cannot read the font %s, or it has no 가\n", argv[first + 1]);
    return 1;
  }
  std::string why;
  Shot shot;
  bool ok = false;
  if (png) {
    if (!ReadPng(argv[first], shot)) {
      std::fprintf(stderr, "cannot read %s\n", argv[first]);
      return 1;
    }
    ok = Check(shot, font, why);
  } else {
    const Watch watch = WatchWindow(argv[first], [&](const Shot& s) { return Check(s, font, why); });
    if (!watch.window) return 1;
    ok = watch.drawn;
    shot = watch.shot;
  }
  if (argc - first == 3 && !shot.rgb.empty() && !SavePng(shot, argv[first + 2]))
    std::fprintf(stderr, "cannot save %s\n", argv[first + 2]);
  if (!ok) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  std::printf("the frame's rows stand %d pixels apart, its left line unbroken, every 가 the font's\n",
              font.ascent + font.descent);
  return 0;
}
