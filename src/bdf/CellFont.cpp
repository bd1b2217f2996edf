#include "bdf/CellFont.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "bdf/GlyphEncoder.h"
#include "bdf/UnicodeRepertoire.h"
#include "core/EngineError.h"
#include "core/ParallelWork.h"
#include "platform/TerminalWidth.h"
#include "platform/TextEngine.h"

namespace tarvik {
namespace {

constexpr char32_t kSpace = U' ';
// The largest cell, in ems of the run's pixel size, each way.
constexpr int32_t kMaxCellEms = 3;

// Characters whose advance is a face's full-width advance, the first one the face has.
constexpr char32_t kFullWidthSamples[] = {0xAC00 /* 가 */, 0x3000 /* ideographic space */, 0x4E00 /* 一 */,
                                          0xFF21 /* Ａ */};

LogicalFont Upright(LogicalFont font) {
  font.Bold = font.Italic = font.Underline = font.StrikeOut = false;
  return font;
}

// The face in its style as the engine synthesizes it from the face's upright regular file.
LogicalFont SynthesizedFromRegular(const LogicalFont& styled) {
  const FaceMatch& regular = Realize(Upright(styled))->Face();
  LogicalFont font = styled;
  font.Name = regular.Index > 0 ? regular.File + ":" + std::to_string(regular.Index) : regular.File;
  return font;
}

int32_t FullWidthAdvance(RealizedFont& font) {
  for (const char32_t c : kFullWidthSamples)
    if (font.HasCharacter(c)) return font.CodeGlyph(c).Advance;
  return 0;
}

// The ink columns of a glyph's middle row: the thickness of a vertical stem.
int32_t MiddleRowInk(const GlyphImage& g) {
  if (g.Rows == 0) return 0;
  int32_t ink = 0;
  for (int c = 0; c < g.Width; ++c) ink += g.InkAt(g.Rows / 2, c) ? 1 : 0;
  return ink;
}

// A light line: as thick as the face's own "│", else as the stem of its "l".
int32_t LightLineOf(RealizedFont& latin) {
  int32_t line = 0;
  if (latin.HasCharacter(0x2502)) line = MiddleRowInk(latin.CodeGlyph(0x2502));
  if (line == 0 && latin.HasCharacter(U'l')) line = MiddleRowInk(latin.CodeGlyph(U'l'));
  return std::max(1, line);
}

struct InkBox {
  int32_t Left = 0, Top = 0, Right = -1, Bottom = -1;  // inclusive; empty when right < left
  bool Empty() const { return Right < Left; }
};

InkBox InkOf(const GlyphImage& g) {
  InkBox box;
  if (!PlacedInk{&g, 0, 0}.Extent(box.Left, box.Top, box.Right, box.Bottom)) return InkBox{};
  return box;
}

// A glyph's cells as a bitmap of their own, rows of whole bytes as the text engine draws them;
// one a thread, reused from glyph to glyph.
GlyphImage& CellImage(int32_t span, int32_t height) {
  thread_local GlyphImage image;
  image.Width = span;
  image.Rows = height;
  image.Pitch = (span + 7) / 8;
  image.Bits.assign(static_cast<size_t>(image.Pitch) * static_cast<size_t>(height), 0);
  return image;
}

void SetInk(GlyphImage& image, int32_t row, int32_t column) {
  image
      .Bits[static_cast<size_t>(row) * static_cast<size_t>(image.Pitch) + static_cast<size_t>(column >> 3)] |=
      BitMask[column & 7];
}

// Paper outside columns [from, to) of a row of `pitch` bytes.
void KeepColumns(uint8_t* row, int32_t pitch, int32_t from, int32_t to) {
  for (int32_t b = 0; b < pitch; ++b) {
    const int32_t lo = std::clamp(from - b * 8, 0, 8), hi = std::clamp(to - b * 8, 0, 8);
    const auto keep = static_cast<uint8_t>(lo >= hi ? 0 : (0xFF >> lo) & (0xFF00 >> hi));
    row[b] &= keep;
  }
}

// Where ink of `length` pixels starting at `at` goes in `room` pixels: where it is when it
// fits, else moved in by as little as it takes; ink longer than the room is moved only as far
// as it takes to cover the whole room, and is cut at its edges.
int32_t FitInside(int32_t at, int32_t length, int32_t room) {
  if (length > room) return std::clamp(at, room - length, 0);
  return std::clamp(at, 0, room - length);
}

// The face's glyph in its cells: its advance centred in the columns (an odd pixel to the
// right), its baseline on the cell's; ink that would leave the cells is moved in, and cut
// at the cells' edges only where it is larger than the cells (synthetic bold's extra column
// on a glyph that filled its cell, an overhang on both sides). Where the ink fits, it is
// read from the face's bitmap in place; where it is cut, the cells get a bitmap of their own.
struct Placed {
  PlacedInk Ink;  // in the cells' columns and rows
  InkBox Box;     // empty when the glyph has no ink in the cells
  bool Cut = false;
};

Placed PlaceGlyph(const GlyphImage& g, int32_t span, const CellGeometry& cell) {
  Placed placed;
  const InkBox ink = InkOf(g);
  if (ink.Empty()) return placed;
  const int32_t pen = (span - g.Advance) / 2;
  const int32_t inkWidth = ink.Right - ink.Left + 1, inkHeight = ink.Bottom - ink.Top + 1;
  const int32_t left = FitInside(pen + g.Left + ink.Left, inkWidth, span);
  const int32_t top = FitInside(cell.Ascent - g.Top + ink.Top, inkHeight, cell.Height);
  placed.Ink = PlacedInk{&g, left - ink.Left, top - ink.Top};
  // The ink box's edges hold ink, so ink is cut exactly when the box leaves the cells.
  placed.Cut = left < 0 || top < 0 || left + inkWidth > span || top + inkHeight > cell.Height;
  if (!placed.Cut) {
    placed.Box = InkBox{left, top, left + inkWidth - 1, top + inkHeight - 1};
    return placed;
  }
  GlyphImage& image = CellImage(span, cell.Height);
  for (int32_t r = std::max(0, top); r < std::min(cell.Height, top + inkHeight); ++r) {
    uint8_t* row = image.Bits.data() + static_cast<size_t>(r) * static_cast<size_t>(image.Pitch);
    placed.Ink.RowBytes(r, 0, image.Pitch, row);
    KeepColumns(row, image.Pitch, std::max(0, left), std::min(span, left + inkWidth));
  }
  placed.Ink = PlacedInk{&image, 0, 0};
  placed.Box = InkOf(image);
  return placed;
}

// The face's glyph with its advance narrowed to `span` columns: each column of the cells
// takes the ink of every column of the design that falls in it, so no stroke is lost; the
// rows as PlaceGlyph places them.
void PlaceNarrowed(const GlyphImage& g, int32_t span, const CellGeometry& cell, GlyphImage& image) {
  const InkBox ink = InkOf(g);
  if (ink.Empty()) return;
  const int32_t from = std::min(0, g.Left + ink.Left), to = std::max(g.Advance, g.Left + ink.Right + 1);
  const int32_t design = std::max(1, to - from);
  const int32_t inkHeight = ink.Bottom - ink.Top + 1;
  const int32_t top = FitInside(cell.Ascent - g.Top + ink.Top, inkHeight, cell.Height);
  for (int32_t r = 0; r < inkHeight; ++r) {
    if (top + r < 0 || top + r >= cell.Height) continue;
    for (int32_t c = ink.Left; c <= ink.Right; ++c) {
      if (!g.InkAt(ink.Top + r, c)) continue;
      SetInk(image, top + r, static_cast<int32_t>(int64_t{g.Left + c - from} * span / design));
    }
  }
}

// How a face's design suits a character's cells: its ink fits them; it does not, but it may
// be cut to them (a two-column character, or a one-column design whose advance is nearer one
// column than two); or a one-column character has only a full-width design larger than
// its column, which a terminal draws better from a font of its own.
enum class Fit { Fits, Cut, No };

Fit FitOf(const GlyphImage& g, int32_t columns, const CellGeometry& cell) {
  const InkBox ink = InkOf(g);
  if (ink.Empty()) return Fit::Fits;
  const int32_t span = columns * cell.Width;
  if (ink.Right - ink.Left + 1 <= span && ink.Bottom - ink.Top + 1 <= cell.Height) return Fit::Fits;
  if (columns == 2 || 2 * g.Advance < 3 * cell.Width) return Fit::Cut;
  return Fit::No;
}

constexpr uint32_t Bit(int32_t face) { return 1u << static_cast<unsigned>(face); }

// The order in which the faces are asked for a character: for one column the Latin face,
// then the main face; for two the main face, then the Latin face; then the fallback faces.
std::vector<int32_t> FaceOrder(const CellPlan& plan, int32_t columns) {
  std::vector<int32_t> order = columns == 2 ? std::vector<int32_t>{1, 0} : std::vector<int32_t>{0, 1};
  for (int32_t i = 2; i < StackSize(plan); ++i) order.push_back(i);
  return order;
}

CellSource SourceOf(int32_t face) {
  return face == 0 ? CellSource::Latin : face == 1 ? CellSource::Main : CellSource::Fallback;
}

void PlaceLineGlyph(const CellBitmap& drawn, int32_t span, int32_t height, GlyphImage& image) {
  for (int32_t r = 0; r < std::min(height, drawn.Height); ++r)
    for (int32_t c = 0; c < std::min(span, drawn.Width); ++c)
      if (drawn.At(r, c)) SetInk(image, r, c);
}

// A cell that no face in good order gives: a damaged face's metrics (an em of a few units,
// advances or ascents of thousands) would otherwise make a font of cells thousands of pixels
// wide or high that every terminal refuses or chokes on.
void CheckCellBounds(const CellGeometry& cell, int32_t ppem, const std::string& latin,
                     const std::string& main) {
  const int32_t em = std::max(1, ppem);
  if (cell.Width <= kMaxCellEms * em && cell.Height <= kMaxCellEms * em) return;
  const std::string size = std::to_string(cell.Width) + " x " + std::to_string(cell.Height);
  const std::string faces = latin == main ? "the face \"" + main + "\""
                                          : "the Latin face \"" + latin + "\" with the face \"" + main + "\"";
  throw CellBoundsError(faces + " would give a cell of " + size + " pixels at " + std::to_string(em) +
                            " pixels per em (at most " + std::to_string(kMaxCellEms) +
                            " ems each way): the metrics are damaged",
                        latin, main, em, cell.Width, cell.Height, kMaxCellEms);
}

}  // namespace

const LogicalFont& StackFace(const CellPlan& plan, int32_t index) {
  if (index == 0) return plan.Latin;
  if (index == 1) return plan.Main;
  return plan.Fallbacks[static_cast<size_t>(index - 2)];
}

int32_t StackSize(const CellPlan& plan) { return 2 + static_cast<int32_t>(plan.Fallbacks.size()); }

CellPlan PlanCell(const LogicalFont& main, const LogicalFont& latin, const FontSettings& settings,
                  const std::vector<LogicalFont>& fallbacks) {
  CellPlan plan;
  plan.Latin = latin;
  plan.Main = main;
  plan.Ambiguous = settings.Ambiguous;
  plan.LineGlyphs = settings.LineGlyphs;
  const std::shared_ptr<RealizedFont> latinFace = Realize(Upright(latin));
  const char32_t sample = latinFace->HasCharacter(kCellWidthSample) ? kCellWidthSample : kSpace;
  const int32_t width = std::max(1, latinFace->CodeGlyph(sample).Advance);
  // The main face shrinks, once for the whole font, until its full-width glyphs fit two columns.
  std::shared_ptr<RealizedFont> mainFace = Realize(Upright(plan.Main));
  for (int32_t ppem = PixelHeight(plan.Main); ppem > 1 && FullWidthAdvance(*mainFace) > 2 * width;) {
    SetPixelHeight(plan.Main, --ppem);
    mainFace = Realize(Upright(plan.Main));
  }
  const FontMetrics& l = latinFace->Metrics();
  const FontMetrics& m = mainFace->Metrics();
  plan.Cell.Width = width;
  plan.Cell.Ascent = std::max({1, l.Ascent, m.Ascent});
  plan.Cell.Height = plan.Cell.Ascent + std::max({0, l.Descent, m.Descent});
  plan.Cell.LightLine = LightLineOf(*Realize(latin));
  // Each fallback face shrinks, once for the whole font, until its em fits the cell's height
  // and its full-width glyphs two columns.
  for (LogicalFont face : fallbacks) {
    std::shared_ptr<RealizedFont> realized = Realize(Upright(face));
    for (int32_t ppem = PixelHeight(face); ppem > 1 && (realized->PixelsPerEm() > plan.Cell.Height ||
                                                        FullWidthAdvance(*realized) > 2 * width);) {
      SetPixelHeight(face, --ppem);
      realized = Realize(Upright(face));
    }
    plan.Fallbacks.push_back(face);
  }
  CheckCellBounds(plan.Cell, latinFace->PixelsPerEm(), latinFace->FaceName(), mainFace->FaceName());
  return plan;
}

int32_t CellColumns(char32_t code, AmbiguousWidth ambiguous) {
  const int width = TerminalWidth(code);
  if (width == 1 && ambiguous == AmbiguousWidth::Wide && IsEastAsianAmbiguous(code)) return 2;
  return width;
}

std::vector<CellChar> CellRepertoire(const CellPlan& plan, const std::optional<std::u32string>& only,
                                     CellCounts* counts) {
  CellCounts tally;
  // Decided on the upright regular faces, so that every style of a size holds the same characters.
  std::vector<std::shared_ptr<RealizedFont>> stack;
  for (int32_t i = 0; i < StackSize(plan); ++i) stack.push_back(Realize(Upright(StackFace(plan, i))));
  // Every character a face of the stack maps, and the drawn line glyphs.
  std::vector<char32_t> mapped;
  for (int32_t i = 0; i < StackSize(plan); ++i) {
    if (i == 0 && plan.Latin == plan.Main) continue;
    const std::vector<char32_t> more = stack[static_cast<size_t>(i)]->Characters();
    mapped.insert(mapped.end(), more.begin(), more.end());
  }
  std::sort(mapped.begin(), mapped.end());
  mapped.erase(std::unique(mapped.begin(), mapped.end()), mapped.end());
  if (only) {
    const std::u32string wanted = [&] {
      std::u32string sorted = *only;
      std::sort(sorted.begin(), sorted.end());
      return sorted;
    }();
    for (const char32_t c : mapped)
      if (c != kSpace && !IsExcludedCharacter(c) && !std::binary_search(wanted.begin(), wanted.end(), c))
        tally.OutsideChars.push_back(c);
  }
  if (plan.LineGlyphs == LineGlyphSource::Drawn) {
    for (char32_t c = 0x2500; c <= 0x259F; ++c) mapped.push_back(c);
    for (char32_t c = 0x2800; c <= 0x28FF; ++c) mapped.push_back(c);
  }
  std::vector<CellChar> chars;
  for (const UnicodeChar& u : UnicodeRepertoire(mapped, only)) {
    const char32_t code = u.Code;
    const int32_t columns = CellColumns(code, plan.Ambiguous);
    if (columns <= 0) {
      tally.NoWidth.push_back(code);
      continue;
    }
    CellChar c{code, columns, CellSource::Latin, 0};
    if ((IsLineGlyph(code) || IsPowerlineSeparator(code)) && plan.LineGlyphs == LineGlyphSource::Drawn) {
      c.Source = CellSource::Line;
      ++tally.Line;
    } else {
      for (int32_t i = 0; i < StackSize(plan); ++i)
        if (stack[static_cast<size_t>(i)]->HasCharacter(code)) c.Faces |= Bit(i);
      if (c.Faces == 0 && code != kSpace) continue;
      for (const int32_t face : FaceOrder(plan, columns))
        if (c.Faces & Bit(face)) {
          c.Source = SourceOf(face);
          break;
        }
    }
    chars.push_back(c);
  }
  if (counts) *counts = tally;
  return chars;
}

MadeGlyph MakeCellGlyph(const CellPlan& plan, const CellChar& c) {
  const int32_t span = c.Columns * plan.Cell.Width, height = plan.Cell.Height;
  MadeGlyph made;
  made.Bdf.Code = c.Code;
  made.Source = c.Source;
  static const GlyphImage kPaper;
  Placed placed{PlacedInk{&kPaper, 0, 0}, InkBox{}, false};
  std::shared_ptr<RealizedFont> face;  // holds the glyph that `placed` may read in place
  if (c.Source == CellSource::Line) {
    GlyphImage& image = CellImage(span, height);
    PlaceLineGlyph(DrawLineGlyph(c.Code, plan.Cell, c.Columns), span, height, image);
    placed = Placed{PlacedInk{&image, 0, 0}, InkOf(image), false};
  } else {
    // The first face, in the stack's order for the character's columns, whose design fits;
    // else the first whose design may be cut to the cells. Decided on the upright regular faces.
    std::optional<int32_t> chosen, cutOne;
    for (const int32_t index : FaceOrder(plan, c.Columns)) {
      if (!(c.Faces & Bit(index))) continue;
      const Fit fit =
          FitOf(Realize(Upright(StackFace(plan, index)))->CodeGlyph(c.Code), c.Columns, plan.Cell);
      if (fit == Fit::Fits) {
        chosen = index;
        break;
      }
      if (fit == Fit::Cut && !cutOne) cutOne = index;
    }
    if (!chosen) chosen = cutOne;
    // A face's own line glyph drawn only full width is narrowed to its cells, every stroke
    // kept: a terminal's box drawing needs it there, not from a font of its own.
    bool narrow = false;
    if (!chosen && IsLineGlyph(c.Code))
      for (const int32_t index : FaceOrder(plan, c.Columns))
        if (c.Faces & Bit(index)) {
          chosen = index;
          narrow = true;
          break;
        }
    if (!chosen && c.Faces != 0) {
      made.LeftOut = true;
      return made;
    }
    made.Face = chosen.value_or(0);
    made.Source = SourceOf(made.Face);
    made.Narrowed = narrow;
    face = Realize(StackFace(plan, made.Face));
    // The face's own bold or italic file may lack what its regular file maps: the regular
    // file's glyph, in the style the engine synthesizes, rather than the missing-glyph box.
    if ((c.Faces & Bit(made.Face)) && !face->HasCharacter(c.Code)) {
      face = Realize(SynthesizedFromRegular(StackFace(plan, made.Face)));
      made.Synthesized = true;
    }
    if (narrow) {
      GlyphImage& image = CellImage(span, height);
      PlaceNarrowed(face->CodeGlyph(c.Code), span, plan.Cell, image);
      placed = Placed{PlacedInk{&image, 0, 0}, InkOf(image), false};
    } else {
      placed = PlaceGlyph(face->CodeGlyph(c.Code), span, plan.Cell);
      made.Cut = placed.Cut;
    }
  }
  // A glyph without ink is one blank pixel on the baseline: every BDF reader takes that.
  InkBox box = placed.Box;
  if (box.Empty()) {
    box = InkBox{0, plan.Cell.Ascent - 1, 0, plan.Cell.Ascent - 1};
    placed.Ink = PlacedInk{&kPaper, 0, 0};
  }

  Glyph glyph;
  glyph.DWidth = span;
  glyph.SWidth = (span * 1000 + height / 2) / height;
  glyph.BbxWidth = box.Right - box.Left + 1;
  glyph.BbxHeight = box.Bottom - box.Top + 1;
  glyph.BbxXOff = box.Left;
  glyph.BbxYOff = plan.Cell.Ascent - 1 - box.Bottom;
  glyph.InkLeft = box.Left, glyph.InkTop = box.Top;
  glyph.InkRight = box.Right, glyph.InkBottom = box.Bottom;
  made.Bdf = EncodeHangulGlyph(glyph, placed.Ink, static_cast<int32_t>(c.Code));
  made.Drawn = glyph;
  return made;
}

void MakeCellGlyphs(const CellPlan& plan, const std::vector<CellChar>& items, int threads,
                    const std::function<void(MadeGlyph&)>& take) {
  if (threads <= 1 || items.size() < kItemsWorthThreads) {
    for (const CellChar& c : items) {
      MadeGlyph made = MakeCellGlyph(plan, c);
      take(made);
    }
    return;
  }
  struct NoState {};
  WorkPool pool(threads);
  MakeInOrder(
      pool, items.size(), [](int) { return NoState{}; },
      [&](NoState&, size_t i) { return MakeCellGlyph(plan, items[i]); }, take);
}

}  // namespace tarvik
