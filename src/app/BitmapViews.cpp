/*
 * Sets sample text into images and paints them, or a single magnified glyph, in two widgets.
 * SetLine builds a line at one image pixel per glyph pixel; the widgets apply the zoom when they
 * paint. The preview makes its rows on demand: Invalidate marks them stale, then a timer, a paint
 * or a query runs OnNeedRows, which answers through SetRows. The glyph view derives every position
 * from one origin point.
 */
#include "app/BitmapViews.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace {
constexpr int kMargin = 4;
}

QImage SetLine(const tarvik::GlyphSample& sample, const std::u32string& text) {
  // Starting from the font's ascent and descent gives lines of one sample the same height, unless
  // a glyph reaches beyond them.
  int32_t pen = 0, left = 0, right = 0, above = sample.Ascent, below = sample.Descent;
  for (const char32_t c : text)
    if (const tarvik::SampleGlyph* g = sample.Find(c)) {
      above = std::max(above, g->YOff + g->Height);
      below = std::max(below, -g->YOff);
      left = std::min(left, pen + g->XOff);
      right = std::max(right, pen + g->XOff + g->Width);
      pen += g->DWidth;
      // Counting the advance as well as the ink keeps the room of a trailing space.
      right = std::max(right, pen);
    }
  const int32_t height = std::max(1, above + below);
  QImage line(std::max(1, right - left), height, QImage::Format_RGB32);
  line.fill(GlyphView::kPaper);
  // If the first glyph has XOff -2, left is -2 and the pen starts at 2, so its ink begins in
  // column 0 and is not cut off.
  pen = -left;
  for (const char32_t c : text) {
    const tarvik::SampleGlyph* g = sample.Find(c);
    if (!g) continue;
    // With above 14, YOff -3 and Height 12 the glyph starts at row 5 and ends at row 16, three
    // rows below the baseline.
    const int32_t top = above - g->YOff - g->Height;
    for (int32_t y = 0; y < g->Height; ++y)
      for (int32_t x = 0; x < g->Width; ++x) {
        const int px = pen + g->XOff + x, py = top + y;
        if (g->Ink(x, y) && line.rect().contains(px, py)) line.setPixel(px, py, GlyphView::kInk);
      }
    pen += g->DWidth;
  }
  return line;
}

BitmapPreview::BitmapPreview(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void BitmapPreview::Invalidate() {
  stale_ = true;
  update();
  // Shown, it is made again once the change is over (a hidden one waits for its next look).
  if (isVisible()) QTimer::singleShot(0, this, [this] { MakeRowsIfNeeded(); });
}

void BitmapPreview::SetRows(std::vector<Row> rows) {
  rows_ = std::move(rows);
  // Must be cleared before FitToContent, which reaches MakeRowsIfNeeded through LineRect and would
  // otherwise call OnNeedRows again from within.
  stale_ = false;
  FitToContent();
  update();
}

QSize BitmapPreview::ContentSize() {
  int width = 0;
  for (const Row& row : rows_) {
    width = std::max(width, fontMetrics().horizontalAdvance(row.Caption));
    width = std::max(
        width, row.Error.isEmpty() ? row.Line.width() * zoom_ : fontMetrics().horizontalAdvance(row.Error));
  }
  // An empty QRect has bottom -1, so without rows the height is just the one margin, 4.
  const QRect last = rows_.empty() ? QRect() : LineRect(static_cast<int>(rows_.size()) - 1);
  return {width + 2 * kMargin, last.bottom() + 1 + kMargin};
}

void BitmapPreview::FitToContent() {
  const QSize content = ContentSize();
  const QSize room = parentWidget() ? parentWidget()->size() : QSize();
  // Never smaller than the parent, so the white background fills the whole scroll area even when
  // the rows are few.
  resize(std::max(content.width(), room.width()), std::max(content.height(), room.height()));
}

void BitmapPreview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (stale_) QTimer::singleShot(0, this, [this] { MakeRowsIfNeeded(); });
}

void BitmapPreview::MakeRowsIfNeeded() {
  // Several changes in a row queue several timers; the first to fire makes the rows and the others
  // stop here.
  if (!stale_) return;
  stale_ = false;  // a maker that fails leaves the rows as they were
  if (OnNeedRows) OnNeedRows();
}

const std::vector<BitmapPreview::Row>& BitmapPreview::Rows() {
  MakeRowsIfNeeded();
  return rows_;
}

void BitmapPreview::SetZoom(int zoom) {
  zoom_ = std::clamp(zoom, kSmallestZoom, kLargestZoom);
  FitToContent();
  update();
}

