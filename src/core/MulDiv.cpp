/*
 * Scales by a fraction in 64-bit arithmetic, working on magnitudes and restoring the sign last.
 */
#include "core/MulDiv.h"

#include <cstdlib>
#include <limits>

namespace tarvik {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const uint64_t num = static_cast<uint64_t>(std::llabs(product));
  const uint64_t den = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(c)));
  // 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4.
  const uint64_t magnitude = (num + den / 2) / den;  // half rounds up in magnitude
  // INT32_MIN is turned away as well, since its magnitude exceeds the maximum.
  if (magnitude > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return -1;
  const auto m = static_cast<int64_t>(magnitude);
  return static_cast<int32_t>(negative ? -m : m);
}

}  // namespace tarvik
