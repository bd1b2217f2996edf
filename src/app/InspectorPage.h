// The character inspector page ("글자 상세정보"): a box to type a character in, the
// measures of its glyph, the choice between the two ends of the size range, the glyph
// record and the canvas the glyph is drawn on. The page owns its controls, lays them out
// and handles them: it draws the character before the caret with the font that the font
// page sets up, and shows what the rasterizer reports of it.
#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "raster/Rasterizer.h"
#include "run/GlyphSample.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class Anchors;
class CanvasView;
class GlyphView;
class QComboBox;
class InspectedFont;

class InspectorPage : public QWidget, public tarvik::RasterObserver {
 public:
  // The page draws on the canvas of `raster`, which its picture shows, with what `font` says.
  // The rasterizer's reports are the page's to show: its observer passes them on.
  InspectorPage(tarvik::Rasterizer& raster, InspectedFont& font, QWidget* parent);

  // The first clearing makes the canvas at the picture's size, 8 bits per pixel with its
  // palette; glyphs are drawn in black.
  void MakeCanvas();
  // What a glyph is drawn with has changed: the character is drawn again (not while a run
  // goes on), its record saying what it was drawn with.
  void FontChanged();
  // The window's size changed: the canvas is cleared and the character drawn again, so that
  // its record and picture stay.
  void CanvasResized();

  // What the rasterizer reports.
  void CanvasCleared() override;
  void CellMeasured(int32_t cellColumns, int32_t cellHeight) override;
  void ExtentsGrew(const tarvik::RunningExtents& extents, const tarvik::ExtentsGrowth& growth) override;
  void CanvasChanged() override;

  // Runs for every code-page byte that a key press in ed_CharTest delivers, before the
  // box acts on the key: a two-byte character arrives as its two bytes, lead first;
  // Backspace as 8, Enter as 13, Delete not at all.
  std::function<void(uint8_t& key)> OnCharTestKeyPress;

  // The captions of the two size choices, in the unit ("Size" or "Height") of the range.
  void CaptionSizeChoices(const QString& unit, const QString& minText, const QString& maxText);
  // The glyph record, shown from its first line.
  // A sentence in place of a record (why the character has none), wrapped at the memo's width.
  void ShowNote(const QString& note);
  void ShowRecord(const QString& record);
  // The labels that only the rasterizer writes stay hidden for the program's whole life.
  void HideDiagnosticLabels();
  // The controls that change what a run writes; while they are disabled a run goes on, and
  // the character is not drawn again.
  void SetRunInputsEnabled(bool enabled);

  QLabel* lb_CharTest = nullptr;
  QLineEdit* ed_CharTest = nullptr;
  QGroupBox* gb_BBXInfo = nullptr;
  QLabel* lb_Char0 = nullptr;
  QLabel* lb_Char = nullptr;
  QLabel* lb_Encoding0 = nullptr;
  QLabel* lb_Encoding = nullptr;
  QLabel* lb_HexCode = nullptr;
  QLabel* lb_CellWidth0 = nullptr;
  QLabel* lb_CellWidth = nullptr;
  QLabel* lb_CellHeight0 = nullptr;
  QLabel* lb_CellHeight = nullptr;
  QLabel* lb_SWidth0 = nullptr;
  QLabel* lb_SWidth = nullptr;
  QLabel* lb_DWidth0 = nullptr;
  QLabel* lb_DWidth = nullptr;
  QLabel* lb_CharWidth0 = nullptr;
  QLabel* lb_CharWidth = nullptr;
  QLabel* lb_CharHeight0 = nullptr;
  QLabel* lb_CharHeight = nullptr;
  QLabel* lb_BBXWidth0 = nullptr;
  QLabel* lb_BBXWidth = nullptr;
  QLabel* lb_BBXHeight0 = nullptr;
  QLabel* lb_BBXHeight = nullptr;
  QLabel* lb_BBXoff0_x0 = nullptr;
  QLabel* lb_BBXoff0_x = nullptr;
  QLabel* lb_BBXoff0_y0 = nullptr;
  QLabel* lb_BBXoff0_y = nullptr;
  QLabel* lb_Cell_x2_max0 = nullptr;
  QLabel* lb_Cell_x2_max = nullptr;
  QLabel* lb_BBXoff0_x0_max0 = nullptr;
  QLabel* lb_BBXoff0_x0_max = nullptr;
  QGroupBox* gb_SelectMaxMin = nullptr;
  QRadioButton* rb_FontMin = nullptr;
  QRadioButton* rb_FontMax = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  CanvasView* Image1 = nullptr;  // the rasterizer's canvas, kept out of sight
  // The glyph as the font holds it, magnified, and its zoom.
  GlyphView* gv_Glyph = nullptr;
  QLabel* lb_GlyphZoom = nullptr;
  QComboBox* cb_GlyphZoom = nullptr;  // 1x .. 8x
  int GlyphZoom() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void NameControls();
  void BuildInfoGroup();
  void DeliverKey(const QKeyEvent& key);

  // ---- Handlers ----
  // Each time the page is shown by the program (a change of page, the window shown on
  // this page); not when the window system merely uncovers it.
  void PageShown();
  // The character before the caret drawn, measured and encoded, unless it was drawn with
  // exactly what it would be drawn with now.
  void DrawCharacter();
  void ShowGlyphInfo(bool drawn);
  void EndChosen(bool min);

  tarvik::Rasterizer& raster_;
  InspectedFont& font_;
  bool runGoesOn_ = false;
  // The inspected character, its code's text and its record as the Unicode font writes it.
  char32_t inspectedCode_ = 0;
  std::string inspectedText_;  // UTF-8
  std::string hexCodeText_;
  QString inspectedKey_;  // the text, caret and font it was drawn with
  tarvik::GlyphSample inspectedSample_;
  tarvik::Glyph lastGlyph_;

  Anchors* anchors_ = nullptr;
};
