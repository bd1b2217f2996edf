// The XLFD names of the fonts of a size.
#pragma once
#include <cstdint>
#include <string>

#include "bdf/FontSettings.h"
#include "core/FontMetrics.h"
#include "raster/MetricsProbe.h"

namespace tarvik {

std::string LatinFontName(const FontSettings& settings, int32_t size, const FontMetrics& minMetrics,
                          bool fixedSpacing);
std::string HangulFontName(const FontSettings& settings, int32_t size, const FontMetrics& minMetrics,
                           bool fixedSpacing);

// The Unicode font's SPACING and AVERAGE_WIDTH: for a fixed-pitch face a character-cell
// font whose average width is the half-width cell, so that a terminal takes its
// full-width glyphs as exactly two cells; otherwise proportional with the face's average.
struct UnicodeSpacing {
  char spacing;          // 'c' or 'p'
  int32_t averageWidth;  // tenths of a pixel
};
UnicodeSpacing UnicodeSpacingOf(const FontMetrics& minMetrics, bool fixedPitch, int32_t halfWidthCell);

std::string UnicodeFontName(const FontSettings& settings, int32_t size, const FontMetrics& minMetrics,
                            const UnicodeSpacing& spacing);

}  // namespace tarvik