QRect BitmapPreview::LineRect(int index) {
  MakeRowsIfNeeded();
  const int captionHeight = fontMetrics().height();
  int top = kMargin;
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    const Row& row = rows_[static_cast<size_t>(i)];
    top += captionHeight;
    const QSize size = row.Line.isNull() ? QSize(0, captionHeight / zoom_ + 1) : row.Line.size() * zoom_;
    if (i == index) return QRect(QPoint(kMargin, top), size);
    top += size.height() + kMargin;
  }
  return {};
}

void BitmapPreview::paintEvent(QPaintEvent*) {
  MakeRowsIfNeeded();
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(QColor(0x60, 0x60, 0x60));
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    const Row& row = rows_[static_cast<size_t>(i)];
    const QRect at = LineRect(i);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    // The text baseline is raised by the descent so that the caption stays within the strip
    // LineRect leaves above the image.
    painter.drawText(QPoint(kMargin, at.top() - fontMetrics().descent()), row.Caption);
    if (!row.Error.isEmpty()) {
      painter.setPen(Qt::red);
      painter.drawText(QPoint(kMargin, at.top() + fontMetrics().ascent()), row.Error);
    } else if (!row.Line.isNull()) {
      painter.drawImage(at, row.Line);  // whole pixels: no smoothing at any zoom
    }
  }
}

GlyphView::GlyphView(QWidget* parent) : QWidget(parent) {}

void GlyphView::ShowGlyph(const tarvik::SampleGlyph& glyph, int32_t ascent, int32_t descent) {
  glyph_ = glyph;
  ascent_ = ascent;
  descent_ = descent;
  shown_ = true;
  update();
}

void GlyphView::Clear() {
  // Only the flag changes; PixelRect still answers for the glyph last shown.
  shown_ = false;
  update();
}

void GlyphView::SetZoom(int zoom) {
  zoom_ = std::clamp(zoom, kSmallestZoom, kLargestZoom);
  update();
}

// The origin sits so that the box from the left of the glyph (or the origin) to its advance
// and from the font's ascent to its descent stands in the middle of the view.
QPoint GlyphView::OriginAt() const {
  const int left = std::min(0, glyph_.XOff);
  // The 1 keeps the box from having no width for a glyph with neither ink nor advance.
  const int right = std::max({glyph_.DWidth, glyph_.XOff + glyph_.Width, 1});
  const int top = std::max(ascent_, glyph_.YOff + glyph_.Height);
  const int bottom = std::max(descent_, -glyph_.YOff);
  // In a 100 x 100 view at 4x, a box 8 wide with left 0, top 12 and bottom 4 puts the origin at x
  // = 34 and y = 18 + 48 = 66.
  const int x = (width() - (right - left) * zoom_) / 2 - left * zoom_;
  const int y = (height() - (top + bottom) * zoom_) / 2 + top * zoom_;
  return {x, y};
}

QRect GlyphView::PixelRect(int x, int y) const {
  const QPoint origin = OriginAt();
  // Glyph y counts up while widget y counts down, hence y + 1 to reach the pixel's upper edge:
  // with the origin at (34, 66) and 4x, pixel (0, 0) covers rows 62 to 65.
  return {origin.x() + x * zoom_, origin.y() - (y + 1) * zoom_, zoom_, zoom_};
}

void GlyphView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(kPaper));
  if (!shown_) return;
  const int top = glyph_.YOff + glyph_.Height - 1;  // the box's top row, up from the baseline
  for (int y = 0; y < glyph_.Height; ++y)
    for (int x = 0; x < glyph_.Width; ++x)
      if (glyph_.Ink(x, y)) painter.fillRect(PixelRect(glyph_.XOff + x, top - y), QColor(kInk));
  const QPoint origin = OriginAt();
  if (zoom_ >= 3) {
    painter.setPen(QColor(0xD0, 0xD0, 0xD0));
    // The remainder lines the grid up with the origin, and so with the pixel edges: origin 34 at
    // 4x starts the lines at 2. They are drawn after the ink so that they show across black areas
    // too.
    for (int x = origin.x() % zoom_; x < width(); x += zoom_) painter.drawLine(x, 0, x, height());
    for (int y = origin.y() % zoom_; y < height(); y += zoom_) painter.drawLine(0, y, width(), y);
  }
  painter.setPen(QColor(kBaseline));
  painter.drawLine(0, origin.y(), width(), origin.y());  // the baseline
  painter.drawLine(origin.x(), origin.y() - 4 * zoom_, origin.x(), origin.y() + 4 * zoom_);
  painter.drawEllipse(QPoint(origin.x(), origin.y()), 3, 3);  // the origin
  painter.setPen(QColor(kAdvance));
  const int advance = origin.x() + glyph_.DWidth * zoom_;
  painter.drawLine(advance, 0, advance, height());
}
