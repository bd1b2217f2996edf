// A font as the program asks for it: face, size, style, character set and hinting.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

enum : uint8_t {
  kAnsiCharset = 0,
  kDefaultCharset = 1,
  kHangeulCharset = 129,
};

// How outlines are fitted to the pixel grid before they are drawn in monochrome.
enum class HintingMode : uint8_t {
  Font,  // the face's own instructions (FreeType's default for the face)
  Auto,  // FreeType's auto-hinter, for faces with weak or no hints
  None,  // unhinted outlines
};

struct LogicalFont {
  std::string Name;    // face name, UTF-8 ("굴림", "DejaVu Sans") or a path to a font file
  int32_t Height = 0;  // negative: character (em) height in pixels; positive: cell height
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  uint8_t CharSet = kDefaultCharset;
  uint32_t Color = 0;                       // 0x00BBGGRR; never reaches the canvas, whose ink is always black
  HintingMode Hinting = HintingMode::Font;  // part of the font: sizes of other modes never mix
  // Whether an outline face's embedded bitmap strikes are drawn at the sizes they serve (as
  // the system's text engine draws them), or its outlines at every size. A face of bitmaps
  // only is always drawn from its strikes.
  bool EmbeddedBitmaps = true;

  bool operator==(const LogicalFont&) const = default;
};

// Point size <-> height at a logical resolution in pixels per inch, as a font
// object converts them: Height = -MulDiv(size, dpi, 72), size = -MulDiv(Height, 72, dpi).
void SetPointSize(LogicalFont& font, int32_t size, int32_t dpi);
int32_t PointSize(const LogicalFont& font, int32_t dpi);
// Character height in pixels (the height negated).
void SetPixelHeight(LogicalFont& font, int32_t pixels);
int32_t PixelHeight(const LogicalFont& font);

// The hinting modes by their command-line names: "font", "auto", "none".
const char* HintingModeName(HintingMode mode);
std::optional<HintingMode> HintingModeFromName(std::string_view name);

// Copies the style bits only (bold, italic, underline, strike-out).
void CopyStyle(LogicalFont& to, const LogicalFont& from);

}  // namespace tarvik
