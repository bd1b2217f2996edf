#include "raster/MetricsProbe.h"

#include "platform/CodePage.h"

namespace tarvik {

std::string FaceNameFromBuffer(const std::string& name, size_t bufferSize) {
  if (bufferSize == 0) return {};
  // The buffer holds the name in the Korean code page: a Hangul syllable takes two of its
  // bytes, and a cut never splits a character.
  return CutToCp949Length(name, bufferSize - 1);
}

void MetricsProbe::Measure(const LogicalFont& font, FontMetrics& metrics) {
  surfaceFont_ = font;
  surface_.reset();  // a face that cannot be opened leaves nothing selected
  surface_ = Realize(font);
  FaceName = FaceNameFromBuffer(surface_->FaceName());
  metrics = surface_->Metrics();
}

int32_t MetricsProbe::SurfaceTextWidth(std::string_view bytes) {
  return surface_ ? surface_->Extent(bytes).Cx : 0;
}

}  // namespace tarvik
