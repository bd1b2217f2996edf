// Measures a font at the two ends of the size range.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/LogicalFont.h"
#include "platform/TextEngine.h"
#include "platform/TextMetric.h"

namespace tarvik {

struct FontMetrics {
  int32_t Ascent = 0;
  int32_t Descent = 0;
  int32_t Height = 0;
  int32_t InternalLeading = 0;
  int32_t ExternalLeading = 0;
  int32_t AveCharWidth = 0;
  int32_t MaxCharWidth = 0;

  bool operator==(const FontMetrics&) const = default;
};

FontMetrics MetricsOf(const TextMetric& tm);

// The face name read from a realised font into a buffer of 31 bytes: at most 30 bytes
// of name in the Korean code page, cut on a whole character. The name stays UTF-8.
std::string FaceNameFromBuffer(const std::string& name, size_t bufferSize = 31);

// Owns the probe results and the probe surface (the font selected for measuring).
class MetricsProbe {
 public:
  FontMetrics MinMetrics;
  FontMetrics MaxMetrics;
  std::string FaceName;
  TextMetric MinTextMetric;
  TextMetric MaxTextMetric;

  // Selects a copy of `font` into the probe surface and reads its face name and text
  // metrics into FaceName / `tm` / `metrics`. A face that cannot be opened raises FontError
  // and leaves the name and the metrics as they were.
  void Measure(const LogicalFont& font, TextMetric& tm, FontMetrics& metrics);
  void MeasureMin(const LogicalFont& font) { Measure(font, MinTextMetric, MinMetrics); }
  void MeasureMax(const LogicalFont& font) { Measure(font, MaxTextMetric, MaxMetrics); }

  // Text width on the probe surface, in its current font (0 before anything was selected).
  int32_t SurfaceTextWidth(std::string_view bytes);
  const LogicalFont& SurfaceFont() const { return surfaceFont_; }

 private:
  LogicalFont surfaceFont_;
  std::shared_ptr<RealizedFont> surface_;
};

}  // namespace tarvik
