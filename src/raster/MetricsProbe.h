// Measures a font at the two ends of the size range.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/FontMetrics.h"
#include "core/LogicalFont.h"
#include "platform/TextEngine.h"

namespace tarvik {

// The face name read from a realised font into a buffer of 31 bytes: at most 30 bytes
// of name in the Korean code page, cut on a whole character. The name stays UTF-8.
std::string FaceNameFromBuffer(const std::string& name, size_t bufferSize = 31);

// Owns the probe results and the probe surface (the font selected for measuring).
class MetricsProbe {
 public:
  // The metrics of the two ends of the range.
  FontMetrics MinMetrics;
  FontMetrics MaxMetrics;
  std::string FaceName;

  // Selects a copy of `font` into the probe surface and reads its face name and metrics
  // into FaceName / `metrics`. A face that cannot be opened raises FontError and leaves the
  // name and the metrics as they were.
  void Measure(const LogicalFont& font, FontMetrics& metrics);
  void MeasureMin(const LogicalFont& font) { Measure(font, MinMetrics); }
  void MeasureMax(const LogicalFont& font) { Measure(font, MaxMetrics); }

  // Text width on the probe surface, in its current font (0 before anything was selected).
  int32_t SurfaceTextWidth(std::string_view bytes);
  const LogicalFont& SurfaceFont() const { return surfaceFont_; }

 private:
  LogicalFont surfaceFont_;
  std::shared_ptr<RealizedFont> surface_;
};

}  // namespace tarvik
