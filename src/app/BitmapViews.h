// Pictures of the 1-bit glyphs a run writes: lines of sample text at the range's sizes, and
// one glyph with its pixel grid, origin, baseline and advance. Both are drawn from the
// glyphs of the font the run draws in memory, at a zoom of 1x to 8x.
#pragma once
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "run/GlyphSample.h"

inline constexpr int kSmallestZoom = 1;
inline constexpr int kLargestZoom = 8;

// One line of text set in the glyphs of a sample: the pen starts at the line image's left
// edge and moves by each glyph's advance; the baseline lies Ascent rows below the top.
// Characters the sample lacks take no room.
QImage SetLine(const tarvik::GlyphSample& sample, const std::u32string& text);

// Sample text in rows, each under a caption (the size), drawn from its line image.
class BitmapPreview : public QWidget {
 public:
  struct Row {
    QString Caption;
    QImage Line;    // SetLine's picture, or null
    QString Error;  // shown in place of the line when the glyphs could not be made
  };
  explicit BitmapPreview(QWidget* parent);

  // Runs before a paint when the rows are out of date: it calls SetRows.
  std::function<void()> OnNeedRows;
  // The rows must be made again before the next paint.
  void Invalidate();
  void SetRows(std::vector<Row> rows);
  const std::vector<Row>& Rows();  // made first when out of date
  void SetZoom(int zoom);
  int Zoom() const { return zoom_; }
  // Where row `index`'s line image stands in the widget, at the zoom.
  QRect LineRect(int index);
  // The room the rows take at the zoom; the widget keeps this size inside its scroll area.
  QSize ContentSize();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void MakeRowsIfNeeded();
  void FitToContent();
  std::vector<Row> rows_;
  bool stale_ = true;
  int zoom_ = 1;
};

// One glyph, magnified: its pixels, a grid between them from 3x up, the origin, the
// baseline and the advance.
class GlyphView : public QWidget {
 public:
  explicit GlyphView(QWidget* parent);
  void ShowGlyph(const tarvik::SampleGlyph& glyph, int32_t ascent, int32_t descent);
  void Clear();
  bool HasGlyph() const { return shown_; }
  void SetZoom(int zoom);
  int Zoom() const { return zoom_; }
  // The square of the glyph pixel at (x, y): x to the right of the origin, y up from the
  // baseline (the pixel above the baseline at the origin is (0, 0)).
  QRect PixelRect(int x, int y) const;

  static constexpr QRgb kInk = 0xFF000000;
  static constexpr QRgb kPaper = 0xFFFFFFFF;
  static constexpr QRgb kBaseline = 0xFF2060FF;  // the baseline and the origin
  static constexpr QRgb kAdvance = 0xFFE03030;   // the advance

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPoint OriginAt() const;  // the widget point of the origin (its pixel corner)
  tarvik::SampleGlyph glyph_;
  int32_t ascent_ = 0, descent_ = 0;
  bool shown_ = false;
  int zoom_ = 4;
};
