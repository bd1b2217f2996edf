#include "raster/MetricsProbe.h"

namespace tarvik {

FontMetrics MetricsOf(const TextMetric& tm) {
  return FontMetrics{tm.tmAscent,          tm.tmDescent,      tm.tmHeight,       tm.tmInternalLeading,
                     tm.tmExternalLeading, tm.tmAveCharWidth, tm.tmMaxCharWidth};
}

std::string FaceNameFromBuffer(const std::string& name, size_t bufferSize) {
  if (bufferSize == 0) return {};
  size_t n = std::min(name.size(), bufferSize - 1);
  // Step back over UTF-8 continuation bytes so that the cut ends on a whole character.
  if (n < name.size())
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n);
}

void MetricsProbe::Measure(const LogicalFont& font, TextMetric& tm, FontMetrics& metrics) {
  surfaceFont_ = font;
  surface_.reset();  // a face that cannot be opened leaves nothing selected
  surface_ = Realize(font);
  FaceName = FaceNameFromBuffer(surface_->FaceName());
  tm = surface_->Metrics();
  metrics = MetricsOf(tm);
}

int32_t MetricsProbe::SurfaceTextWidth(std::string_view bytes) {
  return surface_ ? surface_->Extent(bytes).cx : 0;
}

}  // namespace tarvik
