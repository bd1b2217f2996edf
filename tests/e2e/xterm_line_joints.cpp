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
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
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
    return (std::stoi(row.substr(digit, 1), nullptr, 16) >> (3 - x % 4)) & 1;
  }
};

struct BdfFont {
  int ascent = 0, descent = 0;
  std::map<uint32_t, Glyph> glyphs;
};

bool ReadBdf(const char* path, BdfFont& font) {
  std::ifstream in(path);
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
  return font.ascent + font.descent > 0 && font.glyphs.count(' ') && font.glyphs.at(' ').dwidth > 0;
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
  bool Dark(int x, int y) const {
    const uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
    return p[0] + p[1] + p[2] < 384;
  }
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

void PutChunk(std::ofstream& out, const char* type, const std::vector<uint8_t>& data) {
  const auto n = static_cast<uint32_t>(data.size());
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
    for (int shift : {24, 16, 8, 0}) ihdr.push_back(static_cast<uint8_t>(v >> shift));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  PutChunk(out, "IHDR", ihdr);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return static_cast<bool>(out);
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
    if (win && Grab(d, win, shot)) found = Find(shot, block, x, y, diff);
  }
  XCloseDisplay(d);
  if (!win) {
    fprintf(stderr, "no window titled %s\n", argv[1]);
    return 1;
  }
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
