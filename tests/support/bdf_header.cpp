// Prints the header values of BDF fonts, read through the program's BDF reader, for the
// shell tests: one line a font, `FILE<TAB>PIXEL_SIZE POINT_SIZE FONT_ASCENT FONT_DESCENT
// SPACING<TAB>FONT`. Exits 1, saying why, for a file the reader refuses.
#include <exception>
#include <iostream>

#include "bdf/BdfFont.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    try {
      const tarvik::BdfFont font = tarvik::ReadBdfFont(argv[i], /*glyphs=*/false);
      std::cout << argv[i] << '\t' << font.PixelSize << ' ' << font.PointSize << ' ' << font.Ascent << ' '
                << font.Descent << ' ' << font.Spacing << '\t' << font.Name << '\n';
    } catch (const std::exception& error) {
      std::cerr << "bdf_header: " << error.what() << '\n';
      return 1;
    }
  }
  return 0;
}
