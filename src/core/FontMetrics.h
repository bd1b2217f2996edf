// The metrics of a realised font at its size, in pixels, with the meanings of the text
// metrics that the program's logic was written against (ascent + descent = height, the
// internal leading inside it, the external leading below it).
#pragma once
#include <cstdint>

namespace tarvik {

struct FontMetrics {
  int32_t Height = 0;
  int32_t Ascent = 0;
  int32_t Descent = 0;
  int32_t InternalLeading = 0;
  int32_t ExternalLeading = 0;
  int32_t AveCharWidth = 0;
  int32_t MaxCharWidth = 0;
  int32_t Weight = 0;
  int32_t Overhang = 0;
  int32_t DigitizedAspectX = 0;
  int32_t DigitizedAspectY = 0;
  uint8_t FirstChar = 0;
  uint8_t LastChar = 0;
  uint8_t DefaultChar = 0;
  uint8_t BreakChar = 0;
  uint8_t Italic = 0;
  uint8_t Underlined = 0;
  uint8_t StruckOut = 0;
  uint8_t PitchAndFamily = 0;
  uint8_t CharSet = 0;

  bool operator==(const FontMetrics&) const = default;
};

}  // namespace tarvik
