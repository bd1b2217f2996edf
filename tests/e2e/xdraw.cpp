/* Opens a font on the X server by its name, draws a sample string into a pixmap and
 * checks that ink arrived. Usage: xdraw FONTNAME latin|hangul-gl|hangul-gr
 * Exit 0 when the font opened and drew; 1 otherwise, with the reason on stderr. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstring>

static int failed = 0;
static int OnError(Display* d, XErrorEvent* e) {
  char text[256];
  XGetErrorText(d, e->error_code, text, sizeof text);
  fprintf(stderr, "X error: %s\n", text);
  failed = 1;
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: xdraw FONTNAME latin|hangul-gl|hangul-gr\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(OnError);
  XFontStruct* font = XLoadQueryFont(d, argv[1]);
  if (!font) {
    fprintf(stderr, "the server refused the font %s\n", argv[1]);
    return 1;
  }
  /* Room for the whole sample however large the font: its line and sixteen of its widest. */
  const int lineHeight = font->ascent + font->descent + 4, widest = font->max_bounds.width;
  const int w = 400 > 16 * widest + 4 ? 400 : 16 * widest + 4;
  const int h = 100 > lineHeight ? 100 : lineHeight;
  Pixmap pm = XCreatePixmap(d, DefaultRootWindow(d), w, h, 1);
  GC gc = XCreateGC(d, pm, 0, NULL);
  XSetForeground(d, gc, 0);
  XFillRectangle(d, pm, gc, 0, 0, w, h);
  XSetForeground(d, gc, 1);
  XSetFont(d, gc, font->fid);
  const int baseline = font->ascent + 2;
  if (strcmp(argv[2], "latin") == 0) {
    char sample[] = "Tarvik 0.1 AZaz";
    XDrawString(d, pm, gc, 2, baseline, sample, 15);
  } else {
    /* 가나다 and the ideographic space, in the font's code form. */
    const int off = strcmp(argv[2], "hangul-gl") == 0 ? 0x80 : 0;
    const int codes[4][2] = {{0xB0, 0xA1}, {0xB3, 0xAA}, {0xB4, 0xD9}, {0xA1, 0xA1}};
    XChar2b text[4];
    for (int i = 0; i < 4; ++i) {
      text[i].byte1 = static_cast<unsigned char>(codes[i][0] - off);
      text[i].byte2 = static_cast<unsigned char>(codes[i][1] - off);
    }
    XDrawString16(d, pm, gc, 2, baseline, text, 4);
  }
  XImage* img = XGetImage(d, pm, 0, 0, w, h, 1, XYPixmap);
  long ink = 0;
  for (int y = 0; img && y < h; ++y)
    for (int x = 0; x < w; ++x) ink += XGetPixel(img, x, y) != 0;
  if (img) XDestroyImage(img);
  XFreeGC(d, gc);
  XFreePixmap(d, pm);
  XFreeFont(d, font);
  XSync(d, False);
  if (failed) return 1;
  if (ink == 0) {
    fprintf(stderr, "the font %s drew nothing\n", argv[1]);
    return 1;
  }
  printf("%s: %ld ink pixels\n", argv[1], ink);
  XCloseDisplay(d);
  return 0;
}
