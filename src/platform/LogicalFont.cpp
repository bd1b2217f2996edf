/*
 * Converts between point sizes, pixel heights and the signed Height field, and copies style flags
 * between fonts.
 */
#include "platform/LogicalFont.h"

#include "platform/MulDiv.h"

namespace tarvik {

void SetPointSize(LogicalFont& font, int32_t size, int32_t dpi) {
  // Size 12 at 96 dpi stores -16: 12 * 96 / 72, negated.
  font.Height = -MulDiv(size, dpi, 72);
}

int32_t PointSize(const LogicalFont& font, int32_t dpi) {
  return -MulDiv(font.Height, 72, dpi);
}

void SetPixelHeight(LogicalFont& font, int32_t pixels) { font.Height = -pixels; }

int32_t PixelHeight(const LogicalFont& font) { return -font.Height; }

void CopyStyle(LogicalFont& to, const LogicalFont& from) {
  to.Bold = from.Bold;
  to.Italic = from.Italic;
  to.Underline = from.Underline;
  to.StrikeOut = from.StrikeOut;
}

}  // namespace tarvik
