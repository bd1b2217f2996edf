#pragma once
#include <cstdint>

namespace tarvik {

// a * b / c with a 64-bit product, rounded to the nearest integer, halves away
// from zero. Returns -1 when c is 0 or the result does not fit in 32 bits: the size and
// height conversions were written against a MulDiv that answers so, and keep its answers.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

}  // namespace tarvik
