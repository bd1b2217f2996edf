/*
 * Converts sizes to and from the signed Height, maps hinting modes to names and back, and copies
 * style flags.
 */
#include "core/LogicalFont.h"

#include "core/MulDiv.h"

namespace tarvik {

// At 96 dpi, size 10 gives 13.33, so Height is -13; PointSize turns that back through 9.75 into
// 10.
void SetPointSize(LogicalFont& font, int32_t size, int32_t dpi) { font.Height = -MulDiv(size, dpi, 72); }

int32_t PointSize(const LogicalFont& font, int32_t dpi) { return -MulDiv(font.Height, 72, dpi); }

void SetPixelHeight(LogicalFont& font, int32_t pixels) { font.Height = -pixels; }

int32_t PixelHeight(const LogicalFont& font) { return -font.Height; }

const char* HintingModeName(HintingMode mode) {
  switch (mode) {
    case HintingMode::Auto: return "auto";
    case HintingMode::None: return "none";
    case HintingMode::Font: break;
  }
  return "font";
}

std::optional<HintingMode> HintingModeFromName(std::string_view name) {
  // Comparing through HintingModeName keeps the spellings in one place, but a new mode must be
  // added to this list too.
  for (HintingMode m : {HintingMode::Font, HintingMode::Auto, HintingMode::None})
    if (name == HintingModeName(m)) return m;
  return std::nullopt;
}

void CopyStyle(LogicalFont& to, const LogicalFont& from) {
  to.Bold = from.Bold;
  to.Italic = from.Italic;
  to.Underline = from.Underline;
  to.StrikeOut = from.StrikeOut;
}

}  // namespace tarvik
