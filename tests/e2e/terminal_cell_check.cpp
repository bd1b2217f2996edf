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
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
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
#include <thread>
#include <vector>

namespace {

struct Glyph {
  int dwidth = 0;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  std::vector<std::string> rows;  // hexadecimal, most significant bit leftmost
  bool Ink(int x, int y) const {
    const std::string& row = rows[static_cast<size_t>(y)];
    const size_t digit = static_cast<size_t>(x / 4);
    if (digit >= row.size()) return false;
    const int v = std::stoi(row.substr(digit, 1), nullptr, 16);
    return (v >> (3 - x % 4)) & 1;
  }
};

struct BdfFont {
  int ascent = 0, descent = 0;
  std::map<uint32_t, Glyph> glyphs;
  int Cell() const { return glyphs.at(' ').dwidth; }
};

bool ReadBdf(const char* path, BdfFont& font) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  Glyph g;
  uint32_t code = 0;
  bool inBitmap = false;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (inBitmap) {
      if (key == "ENDCHAR") {
        font.glyphs[code] = g;
        inBitmap = false;
      } else {
        g.rows.push_back(key);
      }
    } else if (key == "FONT_ASCENT") {
      s >> font.ascent;
    } else if (key == "FONT_DESCENT") {
      s >> font.descent;
    } else if (key == "STARTCHAR") {
      g = Glyph{};
    } else if (key == "ENCODING") {
      s >> code;
    } else if (key == "DWIDTH") {
      s >> g.dwidth;
    } else if (key == "BBX") {
      s >> g.w >> g.h >> g.xoff >> g.yoff;
    } else if (key == "BITMAP") {
      inBitmap = true;
    }
  }
  return font.ascent + font.descent > 0 && font.glyphs.count(' ');
}

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
    uint32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
    for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
      cp = cp << 6 | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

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

// The window's title: its EWMH name (UTF-8, what weston's output window has) or its ICCCM one.
std::string Title(Display* d, Window w) {
  static const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  static const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    if (type == utf8 && format == 8) title.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  char* name = nullptr;
  if (title.empty() && XFetchName(d, w, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

Window FindByTitle(Display* d, Window w, const std::string& title) {
  if (Title(d, w) == title) return w;
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = FindByTitle(d, children[i], title);
  if (children) XFree(children);
  return found;
}

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
};

bool Grab(Display* d, Window win, Shot& shot) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, win, &a) || a.map_state != IsViewable) return false;
  XImage* img = XGetImage(d, win, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                          AllPlanes, ZPixmap);
  if (!img) return false;
  shot.w = a.width;
  shot.h = a.height;
  shot.rgb.resize(static_cast<size_t>(shot.w * shot.h * 3));
  for (int y = 0; y < shot.h; ++y)
    for (int x = 0; x < shot.w; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      uint8_t* o = &shot.rgb[static_cast<size_t>((y * shot.w + x) * 3)];
      o[0] = static_cast<uint8_t>((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
      o[1] = static_cast<uint8_t>((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
      o[2] = static_cast<uint8_t>((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
    }
  XDestroyImage(img);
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

void PutChunk(std::ofstream& out, const char* type, const std::vector<uint8_t>& data) {
  const uint32_t n = static_cast<uint32_t>(data.size());
  const uint8_t len[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  out.write(reinterpret_cast<const char*>(len), 4);
  out.write(type, 4);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  const uint8_t c[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
  out.write(reinterpret_cast<const char*>(c), 4);
}

// The window at twice its size, each pixel a 2 x 2 block, as an RGB PNG.
bool SavePng(const Shot& s, const char* path) {
  const int w = s.w * 2, h = s.h * 2;
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>((w * 3 + 1) * h));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &s.rgb[static_cast<size_t>(((y / 2) * s.w + x / 2) * 3)];
      raw.insert(raw.end(), p, p + 3);
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(packedSize);
  std::ofstream out(path, std::ios::binary);
  out.write("\x89PNG\r\n\x1a\n", 8);
  std::vector<uint8_t> ihdr;
  for (int v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<uint8_t>(v >> shift));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  PutChunk(out, "IHDR", ihdr);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return static_cast<bool>(out);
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
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  Shot shot;
  int x = 0, y = 0;
  long diff = -1;
  bool found = false;
  Window win = 0;
  const int range = options.anywhere ? 1 << 20 : 40;
  // The terminal maps its window and draws the text in its own time: 15 seconds at most.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  for (int attempt = 0; !found && (attempt == 0 || std::chrono::steady_clock::now() < deadline); ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!win) win = FindByTitle(d, DefaultRootWindow(d), title);
    if (win && Grab(d, win, shot)) found = FindText(shot, expected, range, x, y, diff);
  }
  if (!win) {
    fprintf(stderr, "no window titled %s\n", title);
    return 1;
  }
  if (screenshot && !shot.rgb.empty() && !SavePng(shot, screenshot))
    fprintf(stderr, "cannot save %s\n", screenshot);
  if (!found) {
    fprintf(stderr, "the text is not drawn as the font's bitmaps say: at best %ld pixels differ (at %d,%d)\n",
            diff, x, y);
    return 1;
  }
  printf("the text of %d x %d pixels stands at %d,%d, every pixel as the font says\n", expected.w, expected.h,
         x, y);
  XCloseDisplay(d);
  return 0;
}
