// The character inspector page ("글자 상세정보"): a box to type a character in, the
// measures of its glyph, the choice between the two ends of the size range, the glyph
// record and the canvas the glyph is drawn on. The page owns its controls, lays them out
// and turns key presses in the box into code-page bytes; what they do is the main
// window's.
#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class Anchors;
class CanvasView;
class GlyphView;
class QComboBox;

namespace tarvik {
class Rasterizer;
}

class InspectorPage : public QWidget {
 public:
  // The picture shows the canvas of `raster`.
  InspectorPage(const tarvik::Rasterizer& raster, QWidget* parent);

  // Runs for every code-page byte that a key press in ed_CharTest delivers, before the
  // box acts on the key: a two-byte character arrives as its two bytes, lead first;
  // Backspace as 8, Enter as 13, Delete not at all.
  std::function<void(uint8_t& key)> OnCharTestKeyPress;
  // Runs each time the page is shown by the program (a change of page, the window
  // shown on this page); not when the window system merely uncovers it.
  std::function<void()> OnShow;

  // The captions of the two size choices, in the unit ("Size" or "Height") of the range.
  void CaptionSizeChoices(const QString& unit, const QString& minText, const QString& maxText);
  // The glyph record, shown from its first line.
  // A sentence in place of a record (why the character has none), wrapped at the memo's width.
  void ShowNote(const QString& note);
  void ShowRecord(const QString& record);
  // The labels that only the rasterizer writes stay hidden for the program's whole life.
  void HideDiagnosticLabels();
  // The controls that change what a run writes.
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

  Anchors* anchors_ = nullptr;
};
