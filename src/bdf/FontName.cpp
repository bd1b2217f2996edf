/*
 * Builds the XLFD names of fonts, and derives the spacing and average width that go into them.
 * Names made before drawing use the face's metrics; the name of a written font uses a tally filled
 * with one call per glyph and then judged as a whole. Cell fonts take both values from the cell
 * itself. Fields are joined by position, so a dash added or dropped shifts everything after it.
 */
#include "bdf/FontName.h"

#include <algorithm>

namespace tarvik {
namespace {

// Pieces shared by all names, up to and including the resolution fields.
std::string CommonHead(const FontSettings& settings, int32_t size, int32_t pixelSize) {
  // The double dash after "normal" is the empty ADD_STYLE_NAME field. Family X, size 12 and 16
  // pixels give "-MS Windows-X-medium-r-normal--16-120-72-72-", and the caller goes on with the
  // spacing.
  std::string name = "-MS Windows-";
  name += settings.Family;
  name += '-';
  name += settings.Bold ? "bold-" : "medium-";
  name += settings.Italic ? "i-normal--" : "r-normal--";
  name += std::to_string(pixelSize);
  name += '-';
  name += std::to_string(size * 10);
  name += "-72-72-";
  return name;
}

}  // namespace

std::string LatinFontName(const FontSettings& settings, int32_t size, const FontMetrics& minMetrics,
                          bool fixedSpacing) {
  std::string name = CommonHead(settings, size, minMetrics.Height);
  name += fixedSpacing ? "m-" : "p-";
  name += std::to_string(minMetrics.AveCharWidth * 10);
  name += "-iso8859-1";
  return name;
}

std::string HangulFontName(const FontSettings& settings, int32_t size, const FontMetrics& minMetrics,
                           bool fixedSpacing) {
  std::string name = CommonHead(settings, size, minMetrics.Height);
  name += fixedSpacing ? "c-" : "p-";
  // The average width is taken from the widest character here, where the Latin name takes the
  // face's average.
  name += std::to_string(minMetrics.MaxCharWidth * 10);
  name += "-ksc5601.1987-";
  name += std::to_string(static_cast<int>(settings.Encoding));
  return name;
}

UnicodeSpacing UnicodeSpacingOf(const FontMetrics& minMetrics, bool fixedPitch, int32_t halfWidthCell) {
  // Widths are in tenths of a pixel: a half-width cell of 8 pixels gives 80.
  if (fixedPitch) return {'c', halfWidthCell * 10};
  return {'p', minMetrics.AveCharWidth * 10};
}

std::string UnicodeFontName(const FontSettings& settings, int32_t size, const FontMetrics& minMetrics,
                            const UnicodeSpacing& spacing) {
  std::string name = CommonHead(settings, size, minMetrics.Height);
  name += spacing.Spacing;
  name += '-';
  name += std::to_string(spacing.AverageWidth);
  name += "-iso10646-1";
  return name;
}

void WidthTally::Add(const Glyph& glyph, int32_t fontAscent, int32_t fontDescent) {
  const int32_t width = glyph.DWidth;
  // The first glyph sets both limits; starting from the zeros would leave Narrowest at 0 for good.
  // This must come before Count is raised.
  if (Count == 0) Narrowest = Widest = width;
  Narrowest = std::min(Narrowest, width);
  Widest = std::max(Widest, width);
  Widths.insert(width);
  ++Count;
  // Widths are summed by magnitude, so a negative one does not cancel a positive one; widening
  // first keeps the negation from overflowing.
  Sum += width < 0 ? -static_cast<int64_t>(width) : width;
  // A blank code's empty box holds no ink at all.
  if (glyph.BbxWidth <= 0 || glyph.BbxHeight <= 0) return;
  // Once false, this stays false for the font. Ink may touch the edge: offset 1 and box width 7
  // fit a width of 8.
  InkInCells = InkInCells && glyph.BbxXOff >= 0 && glyph.BbxXOff + glyph.BbxWidth <= width &&
               glyph.BbxYOff >= -fontDescent && glyph.BbxYOff + glyph.BbxHeight <= fontAscent;
}

FontSpacing SpacingOf(const WidthTally& tally, bool twoCells) {
  FontSpacing result;
  // An empty tally keeps the defaults, 'p' and 0, and avoids dividing by zero below.
  if (tally.Count == 0) return result;
  // The mean of the widths in tenths, rounded half up.
  result.AverageWidth = static_cast<int32_t>((tally.Sum * 20 + tally.Count) / (tally.Count * 2));
  const bool oneWidth = tally.Narrowest == tally.Widest;
  // Two widths, one twice the other: nothing lies between them.
  const bool cells =
      oneWidth || (twoCells && tally.Widest == 2 * tally.Narrowest && tally.Widths.size() == 2);
  // Widths 8 and 16 with all ink inside give 'c' when two cells are allowed; with ink outside they
  // stay 'p', since 'm' needs a single width.
  if (tally.Narrowest > 0 && cells && tally.InkInCells) {
    result.Spacing = 'c';
  } else if (oneWidth) {
    result.Spacing = 'm';
  }
  return result;
}

// `charset` fills the last two fields, registry and encoding, and brings the dash between them but
// no leading one.
std::string WrittenFontName(const FontSettings& settings, int32_t size, int32_t pixelSize,
                            const FontSpacing& spacing, const std::string& charset) {
  std::string name = CommonHead(settings, size, pixelSize);
  name += spacing.Spacing;
  name += '-';
  name += std::to_string(spacing.AverageWidth);
  name += '-';
  name += charset;
  return name;
}

const char* CellAddStyle(AmbiguousWidth ambiguous) { return ambiguous == AmbiguousWidth::Wide ? "wide" : ""; }

std::string CellFontName(const FontSettings& settings, int32_t cellHeight, int32_t cellWidth,
                         int32_t emPixels) {
  // The em counts only in a pixel-size run and when above zero; otherwise the cell height serves
  // as the point size.
  const int32_t point = settings.PixelSizes && emPixels > 0 ? emPixels : cellHeight;
  std::string name = "-MS Windows-" + settings.Family + '-';
  name += settings.Bold ? "bold-" : "medium-";
  name += settings.Italic ? "i-normal-" : "r-normal-";
  // An empty style leaves two dashes in a row, which keeps the later fields in place. A cell 16
  // high and 8 wide with an em of 14 then ends in "--16-140-72-72-c-80-iso10646-1".
  name += CellAddStyle(settings.Ambiguous);
  name += '-' + std::to_string(cellHeight) + '-' + std::to_string(point * 10) + "-72-72-c-" +
          std::to_string(cellWidth * 10) + "-iso10646-1";
  return name;
}

}  // namespace tarvik
