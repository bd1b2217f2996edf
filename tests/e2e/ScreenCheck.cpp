/*
 * Turns BDF fonts and live X11 windows into plain structures that the terminal checks can compare
 * pixel by pixel. WatchWindow drives the X side: it looks a window up by title, grabs its pixels
 * and hands them to the caller's test, again and again until the test accepts them or time runs
 * out. While it runs, X errors go to a process-wide handler and flag, so a window that vanishes is
 * searched for anew. FindByTitle and Grab set no handler themselves; called on their own, they
 * leave X errors to the one in force.
 */
#include "ScreenCheck.h"

#include <X11/Xutil.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace screencheck {

// The bounds come first, so a position outside the glyph's box reads as blank.
bool Glyph::Ink(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h && bits.Ink(x, y); }

bool ReadBdf(const char* path, BdfFont& font) {
  tarvik::BdfFont read;
  try {
    read = tarvik::ReadBdfFont(path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return false;
  }
  font.ascent = read.Ascent;
  font.descent = read.Descent;
  for (tarvik::BdfGlyph& g : read.Glyphs) {
    // A code that occurs twice keeps its last glyph.
    Glyph& glyph = font.glyphs[static_cast<uint32_t>(g.Code)];
    glyph.dwidth = g.Advance;
    glyph.w = g.Width, glyph.h = g.Height, glyph.xoff = g.XOff, glyph.yoff = g.YOff;
    glyph.bits = std::move(g);
  }
  // The space's width is the column that Cell() returns, so a font without one is refused; count()
  // keeps at() from throwing.
  return font.ascent + font.descent > 0 && font.glyphs.count(' ') && font.glyphs.at(' ').dwidth > 0;
}

// Expects well-formed UTF-8. The lead byte gives the length n, and 0x3F >> (n - 1) keeps its
// payload bits. 가 is EA B0 80: n is 3, 0xEA & 0x0F is 0xA, then 0x2B0, then 0xAC00.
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

namespace {

std::string Title(Display* d, Window w) {
  static const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  static const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  // The length is in 32-bit units, so at most 4,096 bytes of title are read.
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

}  // namespace

// Depth first, the window itself before its children; 0 when nothing matches.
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

bool Grab(Display* d, Window win, Shot& shot) {
  XWindowAttributes a;
  // XGetImage on a window that is not viewable is an X error, hence the test beforehand.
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
      // Each mask picks a channel and its trailing zeros give the shift: 0xFF0000 shifts by 16.
      o[0] = static_cast<uint8_t>((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
      o[1] = static_cast<uint8_t>((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
      o[2] = static_cast<uint8_t>((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
    }
  XDestroyImage(img);
  return true;
}

namespace {
// Set when a request failed: the window watched went away (some programs replace the first
// window they map), to be searched for again rather than ending the check.
bool xFailed = false;
// Xlib's default handler would end the process; this one lets the watch go on.
int NoteXError(Display*, XErrorEvent*) {
  xFailed = true;
  return 0;
}
}  // namespace

Watch WatchWindow(const std::string& title, const std::function<bool(const Shot&)>& drawn) {
  Watch watch;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    fprintf(stderr, "cannot open the display\n");
    return watch;
  }
  const auto previous = XSetErrorHandler(NoteXError);
  // `win` is dropped after an error, while `seen` remembers that a window was once found.
  Window win = 0, seen = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // The first attempt runs whatever the clock says; later ones wait 100 ms and stop at the
  // deadline.
  for (int attempt = 0; !watch.drawn && (attempt == 0 || std::chrono::steady_clock::now() < deadline);
       ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    xFailed = false;
    if (!win) win = FindByTitle(d, DefaultRootWindow(d), title);
    if (win) seen = win;
    if (win && Grab(d, win, watch.shot)) watch.drawn = drawn(watch.shot);
    // Errors arrive asynchronously; the sync brings in those of this round before the flag is
    // read.
    XSync(d, False);
    if (xFailed) win = 0;
  }
  // Closing also flushes outstanding errors, so the old handler returns only afterwards.
  XCloseDisplay(d);
  XSetErrorHandler(previous);
  watch.window = seen != 0;
  if (!watch.window) fprintf(stderr, "no window titled %s\n", title.c_str());
  return watch;
}

bool SavePng(const Shot& s, const char* path) {
  const int w = s.w * 2, h = s.h * 2;
  std::vector<uint8_t> doubled(static_cast<size_t>(w * h * 3));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Halving the coordinates repeats pixels: (2,2), (3,2), (2,3) and (3,3) all take source
      // pixel (1,1).
      const uint8_t* p = &s.rgb[static_cast<size_t>(((y / 2) * s.w + x / 2) * 3)];
      std::copy(p, p + 3, &doubled[static_cast<size_t>((y * w + x) * 3)]);
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are tightly packed, as `doubled` is.
  return png_image_write_to_file(&image, path, 0, doubled.data(), 0, nullptr) != 0;
}

}  // namespace screencheck
