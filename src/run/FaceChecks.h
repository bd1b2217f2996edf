// The checks a request passes before the first file of a run is written, shared by both
// front ends; each words a fault in its own language.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarvik {

class RealizedFont;

struct FaceFault {
  enum class Kind { None, DamagedTable, NoStrike, NameTooLong };
  Kind Type = Kind::None;
  std::string Table;         // DamagedTable: the table's tag, printable
  std::vector<int> Strikes;  // NoStrike: the face's strikes, in pixels
  int32_t Size = 0;          // NoStrike: the first point size without one
  int32_t Pixels = 0;        // NoStrike: its pixels per em
  std::string LongestName;   // NameTooLong: the longest file name the run would make
  size_t Limit = 0;          // NameTooLong: the longest the file system takes
  explicit operator bool() const { return Type != Kind::None; }
};

// A table that the font file does not hold whole, or, for a face with bitmaps only, a size
// of the range without a strike (at `dpi`, MulDiv(size, dpi, 72) pixels).
FaceFault CheckFace(const RealizedFont& font, int32_t sizeMin, int32_t sizeMax, int32_t dpi);

// A file name of the run (the longest is a working name of the largest size, with the
// wide cell font's "w" when `wide`) longer than the file system of `directory`, or of the
// nearest directory above it that exists, takes; `pixelSizes`: the sizes are pixel sizes,
// named so.
FaceFault CheckFileNames(const std::string& family, int32_t sizeMax, bool bold, bool italic,
                         const std::string& directory, bool pixelSizes = false, bool wide = false);

// A kind of font whose fixed table the face covers less than half of: the Latin font's
// printable ASCII (94 characters), the Hangul font's 2,350 KS X 1001 syllables. Every other
// cell of such a font would hold the face's missing-glyph shape. (The Unicode font holds only
// what the face has.)
struct KindShortfall {
  enum class Kind { Latin, Hangul };
  Kind Type = Kind::Latin;
  int32_t Present = 0;  // the table's characters the face has
  int32_t Total = 0;    // the table's characters
};

// The kinds asked for that the face lacks most of, Latin before Hangul.
std::vector<KindShortfall> CheckCoverage(const RealizedFont& font, bool latin, bool hangul);

}  // namespace tarvik
