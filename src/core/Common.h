// Three small helpers shared by the rasterizer, the encoder and the inspector.
#pragma once
#include <cstdint>

namespace tarvik {

// Number of columns or rows from a to b inclusive (b - a + 1).
int32_t SpanLength(int32_t a, int32_t b);

// The upper four bits of a bitmap byte (x >> 4).
uint8_t HighNibble(uint8_t x);

// True when text[pos] and text[pos + 1] both lie in 0xA1..0xFE, i.e. a KS X 1001
// character in its GR bytes starts at pos. `text` is zero-terminated.
bool IsKscPair(const char* text, int32_t pos);

}  // namespace tarvik
