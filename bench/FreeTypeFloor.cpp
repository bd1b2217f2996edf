// The floor for making a Hangul bitmap font: FreeType loads and renders, hinted and
// monochrome, exactly the glyphs of tarvik's Hangul font, in one thread, and nothing more
// is done (no encoding, no file).
//
//   freetype-floor FONTFILE PIXELS   renders the 9024 cells at PIXELS per em
//   freetype-floor FONTFILE PIXELS BDF
//                                    renders, once each, the characters of a BDF font (its
//                                    ENCODING lines) that the face maps: the floor for a
//                                    Unicode or cell font, whose repertoire is the face's
//   freetype-floor --map             prints the KS X 1001 table as an otf2bdf mapping file
//                                    (GL code, Unicode; through iconv)
//
// The Hangul font has 94 rows (GR bytes 0xA1..0xFE) of 96 cells (0xA0..0xFF). The first and
// last cell of every row and the whole rows 0xAD..0xAF, 0xC9 and 0xFE are fill cells, drawn
// with the glyph of 0xA1A1 (U+3000, the ideographic space); every other cell is its KS X 1001
// character through iconv's EUC-KR, and a cell iconv cannot convert draws the face's glyph 0.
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

constexpr int kFirstRow = 0xA1, kLastRow = 0xFE, kFirstCell = 0xA0, kLastCell = 0xFF;
constexpr char32_t kIdeographicSpace = 0x3000;  // the character of 0xA1A1

struct Cell {
  int row, cell;     // GR bytes
  bool fill;         // drawn with the glyph of 0xA1A1
  char32_t unicode;  // 0 when iconv cannot convert the code (or for a fill cell)
};

bool IsFillCell(int row, int cell) {
  return (row >= 0xAD && row <= 0xAF) || row == 0xC9 || row == 0xFE || cell == kFirstCell ||
         cell == kLastCell;
}

// The 9024 cells in the font's order, row by row.
std::vector<Cell> HangulCells() {
  iconv_t cd = iconv_open("UTF-32LE", "EUC-KR");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("iconv_open EUC-KR");
    std::exit(1);
  }
  std::vector<Cell> cells;
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    for (int cell = kFirstCell; cell <= kLastCell; ++cell) {
      if (IsFillCell(row, cell)) {
        cells.push_back({row, cell, true, 0});
        continue;
      }
      char in[2] = {static_cast<char>(row), static_cast<char>(cell)};
      unsigned char out[8] = {};
      char* src = in;
      char* dst = reinterpret_cast<char*>(out);
      size_t srcLeft = 2, dstLeft = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0 &&
                      dstLeft == 4;
      const char32_t u = ok ? out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24 : 0;
      cells.push_back({row, cell, false, u});
    }
  }
  iconv_close(cd);
  return cells;
}

// otf2bdf draws one glyph per mapped code, so the map holds the codes that carry a character.
int PrintMap() {
  std::printf("REGISTRY KSC5601.1987\nENCODING 0\n");
  for (const Cell& c : HangulCells())
    if (c.unicode)
      std::printf("0x%02X%02X 0x%04X\n", c.row - 0x80, c.cell - 0x80, static_cast<unsigned>(c.unicode));
  return 0;
}

int Render(const char* file, int pixels) {
  const std::vector<Cell> cells = HangulCells();
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file, 0, &face) != 0) {
    std::fprintf(stderr, "freetype-floor: cannot open %s\n", file);
    return 1;
  }
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
    std::fprintf(stderr, "freetype-floor: %s has no size of %d pixels\n", file, pixels);
    return 1;
  }
  unsigned long ink = 0;  // keeps the work from being optimised away
  int rendered = 0, fills = 0, missing = 0;
  for (const Cell& c : cells) {
    const FT_UInt index = c.fill      ? FT_Get_Char_Index(face, kIdeographicSpace)
                          : c.unicode ? FT_Get_Char_Index(face, c.unicode)
                                      : 0;
    fills += c.fill;
    missing += index == 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) continue;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) continue;
    ink += face->glyph->bitmap.rows;
    ++rendered;
  }
  std::printf(
      "%d of %zu cells rendered at %d pixels (%d fill cells, %d drawn with glyph 0, %lu bitmap rows)\n",
      rendered, cells.size(), pixels, fills, missing, ink);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return rendered == static_cast<int>(cells.size()) ? 0 : 1;
}

// The floor of a font already made: the characters it holds that the face maps, rendered
// as the Hangul cells are (the glyphs the font draws itself, such as box drawing, count too).
int RenderFontChars(const char* file, int pixels, const char* bdf) {
  FILE* in = std::fopen(bdf, "r");
  if (!in) {
    std::fprintf(stderr, "freetype-floor: cannot open %s\n", bdf);
    return 1;
  }
  std::vector<unsigned long> codes;
  char line[256];
  while (std::fgets(line, sizeof line, in))
    if (std::strncmp(line, "ENCODING ", 9) == 0) codes.push_back(std::strtoul(line + 9, nullptr, 10));
  std::fclose(in);
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file, 0, &face) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
    std::fprintf(stderr, "freetype-floor: cannot open %s at %d pixels\n", file, pixels);
    return 1;
  }
  unsigned long ink = 0;
  int rendered = 0;
  for (const unsigned long code : codes) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) continue;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) continue;
    ink += face->glyph->bitmap.rows;
    ++rendered;
  }
  std::printf("%d of the font's %zu characters rendered at %d pixels (%lu bitmap rows)\n", rendered,
              codes.size(), pixels, ink);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return rendered > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--map") == 0) return PrintMap();
  if (argc == 3 && std::atoi(argv[2]) > 0) return Render(argv[1], std::atoi(argv[2]));
  if (argc == 4 && std::atoi(argv[2]) > 0) return RenderFontChars(argv[1], std::atoi(argv[2]), argv[3]);
  std::fprintf(stderr, "usage: freetype-floor FONTFILE PIXELS [BDF] | freetype-floor --map\n");
  return 2;
}
