// The floor for making a Hangul bitmap font: FreeType loads and renders, hinted and
// monochrome, every KS X 1001 character that tarvik-cli draws, and nothing more is done.
//
//   freetype-floor FONTFILE PIXELS   renders the characters at PIXELS per em
//   freetype-floor --map             prints the table as an otf2bdf mapping file
//                                    (KS X 1001 GL code, Unicode; through iconv)
//
// Build: c++ -O2 -std=c++17 FreeTypeFloor.cpp $(pkg-config --cflags --libs freetype2)
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Code {
  int row, cell;      // GR bytes
  char32_t unicode;  // 0 when the code is unassigned
};

// The codes that carry characters of their own: rows 0xA1..0xFE without the rows that
// are unassigned or left to users (0xAD..0xAF, 0xC9, 0xFE), cells 0xA1..0xFE.
std::vector<Code> KsxCodes() {
  iconv_t cd = iconv_open("UTF-32LE", "EUC-KR");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("iconv_open EUC-KR");
    std::exit(1);
  }
  std::vector<Code> codes;
  for (int row = 0xA1; row <= 0xFE; ++row) {
    if ((row >= 0xAD && row <= 0xAF) || row == 0xC9 || row == 0xFE) continue;
    for (int cell = 0xA1; cell <= 0xFE; ++cell) {
      char in[2] = {static_cast<char>(row), static_cast<char>(cell)};
      unsigned char out[8] = {};
      char* src = in;
      char* dst = reinterpret_cast<char*>(out);
      size_t srcLeft = 2, dstLeft = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0 &&
                      dstLeft == 4;
      const char32_t u = ok ? out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24 : 0;
      codes.push_back({row, cell, u});
    }
  }
  iconv_close(cd);
  return codes;
}

int PrintMap() {
  std::printf("REGISTRY KSC5601.1987\nENCODING 0\n");
  for (const Code& c : KsxCodes())
    if (c.unicode) std::printf("0x%02X%02X 0x%04X\n", c.row - 0x80, c.cell - 0x80, static_cast<unsigned>(c.unicode));
  return 0;
}

int Render(const char* file, int pixels) {
  const std::vector<Code> codes = KsxCodes();
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file, 0, &face) != 0) {
    std::fprintf(stderr, "freetype-floor: cannot open %s\n", file);
    return 1;
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  unsigned long ink = 0;  // keeps the work from being optimised away
  for (const Code& c : codes) {
    // An unassigned code is drawn with the face's missing glyph, as tarvik-cli draws it.
    const FT_UInt index = c.unicode ? FT_Get_Char_Index(face, c.unicode) : 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) continue;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) continue;
    ink += face->glyph->bitmap.rows;
  }
  std::printf("%zu characters rendered at %d pixels (%lu bitmap rows)\n", codes.size(), pixels, ink);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--map") == 0) return PrintMap();
  if (argc == 3) return Render(argv[1], std::atoi(argv[2]));
  std::fprintf(stderr, "usage: freetype-floor FONTFILE PIXELS | freetype-floor --map\n");
  return 2;
}
