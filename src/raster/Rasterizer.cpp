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
  if (!canvas_) canvas_.emplace(settings_.Width, settings_.Height, kRowsAboveCell);
  canvas_->Fill(0, 0, canvas_->Width(), canvas_->Height(), Canvas::OutsideIndex);
  observer_->CanvasChanged();
}

Glyph Rasterizer::RenderLatinGlyph(uint8_t code) {
  const char byte = static_cast<char>(code);
  directInk_.reset();
  std::optional<Glyph> direct = DrawDirect(std::string_view(&byte, 1));
  outgrew_ = false;
  if (!direct) ClearCanvas();
  Glyph glyph = direct ? *direct : Draw(std::string_view(&byte, 1));
  glyph.CharCode = code;
  if (!direct) MeasureCell(glyph);
  if (IsBlankCode(code))
    BoxBlankCode(glyph);
  else
    BoxInk(glyph);
  Finish(glyph);
  return glyph;
}

Glyph Rasterizer::RenderCodeGlyph(std::string_view codeText) {
  directInk_.reset();
  std::optional<Glyph> direct = DrawDirect(codeText);
  outgrew_ = false;
  if (!direct) ClearCanvas();
  Glyph glyph = direct ? *direct : Draw(codeText);
  if (!direct) MeasureCell(glyph);
  BoxInk(glyph);
  Finish(glyph);
  return glyph;
}

