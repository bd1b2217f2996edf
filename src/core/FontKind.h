// The kinds of font a run makes of each size.
#pragma once

namespace tarvik {

// Latin (ISO 8859-1), Hangul (KS X 1001) and Unicode (ISO 10646-1, plain or a cell font).
enum class FontKind { Latin, Hangul, Unicode };

}  // namespace tarvik
