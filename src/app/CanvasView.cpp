#include "app/CanvasView.h"

#include <QImage>
#include <QPainter>

#include "raster/Rasterizer.h"

namespace {

const QList<QRgb>& CanvasColourTable() {
  static const QList<QRgb> table = [] {
    QList<QRgb> colours(256);
    for (int i = 0; i < 256; ++i) {
      colours[i] = 0xFF000000u | tarvik::Canvas::PaletteRgb(static_cast<uint8_t>(i));
    }
    return colours;
  }();
  return table;
}

}  // namespace

CanvasView::CanvasView(const tarvik::Rasterizer& raster, QWidget* parent)
    : QWidget(parent), raster_(raster) {}

void CanvasView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The control grows with the window, the canvas does not: what lies beyond the canvas
  // shows as cleared, silver.
  painter.fillRect(rect(), QColor::fromRgb(tarvik::Canvas::PaletteRgb(tarvik::Canvas::OutsideIndex)));
  if (!raster_.HasCanvas()) return;
  const tarvik::Canvas& canvas = raster_.GetCanvas();
  // A view of the canvas's own bytes: nothing is copied per repaint.
  QImage image(canvas.Pixels().data(), canvas.Width(), canvas.Height(), canvas.Width(),
               QImage::Format_Indexed8);
  image.setColorTable(CanvasColourTable());
  painter.drawImage(0, 0, image);
}
