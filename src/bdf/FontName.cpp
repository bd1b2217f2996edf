#include "bdf/FontName.h"

namespace tarvik {
namespace {

// Pieces shared by both names, up to and including the resolution fields.
std::string CommonHead(const FontSettings& settings, int32_t size, const FontMetrics& minMetrics) {
  std::string name = "-MS Windows-";
  name += settings.Family;
  name += '-';
  name += settings.Bold ? "bold-" : "medium-";
  name += settings.Italic ? "i-normal--" : "r-normal--";
  name += std::to_string(minMetrics.Height);
  name += '-';
  name += std::to_string(size * 10);
  name += "-72-72-";
  return name;
}

}  // namespace

std::string LatinFontName(const FontSettings& settings, int32_t size, const FontMetrics& minMetrics,
                          bool fixedSpacing) {
  std::string name = CommonHead(settings, size, minMetrics);
  name += fixedSpacing ? "m-" : "p-";
  name += std::to_string(minMetrics.AveCharWidth * 10);
  name += "-iso8859-1";
  return name;
}

std::string HangulFontName(const FontSettings& settings, int32_t size, const FontMetrics& minMetrics,
                           bool fixedSpacing) {
  std::string name = CommonHead(settings, size, minMetrics);
  name += fixedSpacing ? "c-" : "p-";
  name += std::to_string(minMetrics.MaxCharWidth * 10);
  name += "-ksc5601.1987-";
  name += std::to_string(static_cast<int>(settings.Encoding));
  return name;
}

UnicodeSpacing UnicodeSpacingOf(const FontMetrics& minMetrics, bool fixedPitch, int32_t halfWidthCell) {
  if (fixedPitch) return {'c', halfWidthCell * 10};
  return {'p', minMetrics.AveCharWidth * 10};
}

std::string UnicodeFontName(const FontSettings& settings, int32_t size, const FontMetrics& minMetrics,
                            const UnicodeSpacing& spacing) {
  std::string name = CommonHead(settings, size, minMetrics);
  name += spacing.spacing;
  name += '-';
  name += std::to_string(spacing.averageWidth);
  name += "-iso10646-1";
  return name;
}

}  // namespace tarvik
