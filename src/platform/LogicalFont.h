// A font as the program asks for it: what a font object of the window stores.
#pragma once
#include <cstdint>
#include <string>

namespace tarvik {

enum : uint8_t {
  kAnsiCharset = 0,
  kDefaultCharset = 1,
  kHangeulCharset = 129,
};

struct LogicalFont {
  std::string Name;   // face name, UTF-8 ("굴림", "DejaVu Sans") or a path to a font file
  int32_t Height = 0; // negative: character (em) height in pixels; positive: cell height
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  uint8_t CharSet = kDefaultCharset;
  uint32_t Color = 0;  // 0x00BBGGRR; never reaches the canvas, whose ink is always black

  bool operator==(const LogicalFont&) const = default;
};

// Point size <-> height at a logical resolution in pixels per inch, as a font
// object converts them: Height = -MulDiv(size, dpi, 72), size = -MulDiv(Height, 72, dpi).
void SetPointSize(LogicalFont& font, int32_t size, int32_t dpi);
int32_t PointSize(const LogicalFont& font, int32_t dpi);
// Character height in pixels (the height negated).
void SetPixelHeight(LogicalFont& font, int32_t pixels);
int32_t PixelHeight(const LogicalFont& font);

// Copies the style bits only (bold, italic, underline, strike-out).
void CopyStyle(LogicalFont& to, const LogicalFont& from);

}  // namespace tarvik
