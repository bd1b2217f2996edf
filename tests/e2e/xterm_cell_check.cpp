/* Finds a terminal window by its title, reads its pixels and looks for one line of text
 * drawn exactly as a BDF font's bitmaps say, a Hangul character in two cells, any other
 * in one (a cell being the space's width).
 * Usage: xterm_cell_check TITLE FONT.bdf UTF8-TEXT [SCREENSHOT.png]
 * Exit 0 when the line was found (within 15 seconds), 1 otherwise, with the reason on
 * stderr. The screenshot, when asked for, is the window at twice its size. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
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

Window FindByTitle(Display* d, Window w, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool match = title == name;
    XFree(name);
    if (match) return w;
  }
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

bool Dark(const Shot& s, int x, int y) {
  const uint8_t* p = &s.rgb[static_cast<size_t>((y * s.w + x) * 3)];
  return p[0] + p[1] + p[2] < 384;
}

// Where the expected line stands in the window, pixel for pixel; fewest differences otherwise.
bool FindLine(const Shot& s, const Picture& line, int& bestX, int& bestY, long& bestDiff) {
  bestDiff = -1;
  for (int oy = 0; oy + line.h <= s.h && oy < 40; ++oy)
    for (int ox = 0; ox + line.w <= s.w && ox < 40; ++ox) {
      long diff = 0;
      for (int y = 0; y < line.h; ++y)
        for (int x = 0; x < line.w; ++x) diff += Dark(s, ox + x, oy + y) != line.At(x, y);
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
  const std::vector<uint8_t> ihdr = {uint8_t(w >> 24),
                                     uint8_t(w >> 16),
                                     uint8_t(w >> 8),
                                     uint8_t(w),
                                     uint8_t(h >> 24),
                                     uint8_t(h >> 16),
                                     uint8_t(h >> 8),
                                     uint8_t(h),
                                     8,
                                     2,
                                     0,
                                     0,
                                     0};
  PutChunk(out, "IHDR", ihdr);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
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
  // The terminal maps its window and draws the text in its own time.
  for (int attempt = 0; attempt < 150 && !found; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!win) win = FindByTitle(d, DefaultRootWindow(d), argv[1]);
    if (win && Grab(d, win, shot)) found = FindLine(shot, line, x, y, diff);
  }
  if (!win) {
    fprintf(stderr, "no window titled %s\n", argv[1]);
    return 1;
  }
  if (argc == 5 && !shot.rgb.empty() && !SavePng(shot, argv[4])) fprintf(stderr, "cannot save %s\n", argv[4]);
  if (!found) {
    fprintf(stderr, "the line is not drawn as the font's bitmaps say: at best %ld pixels differ (at %d,%d)\n",
            diff, x, y);
    return 1;
  }
  printf("the line of %d x %d pixels stands at %d,%d, every pixel as the font says\n", line.w, line.h, x, y);
  XCloseDisplay(d);
  return 0;
}
