// The inspector's picture: shows the rasterizer's canvas as it stands.
#pragma once
#include <QWidget>

namespace tarvik {
class Rasterizer;
}

class CanvasView : public QWidget {
 public:
  CanvasView(const tarvik::Rasterizer& raster, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const tarvik::Rasterizer& raster_;
};
