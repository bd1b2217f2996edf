// The XLFD names of the Latin and Hangul fonts, built from the live settings.
#pragma once
#include <string>

#include "bdf/FontSource.h"
#include "raster/MetricsProbe.h"

namespace tarvik {

std::string LatinFontName(const FontSource& source, const FontMetrics& minMetrics, bool fixedSpacing);
std::string HangulFontName(const FontSource& source, const FontMetrics& minMetrics, bool fixedSpacing);

}  // namespace tarvik
