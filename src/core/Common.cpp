#include "core/Common.h"

#include <cstring>

namespace tarvik {

int32_t SpanLength(int32_t a, int32_t b) { return b - a + 1; }

uint8_t HighNibble(uint8_t x) { return static_cast<uint8_t>(x >> 4); }

bool IsKscPair(const char* text, int32_t pos) {
  if (text == nullptr || pos < 0) return false;
  const auto len = static_cast<int64_t>(std::strlen(text));
  if (pos >= len) return false;
  auto inRange = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xA1 && b <= 0xFE;
  };
  // text[pos + 1] is at worst the terminating zero, which fails the range test.
  return inRange(text[pos]) && inRange(text[pos + 1]);
}

}  // namespace tarvik