Glyph Rasterizer::RenderHangulGlyph(uint8_t lead, uint8_t trail) {
  const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  directInk_.reset();
  std::optional<Glyph> direct = DrawDirect(std::string_view(bytes, 2));
  outgrew_ = false;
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
std::optional<Glyph> Rasterizer::DrawDirect(std::string_view bytes) {
  if (!withoutCanvas_ || ScanningFindersSelected() || CanvasFont.Italic) return std::nullopt;
  RealizedFont& font = CurrentFont();
  if (font.DrawsLines()) return std::nullopt;
  const TextExtent extent = font.Extent(bytes);
  if (extent.Cx < 0) return std::nullopt;
  // Asked last: the image stays valid until the font draws another glyph. Its ink is
  // wherever the bitmap puts it, as a canvas large enough for it would hold it.
  const GlyphImage& image = font.Glyph(bytes);
  const PlacedInk ink{&image, OriginX + image.Left, font.Metrics().Ascent - image.Top};
  Glyph glyph;
  glyph.CellWidth = extent.Cx;
  glyph.CellHeight = extent.Cy;
  glyph.DWidth = glyph.CellWidth;
  glyph.SWidth = ScalableWidth(glyph.CellWidth, glyph.CellHeight);
  glyph.CellLeft = FixedCellLeft();
  const RightEdge right = AdvanceCellRight(glyph.CellWidth);
  glyph.CellRight = right.Column;
  glyph.CellRightSource = right.Source;
  observer_->CellMeasured(SpanLength(glyph.CellLeft, glyph.CellRight), glyph.CellHeight);
  directInk_ = ink;
  return glyph;
}

// The ink of the glyph just drawn, wherever it lies: on the canvas, or in the bitmap of a
// glyph that skipped it.
bool Rasterizer::InkExtent(InkBox& box) const {
  if (directInk_) return directInk_->Extent(box.Left, box.Top, box.Right, box.Bottom);
  int left = 0, top = 0, right = 0, bottom = 0;
  if (!InkCanvas().Extent(Canvas::InkIndex, left, top, right, bottom)) return false;
  box = InkBox{left, top, right, bottom};
  return true;
}

// Draws the text at the origin; the cell's size and the widths follow from the text engine.
Glyph Rasterizer::Draw(std::string_view bytes) {
  CurrentFont();
  const DrawnArea area = font_->DrawOpaque(*canvas_, OriginX, 0, bytes, Canvas::InkIndex, Canvas::CellIndex);
  // The canvas is the picture; what is measured and written must hold all the glyph:
  // its cell, its ink, the rows the scans are held to and, for the scans, a column outside
  // the cell on either side of it.
  const bool scans = ScanningFindersSelected();
  outgrew_ = area.Clipped || ScanRows() > canvas_->Height() ||
             (scans && (area.CellLeft <= 0 || area.CellRight >= canvas_->Width()));
  if (outgrew_) DrawOnWorkingCanvas(area, bytes);
  const TextExtent extent = font_->Extent(bytes);
  Glyph glyph;
  glyph.CellWidth = extent.Cx;
  glyph.CellHeight = extent.Cy;
  glyph.DWidth = glyph.CellWidth;
  glyph.SWidth = ScalableWidth(glyph.CellWidth, glyph.CellHeight);
  return glyph;
}

// Draws the text again on a canvas large enough for all of it; it is kept for the next
// glyph that outgrows the picture, and grows when one needs more.
void Rasterizer::DrawOnWorkingCanvas(const DrawnArea& area, std::string_view bytes) {
  constexpr int kMargin = 8;  // room for the scans to find the columns outside the cell
  int left = std::min(area.CellLeft, area.InkLeft), right = std::max(area.CellRight, area.InkRight);
  int top = std::min(area.CellTop, area.InkTop), bottom = std::max(area.CellBottom, area.InkBottom);
  if (!area.HasInk)
    left = area.CellLeft, right = area.CellRight, top = area.CellTop, bottom = area.CellBottom;
  int columnsLeft = std::max(0, kMargin - left), width = std::max(canvas_->Width(), right + kMargin);
  int rowsAbove = std::max(kRowsAboveCell, -top);
  int height = std::max({canvas_->Height(), bottom, ScanRows()});
  if (work_) {
    columnsLeft = std::max(columnsLeft, work_->ColumnsLeft()), width = std::max(width, work_->Width());
    rowsAbove = std::max(rowsAbove, work_->RowsAbove()), height = std::max(height, work_->Height());
  }
  if (!work_ || columnsLeft != work_->ColumnsLeft() || width != work_->Width() ||
      rowsAbove != work_->RowsAbove() || height != work_->Height())
    work_.emplace(width, height, rowsAbove, columnsLeft);
  work_->Fill(-work_->ColumnsLeft(), 0, work_->Width(), work_->Height(), Canvas::OutsideIndex);
  (void)font_->DrawOpaque(*work_, OriginX, 0, bytes, Canvas::InkIndex, Canvas::CellIndex);
}

void Rasterizer::MeasureCell(Glyph& glyph) const {
  glyph.CellLeft = (this->*LeftEdgeFinder)();
  const RightEdge right = (this->*RightEdgeFinder)(glyph.CellWidth);
  glyph.CellRight = right.Column;
  glyph.CellRightSource = right.Source;
  observer_->CellMeasured(SpanLength(glyph.CellLeft, glyph.CellRight), glyph.CellHeight);
}

// The blank codes keep their advance and box one blank pixel on the baseline, as a glyph
// without ink does (a box of no pixels upsets Pillow's PCF and BDF readers); the ink box is
// the whole cell.
void Rasterizer::BoxBlankCode(Glyph& glyph) const {
  glyph.InkLeft = glyph.CellLeft;
  glyph.InkTop = 0;
  glyph.InkRight = glyph.CellLeft + glyph.CellWidth - 1;
  glyph.InkBottom = glyph.CellHeight - 1;
  glyph.BlankPixel = true;
  glyph.BbxWidth = glyph.BbxHeight = 1;
  glyph.BbxXOff = glyph.BbxYOff = 0;
}

// The box of all the ink the text engine drew, also where it reaches out of the cell: left
// of the origin, past the advance, above the ascent or below the descent.
void Rasterizer::BoxInk(Glyph& glyph) const {
  InkBox ink;
  const bool hasInk = InkExtent(ink);
  // Where no ink was found the scans' answers stand: the cell's far edges, row 0 and the
  // cell's height.
  glyph.InkLeft = hasInk ? ink.Left : glyph.CellRight;
  glyph.InkTop = hasInk ? ink.Top : 0;
  glyph.InkRight = hasInk ? ink.Right : glyph.CellLeft;
  glyph.InkBottom = hasInk ? ink.Bottom : glyph.CellHeight;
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

// A two-byte glyph's box is its whole text cell, widened to any ink that reaches out of
// it. An italic cell can start left of the origin, and the box starts with it: an offset of
// 0 would move the glyph right by that overhang.
void Rasterizer::BoxWholeCell(Glyph& glyph) const {
  glyph.InkLeft = glyph.CellLeft;
  glyph.InkTop = 0;
  glyph.InkRight = glyph.CellRight;
  glyph.InkBottom = glyph.CellHeight - 1;
  if (InkBox ink; InkExtent(ink)) {
    glyph.InkLeft = std::min(glyph.InkLeft, ink.Left);
    glyph.InkTop = std::min(glyph.InkTop, ink.Top);
    glyph.InkRight = std::max(glyph.InkRight, ink.Right);
    glyph.InkBottom = std::max(glyph.InkBottom, ink.Bottom);
  }
  glyph.BbxWidth = SpanLength(glyph.InkLeft, glyph.InkRight);
  glyph.BbxHeight = SpanLength(glyph.InkTop, glyph.InkBottom);
  glyph.BbxXOff = glyph.InkLeft - OriginX;
  glyph.BbxYOff = glyph.CellHeight - glyph.InkBottom - probe_.MinMetrics.Descent - 1;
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
  const Canvas& canvas = InkCanvas();
  const uint8_t* row = canvas.Row(0);
  for (int c = std::min(kColumnBeforeOrigin, LastCanvasColumn()); c >= -canvas.ColumnsLeft(); --c)
    if (row[c] == Canvas::OutsideIndex) return c + 1;
  return OriginX;
}

RightEdge Rasterizer::ScanCellRight(int32_t cellWidth) const {
  const uint8_t* row = InkCanvas().Row(0);
  const int width = InkCanvas().Width();
  for (int c = OriginX; c < width; ++c)
    if (row[c] == Canvas::OutsideIndex) return {c - 1, RightEdgeSource::Scan};
  return {cellWidth + kColumnBeforeOrigin, RightEdgeSource::ScanFallback};
}

int32_t Rasterizer::LastCanvasColumn() const { return InkCanvas().Width() - 1; }

int32_t Rasterizer::ScanRows() const {
  return settings_.ScanAtCurrentSize ? probe_.MinMetrics.Height : probe_.MaxMetrics.Height;
}

}  // namespace tarvik
