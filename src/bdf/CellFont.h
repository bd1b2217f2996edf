// The cell font: the Unicode font made for a terminal. Every character takes exactly the
// columns a terminal gives it (glibc's wcwidth(), the East Asian Ambiguous characters one
// column or, in the wide mode, two), each column the same width, with its ink inside them.
// One-column characters come from the Latin face, two-column ones from the main face; box
// drawing, blocks and Braille are drawn from the cell. Glyphs are drawn by code point
// straight from the text engine's bitmaps, on as many threads as the run has.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bdf/FontSettings.h"
#include "bdf/MadeGlyph.h"
#include "core/EngineError.h"
#include "core/LogicalFont.h"
#include "raster/LineGlyphs.h"

namespace tarvik {

// Faces whose metrics (damaged: an em of a few units, advances or ascents of thousands) give a
// cell wider or higher than a cell may be: Width() x Height() pixels at PixelsPerEm(), more
// than MaxEms() ems each way. LatinFace() is MainFace() when the main face draws both.
class CellBoundsError : public FontError {
 public:
  CellBoundsError(const std::string& english, std::string latinFace, std::string mainFace,
                  int32_t pixelsPerEm, int32_t width, int32_t height, int32_t maxEms)
      : FontError(english),
        latin_(std::move(latinFace)),
        main_(std::move(mainFace)),
        em_(pixelsPerEm),
        width_(width),
        height_(height),
        maxEms_(maxEms) {}
  const std::string& LatinFace() const { return latin_; }
  const std::string& MainFace() const { return main_; }
  int32_t PixelsPerEm() const { return em_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t MaxEms() const { return maxEms_; }

 private:
  std::string latin_, main_;
  int32_t em_, width_, height_, maxEms_;
};

// The character whose advance in the Latin face is the cell's width (one column).
inline constexpr char32_t kCellWidthSample = U'0';

// The cell of one size and the faces at the sizes they are drawn at.
struct CellPlan {
  CellGeometry Cell;  // Width, Height (PIXEL_SIZE), Ascent, LightLine
  LogicalFont Latin;  // the Latin face at the run's size, in the run's style
  LogicalFont Main;   // the main face at the largest size whose full-width glyphs fit two columns
  // The fallback faces, in the order given, each at the run's size or, where its em or its
  // full-width glyphs would not fit the cell, at the largest size at which they do.
  std::vector<LogicalFont> Fallbacks;
  AmbiguousWidth Ambiguous = AmbiguousWidth::Narrow;
  LineGlyphSource LineGlyphs = LineGlyphSource::Drawn;

  int32_t Descent() const { return Cell.Height - Cell.Ascent; }
};

// The cell for the run's face `main` at its size and the Latin face `latin` (the same size
// and style). Measured on the upright regular faces, so that the bold and italic fonts of a
// size have the cell of the regular one. Raises FontError when a face cannot be opened.
CellPlan PlanCell(const LogicalFont& main, const LogicalFont& latin, const FontSettings& settings,
                  const std::vector<LogicalFont>& fallbacks = {});

// The faces of the stack by index: 0 the Latin face, 1 the main face, 2 and on the fallback
// faces in their order.
const LogicalFont& StackFace(const CellPlan& plan, int32_t index);
int32_t StackSize(const CellPlan& plan);

// The columns a terminal gives the character: wcwidth(), with the ambiguous characters two
// in the wide mode; 0 or less for a character a cell font leaves out.
int32_t CellColumns(char32_t code, AmbiguousWidth ambiguous);

// A character of the cell font: its columns, and which faces map it (a bit for each
// CellSource face); the glyph comes from the first of them, in the order of its columns,
// whose design fits (MakeCellGlyph).
struct CellChar {
  char32_t Code = 0;
  int32_t Columns = 1;
  CellSource Source = CellSource::Latin;  // Line: drawn from the cell; else the first face that maps it
  uint32_t Faces = 0;                     // bit 1 << StackFace index for each face that maps it
};

// Which face gave how many glyphs of a cell font, how many glyphs were cut at their cells'
// edges, and the characters of the faces that the font leaves out, by reason.
struct CellCounts {
  int32_t Latin = 0;
  int32_t Main = 0;
  int32_t Line = 0;
  std::vector<int32_t> Fallback;          // each fallback face's glyphs
  int32_t Narrowed = 0;                   // the faces' full-width line glyphs narrowed to their cells
  int32_t Cut = 0;                        // glyphs that lost ink at their cells' edges
  int32_t Synthesized = 0;                // glyphs of regular files in synthesized style (MakeCellGlyph)
  std::vector<char32_t> NoWidth;          // no terminal width (combining marks, format characters)
  std::vector<char32_t> NoFittingDesign;  // only a design wider than the one column, ink and all
  std::vector<char32_t> OutsideChars;     // the main face's characters that --chars leaves out
};

// The characters of the cell font, in code order: every character the faces map (but the
// excluded classes, UnicodeRepertoire) and the line glyphs (U+2500..U+259F, U+2800..U+28FF),
// or those of `only` and the space; each with its columns and the faces that map it.
// `counts` gets the line glyphs and what is left out before anything is drawn.
std::vector<CellChar> CellRepertoire(const CellPlan& plan, const std::optional<std::u32string>& only,
                                     CellCounts* counts = nullptr);

// Draws one character into its cells on the calling thread (with that thread's fonts): its
// glyph, or, when no face has a design that fits, nothing (leftOut). The face is chosen on
// the upright regular faces; where the chosen face's file in the run's style (a family's own
// bold or italic) lacks the character, it is drawn from the face's regular file in the style
// the engine synthesizes (emboldened, slanted), so every style holds every character alike.
MadeGlyph MakeCellGlyph(const CellPlan& plan, const CellChar& c);

// Every glyph in item order: on this thread, or drawn on `threads` worker threads while
// `take` gets them here in order. A failure of a worker or of `take` is raised once the
// workers have stopped.
void MakeCellGlyphs(const CellPlan& plan, const std::vector<CellChar>& items, int threads,
                    const std::function<void(MadeGlyph&)>& take);

}  // namespace tarvik
