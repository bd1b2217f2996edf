// The XLFD names of the Latin and Hangul fonts, built from the live settings.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "bdf/FontSettings.h"
#include "core/FontMetrics.h"
#include "raster/Glyph.h"
#include "raster/MetricsProbe.h"

namespace tarvik {

// The names as a run announces a font before drawing it, from the face's metrics.
std::string LatinFontName(const FontSettings& settings, int32_t size, const FontMetrics& minMetrics,
                          bool fixedSpacing);
std::string HangulFontName(const FontSettings& settings, int32_t size, const FontMetrics& minMetrics,
                           bool fixedSpacing);

// The Unicode font's SPACING and AVERAGE_WIDTH: for a fixed-pitch face a character-cell
// font whose average width is the half-width cell, so that a terminal takes its
// full-width glyphs as exactly two cells; otherwise proportional with the face's average.
struct UnicodeSpacing {
  char Spacing;          // 'c' or 'p'
  int32_t AverageWidth;  // tenths of a pixel
};
UnicodeSpacing UnicodeSpacingOf(const FontMetrics& minMetrics, bool fixedPitch, int32_t halfWidthCell);

std::string UnicodeFontName(const FontSettings& settings, int32_t size, const FontMetrics& minMetrics,
                            const UnicodeSpacing& spacing);

// What a written font holds, gathered glyph by glyph: the widths written and whether every
// glyph's ink stays inside its cell (its width, the font's ascent and descent).
struct WidthTally {
  int64_t Count = 0;
  int64_t Sum = 0;
  int32_t Narrowest = 0;
  int32_t Widest = 0;
  std::set<int32_t> Widths;  // every width written, once
  bool InkInCells = true;

  void Add(const Glyph& glyph, int32_t fontAscent, int32_t fontDescent);
};

// SPACING and AVERAGE_WIDTH as the name and the properties both give them.
struct FontSpacing {
  char Spacing = 'p';        // 'c', 'm' or 'p'
  int32_t AverageWidth = 0;  // tenths of a pixel: the mean width, rounded
};
// A character-cell font ("c") has one width and every glyph's ink inside its cell; where
// `twoCells` allows, a glyph may take two cells of the narrowest width instead. A font of
// one width whose ink leaves its cells is monospaced ("m"); any other is proportional.
FontSpacing SpacingOf(const WidthTally& tally, bool twoCells);

// The name of a written font: its pixel size, what its glyphs hold, and its character set
// ("iso8859-1", "ksc5601.1987-0", ...).
std::string WrittenFontName(const FontSettings& settings, int32_t size, int32_t pixelSize,
                            const FontSpacing& spacing, const std::string& charset);

// A cell font's ADD_STYLE_NAME: empty in the narrow mode, "wide" when the ambiguous
// characters take two columns, so that both fonts of a size can be installed side by side.
const char* CellAddStyle(AmbiguousWidth ambiguous);

// A cell font's name: the cell height as its pixel size (and as its point size at 72 dpi),
// SPACING "c" and the cell width as its average width. A font of a pixel-size run gives
// its em instead as its point size (tenths: `emPixels` × 10 at 72 dpi): two ems whose
// cells are the same height keep names of their own.
std::string CellFontName(const FontSettings& settings, int32_t cellHeight, int32_t cellWidth,
                         int32_t emPixels = 0);

}  // namespace tarvik
