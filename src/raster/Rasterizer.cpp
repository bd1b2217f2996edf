#include "raster/Rasterizer.h"

#include <algorithm>
#include <exception>

#include "core/Common.h"

namespace tarvik {

namespace {
// The codes drawn as blanks: their box is empty whatever the face draws.
bool IsBlankCode(uint8_t code) { return code == 0 || code == 32 || code == 160; }
}  // namespace

int32_t ScalableWidth(int32_t cellWidth, int32_t cellHeight) {
  // A realised font never has a zero height; guard the division all the same.
  if (cellHeight == 0) return 0;
  return (cellWidth * 72000) / (cellHeight * 72);
}

Rasterizer::Rasterizer(MetricsProbe& probe, RunningExtents& extents, const CanvasSettings& canvas,
                       RasterObserver* observer)
    : probe_(probe), extents_(extents), settings_(canvas), observer_(observer ? observer : &null_) {}

void Rasterizer::PrepareSize(const LogicalFont& canvasFont, const LogicalFont& minFont,
                             const LogicalFont& maxFont) {
  CanvasFont = canvasFont;
  std::exception_ptr failure;
  try {
    probe_.MeasureMin(minFont);
  } catch (const FontError&) {
    failure = std::current_exception();
  }
  try {
    probe_.MeasureMax(maxFont);
  } catch (const FontError&) {
    if (!failure) failure = std::current_exception();
  }
  extents_.Reset();
  if (failure) std::rethrow_exception(failure);
}

void Rasterizer::ClearCanvas() {
  observer_->CanvasCleared();
  if (!canvas_) canvas_.emplace(settings_.Width, settings_.Height);
  canvas_->Fill(0, 0, canvas_->Width(), canvas_->Height(), Canvas::OutsideIndex);
  observer_->CanvasChanged();
}

Glyph Rasterizer::RenderLatinGlyph(uint8_t code) {
  const char byte = static_cast<char>(code);
  directInk_.reset();
  std::optional<Glyph> direct = DrawDirect(std::string_view(&byte, 1), false);
  if (!direct) ClearCanvas();
  Glyph glyph = direct ? *direct : Draw(std::string_view(&byte, 1));
  glyph.CharCode = code;
  if (!direct) MeasureCell(glyph);
  if (IsBlankCode(code))
    BoxBlankCode(glyph);
  else if (direct)
    MeasureDirectInk(glyph);
  else
    BoxInk(glyph);
  Finish(glyph);
  return glyph;
}

Glyph Rasterizer::RenderHangulGlyph(uint8_t lead, uint8_t trail) {
  const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  directInk_.reset();
  std::optional<Glyph> direct = DrawDirect(std::string_view(bytes, 2), true);
  if (!direct) ClearCanvas();
  Glyph glyph = direct ? *direct : Draw(std::string_view(bytes, 2));
  if (!direct) MeasureCell(glyph);
  BoxWholeCell(glyph);
  Finish(glyph);
  return glyph;
}

RealizedFont& Rasterizer::CurrentFont() {
  if (!font_ || fontKey_ != CanvasFont) {
    font_ = Realize(CanvasFont);
    fontKey_ = CanvasFont;
  }
  return *font_;
}

// The glyph's cell from its advance, its ink placed as the canvas would hold it, when the
// glyph may skip the canvas; nothing when it must be drawn there.
std::optional<Glyph> Rasterizer::DrawDirect(std::string_view bytes, bool wide) {
  if (!withoutCanvas_ || ScanningFindersSelected() || CanvasFont.Italic) return std::nullopt;
  RealizedFont& font = CurrentFont();
  if (font.DrawsLines()) return std::nullopt;
  const TextExtent extent = font.Extent(bytes);
  const int canvasWidth = CanvasWidth();
  // Every row and column the canvas path reads must lie on the canvas; else the canvas
  // path runs and raises or clips as it does.
  const int rowsRead = wide ? extent.cy : ScanRows();
  if (extent.cx < 0 || extent.cx + kColumnBeforeOrigin >= canvasWidth || rowsRead > CanvasHeight() ||
      extent.cy > CanvasHeight())
    return std::nullopt;
  Glyph glyph;
  glyph.CellWidth = extent.cx;
  glyph.CellHeight = extent.cy;
  glyph.DWidth = glyph.CellWidth;
  glyph.SWidth = ScalableWidth(glyph.CellWidth, glyph.CellHeight);
  glyph.CellLeft = FixedCellLeft();
  const RightEdge right = AdvanceCellRight(glyph.CellWidth);
  glyph.CellRight = right.Column;
  glyph.CellRightSource = right.Source;
  observer_->CellMeasured(SpanLength(glyph.CellLeft, glyph.CellRight), glyph.CellHeight);
  // Asked last: the image stays valid until the font draws another glyph.
  const GlyphImage& image = font.Glyph(bytes);
  directInk_ = PlacedInk{&image, OriginX + image.Left, font.Metrics().Ascent - image.Top};
  return glyph;
}

// BoxInk on the placed ink: the ink box over the cell's columns and the scanned rows.
void Rasterizer::MeasureDirectInk(Glyph& glyph) const {
  const PlacedInk& ink = *directInk_;
  int32_t left = glyph.CellRight, right = glyph.CellLeft, top = -1, bottom = -1;
  for (int32_t r = 0, rows = ScanRows(); r < rows; ++r) {
    for (int32_t c = glyph.CellLeft; c <= glyph.CellRight; ++c) {
      if (!ink.At(r, c)) continue;
      left = std::min(left, c);
      right = std::max(right, c);
      if (top < 0) top = r;
      bottom = r;
    }
  }
  // Where no ink was found the scans' answers stand: the cell's far edges, row 0 and the
  // cell's height.
  const bool hasInk = top >= 0;
  glyph.InkLeft = left;
  glyph.InkRight = right;
  glyph.InkTop = hasInk ? top : 0;
  glyph.InkBottom = hasInk ? bottom : glyph.CellHeight;
  BoxFoundInk(glyph, hasInk);
}

// Draws the text at the origin; the cell's size and the widths follow from the text engine.
Glyph Rasterizer::Draw(std::string_view bytes) {
  CurrentFont();
  font_->DrawOpaque(*canvas_, OriginX, 0, bytes, Canvas::InkIndex, Canvas::CellIndex);
  const TextExtent extent = font_->Extent(bytes);
  Glyph glyph;
  glyph.CellWidth = extent.cx;
  glyph.CellHeight = extent.cy;
  glyph.DWidth = glyph.CellWidth;
  glyph.SWidth = ScalableWidth(glyph.CellWidth, glyph.CellHeight);
  return glyph;
}

void Rasterizer::MeasureCell(Glyph& glyph) const {
  glyph.CellLeft = (this->*LeftEdgeFinder)();
  const RightEdge right = (this->*RightEdgeFinder)(glyph.CellWidth);
  glyph.CellRight = right.Column;
  glyph.CellRightSource = right.Source;
  observer_->CellMeasured(SpanLength(glyph.CellLeft, glyph.CellRight), glyph.CellHeight);
}

// The blank codes keep their advance but box nothing; the ink box is the whole cell.
void Rasterizer::BoxBlankCode(Glyph& glyph) const {
  glyph.InkLeft = glyph.CellLeft;
  glyph.InkTop = 0;
  glyph.InkRight = glyph.CellLeft + glyph.CellWidth - 1;
  glyph.InkBottom = glyph.CellHeight - 1;
  glyph.BbxWidth = glyph.BbxHeight = glyph.BbxXOff = glyph.BbxYOff = 0;
}

void Rasterizer::BoxInk(Glyph& glyph) const {
  glyph.InkLeft = FindInkLeft(glyph);
  glyph.InkTop = FindInkTop(glyph);
  glyph.InkRight = FindInkRight(glyph);
  glyph.InkBottom = FindInkBottom(glyph);
  bool hasInk = false;
  for (int32_t r = 0, rows = ScanRows(); r < rows && !hasInk; ++r)
    hasInk = RowHasInk(r, glyph.CellLeft, glyph.CellRight);
  BoxFoundInk(glyph, hasInk);
}

// The BDF box of the ink box found.
void Rasterizer::BoxFoundInk(Glyph& glyph, bool hasInk) const {
  if (!hasInk) {
    // Nothing to box: a one-pixel blank keeps the font readable by every BDF reader
    // (a negative width is refused, and an empty last bitmap upsets the X server).
    glyph.BlankPixel = true;
    glyph.BbxWidth = 1;
    glyph.BbxHeight = 1;
    glyph.BbxXOff = 0;
    glyph.BbxYOff = 0;
    return;
  }
  glyph.BbxWidth = SpanLength(glyph.InkLeft, glyph.InkRight);
  glyph.BbxHeight = SpanLength(glyph.InkTop, glyph.InkBottom);
  glyph.BbxXOff = glyph.InkLeft - OriginX;
  // The bottom ink row's lower edge above the baseline, which lies under row
  // CellHeight - Descent - 1; the descent is always the minimum size's.
  glyph.BbxYOff = glyph.CellHeight - glyph.InkBottom - probe_.MinMetrics.Descent - 1;
}

// A two-byte glyph's box is its whole text cell; no ink is searched. An italic cell can
// start left of the origin, and the box starts with it: an offset of 0 would move the
// glyph right by that overhang.
void Rasterizer::BoxWholeCell(Glyph& glyph) const {
  glyph.BbxWidth = SpanLength(glyph.CellLeft, glyph.CellRight);
  glyph.BbxHeight = glyph.CellHeight;
  glyph.BbxXOff = glyph.CellLeft - OriginX;
  glyph.BbxYOff = -probe_.MinMetrics.Descent;
}

void Rasterizer::Finish(const Glyph& glyph) {
  FoldExtents(glyph);
  if (!directInk_) observer_->CanvasChanged();
}

void Rasterizer::FoldExtents(const Glyph& glyph) {
  const ExtentsGrowth growth = extents_.Fold(glyph);
  if (growth.MaxCellRight || growth.MinBbxXOff) observer_->ExtentsGrew(extents_, growth);
}

void Rasterizer::SelectEdgeFinders(bool italic) {
  if (italic) {
    LeftEdgeFinder = &Rasterizer::ScanCellLeft;
    RightEdgeFinder = &Rasterizer::ScanCellRight;
  } else {
    LeftEdgeFinder = &Rasterizer::FixedCellLeft;
    RightEdgeFinder = &Rasterizer::AdvanceCellRight;
  }
}

int32_t Rasterizer::FixedCellLeft() const { return OriginX; }

RightEdge Rasterizer::AdvanceCellRight(int32_t cellWidth) const {
  return {cellWidth + kColumnBeforeOrigin, RightEdgeSource::Advance};
}

int32_t Rasterizer::ScanCellLeft() const {
  const uint8_t* row = canvas_->Row(0);
  for (int c = std::min(kColumnBeforeOrigin, LastCanvasColumn()); c >= 0; --c)
    if (row[c] == Canvas::OutsideIndex) return c + 1;
  return OriginX;
}

RightEdge Rasterizer::ScanCellRight(int32_t cellWidth) const {
  const uint8_t* row = canvas_->Row(0);
  const int width = canvas_->Width();
  for (int c = OriginX; c < width; ++c)
    if (row[c] == Canvas::OutsideIndex) return {c - 1, RightEdgeSource::Scan};
  return {cellWidth + kColumnBeforeOrigin, RightEdgeSource::ScanFallback};
}

int32_t Rasterizer::LastCanvasColumn() const { return canvas_->Width() - 1; }

int32_t Rasterizer::ScanRows() const {
  return settings_.ScanAtCurrentSize ? probe_.MinMetrics.Height : probe_.MaxMetrics.Height;
}

bool Rasterizer::RowHasInk(int row, int32_t left, int32_t right) const {
  const uint8_t* p = canvas_->Row(row);
  left = std::max(left, 0);
  right = std::min(right, LastCanvasColumn());
  for (int32_t c = left; c <= right; ++c)
    if (p[c] == Canvas::InkIndex) return true;
  return false;
}

int32_t Rasterizer::FindInkLeft(const Glyph& glyph) const {
  int32_t result = glyph.CellRight;
  const int32_t first = std::max(glyph.CellLeft, 0);
  for (int32_t r = 0, rows = ScanRows(); r < rows; ++r) {
    const uint8_t* p = canvas_->Row(r);
    const int32_t last = std::min({glyph.CellRight, result, LastCanvasColumn()});
    for (int32_t c = first; c <= last; ++c)
      if (p[c] == Canvas::InkIndex) {
        result = c;
        break;
      }
  }
  return result;
}

int32_t Rasterizer::FindInkRight(const Glyph& glyph) const {
  int32_t result = glyph.CellLeft;
  const int32_t first = std::min(glyph.CellRight, LastCanvasColumn());
  for (int32_t r = 0, rows = ScanRows(); r < rows; ++r) {
    const uint8_t* p = canvas_->Row(r);
    const int32_t last = std::max({glyph.CellLeft, result, 0});
    for (int32_t c = first; c >= last; --c)
      if (p[c] == Canvas::InkIndex) {
        result = c;
        break;
      }
  }
  return result;
}

int32_t Rasterizer::FindInkTop(const Glyph& glyph) const {
  for (int32_t r = 0, rows = ScanRows(); r < rows; ++r)
    if (RowHasInk(r, glyph.CellLeft, glyph.CellRight)) return r;
  return 0;
}

int32_t Rasterizer::FindInkBottom(const Glyph& glyph) const {
  for (int32_t r = ScanRows() - 1; r >= 0; --r)
    if (RowHasInk(r, glyph.CellLeft, glyph.CellRight)) return r;
  return glyph.CellHeight;
}

}  // namespace tarvik
