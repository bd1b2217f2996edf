// OpenType fonts made from BDF fonts in memory (BdfFont.h): the bitmap font (OTB), whose
// glyphs are bitmap strikes only, for fontconfig, Pango, GTK and Qt; and the pixel-outline
// TrueType font, whose outlines are the pixels of one size (and which holds that size's
// bitmaps as a strike as well), for the programs that take outline fonts only.
//
// Every table is set from the fonts: each glyph's advance from its DWIDTH (hmtx), the vertical
// metrics from FONT_ASCENT and FONT_DESCENT with no line gap (hhea, OS/2 typographic and
// Windows, the strikes' line metrics), weight and style, fixed pitch for cell fonts, the
// Unicode and code page ranges of the characters held, the names, and a character map of
// format 4 and, for characters above U+FFFF, format 12.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bdf/BdfFont.h"

namespace tarvik {

struct OpenTypeNames {
  std::string Family;  // the family name (name ID 1)
  bool Bold = false;   // usWeightClass 700, else 400
  bool Italic = false;
  std::string Version;  // the program's version, in name ID 5 and head.fontRevision
};

// "Regular", "Bold", "Italic" or "Bold Italic".
const char* OpenTypeStyleName(bool bold, bool italic);

// The PostScript name of a family and style: FAMILY-STYLE without the spaces and the
// characters a PostScript name may not hold, at most 63 characters.
std::string PostScriptName(const std::string& family, bool bold, bool italic);

// The units per em for fonts of these pixel sizes: for one size, the size times the largest
// power of two that keeps it within 2048, so that every pixel is a whole number of units
// (and a power of two of them, which FreeType scales exactly); for several sizes 2048.
int32_t UnitsPerEm(const std::vector<int32_t>& pixelSizes);

// The value in font units that most of the sizes read back as their pixel value: each entry
// is (pixels per em, the wanted value in pixels). `up` false: the value v * ppem / upem
// rounded half up (an advance, as Pango spaces glyphs); true: rounded up (an ascent or
// descent, as Pango and HarfBuzz give a line's height), of which the largest value that
// fits is taken. Among as many sizes, the smaller sizes are served first.
int64_t ChooseUnits(const std::vector<std::pair<int32_t, int32_t>>& pixelsAndValues, int32_t unitsPerEm,
                    bool up, size_t* missed = nullptr);

// The OpenType bitmap font of one or more sizes of a font (the same characters, styles and
// kind; distinct PIXEL_SIZEs): one strike each, in order of size. It has no outlines (no glyf,
// no loca), which tells FreeType and fontconfig that it is a bitmap font. Raises EngineError
// for a font no strike can hold (a pixel size, box or advance above 255 pixels).
std::string MakeBitmapOpenType(const std::vector<const BdfFont*>& sizes, const OpenTypeNames& names);

// The pixel-outline TrueType font of one size of a font, with that size's bitmaps as a strike
// where a strike can hold them (else without one). Raises EngineError for a font without
// characters or a glyph of more pixel edges than a TrueType glyph holds.
std::string MakePixelTrueType(const BdfFont& font, const OpenTypeNames& names);

}  // namespace tarvik
