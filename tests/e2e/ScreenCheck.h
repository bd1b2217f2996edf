// What the terminal checks share: a BDF font read by the program's reader, a UTF-8 line decoded, a window
// found by its title, its pixels read and saved as a picture.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bdf/BdfFont.h"

namespace screencheck {

struct Glyph {
  int dwidth = 0;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  tarvik::BdfGlyph bits;  // the glyph as the program's BDF reader gives it
  bool Ink(int x, int y) const;
};

struct BdfFont {
  int ascent = 0, descent = 0;
  std::map<uint32_t, Glyph> glyphs;
  int Cell() const { return glyphs.at(' ').dwidth; }  // a terminal's column: the space
};

// False when the file cannot be read or has no line height or no space with a width.
bool ReadBdf(const char* path, BdfFont& font);
std::vector<uint32_t> DecodeUtf8(const std::string& s);

// The window whose title (_NET_WM_NAME, else WM_NAME) is `title`, searched from `w` down.
Window FindByTitle(Display* d, Window w, const std::string& title);

// A window's pixels, RGB.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  bool Dark(int x, int y) const {
    const uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
    return p[0] + p[1] + p[2] < 384;
  }
};

// Reads a mapped window's pixels; false while it is not viewable.
bool Grab(Display* d, Window win, Shot& shot);
// What watching a window found: whether it was there, whether it came to be drawn as asked,
// and its last grab.
struct Watch {
  bool window = false;
  bool drawn = false;
  Shot shot;
};
// Waits, for 15 seconds at most, for the window titled `title` to appear and to be drawn as
// `drawn` accepts: a terminal maps its window and draws its text in its own time. Says on
// stderr when there is no display or no such window.
Watch WatchWindow(const std::string& title, const std::function<bool(const Shot&)>& drawn);

// The window at twice its size, each pixel a 2 x 2 block, as an RGB PNG.
bool SavePng(const Shot& s, const char* path);

}  // namespace screencheck
