// The linked point-size and pixel-height ranges.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/FormHelpers.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"
#include "platform/LogicalFont.h"

using formhelpers::Decimal;
using formhelpers::SetCaption;

namespace {
void SwallowDelete(int& key) {
  if (key == Qt::Key_Delete) key = 0;
}
}  // namespace

// Both radio buttons do the same: the pair of the chosen unit takes input.
void TMainForm::rb_SizeClick() {
  se_SizeMin->setEnabled(rb_Size->isChecked());
  se_SizeMax->setEnabled(rb_Size->isChecked());
  se_HeightMin->setEnabled(rb_Height->isChecked());
  se_HeightMax->setEnabled(rb_Height->isChecked());
}

void TMainForm::rb_HeightClick() { rb_SizeClick(); }

// Writes a spin box with the change handlers of one unit held back.
void TMainForm::WriteGuarded(SpinEdit* box, int value, bool& armed) {
  armed = false;
  box->SetValue(value);
  armed = true;
}

// The maximum-size preview stands 4 pixels below the minimum-size one.
void TMainForm::PlaceMaxPreview(int minPreviewHeight) {
  lb_MaxFontTest->move(lb_MaxFontTest->x(), lb_MinFontTest->y() + minPreviewHeight + 4);
}

void TMainForm::se_SizeMinChange() {
  if (!SizeChangeArmed) return;
  if (se_SizeMin->Text().isEmpty()) se_SizeMin->SetValue(8);  // runs this handler again first
  const int size = se_SizeMin->Value();
  tarvik::SetPointSize(DialogFont, size, ScreenDpi);
  tarvik::SetPointSize(MinTestFont, size, ScreenDpi);
  MinTestFontChanged();
  WriteGuarded(se_HeightMin, tarvik::PixelHeight(DialogFont), HeightChangeArmed);
  if (se_HeightMin->Value() > se_HeightMax->Value())
    WriteGuarded(se_HeightMax, se_HeightMin->Value(), HeightChangeArmed);
  if (se_SizeMin->Value() > se_SizeMax->Value()) WriteGuarded(se_SizeMax, se_SizeMin->Value(), SizeChangeArmed);
  se_SizeMax->SetMinValue(se_SizeMin->Value());
  PrepareSize();
  PlaceMaxPreview(lb_MinFontTest->height());
}

void TMainForm::se_SizeMaxChange() {
  if (!SizeChangeArmed) return;
  if (se_SizeMax->Text().isEmpty()) se_SizeMax->SetValue(se_SizeMin->Value());
  tarvik::SetPointSize(MaxTestFont, se_SizeMax->Value(), ScreenDpi);
  MaxTestFontChanged();
  WriteGuarded(se_HeightMax, tarvik::PixelHeight(MaxTestFont), HeightChangeArmed);
  if (se_SizeMin->Value() > se_SizeMax->Value()) WriteGuarded(se_SizeMax, se_SizeMin->Value(), SizeChangeArmed);
  PrepareSize();
}

void TMainForm::se_HeightMinChange() {
  if (!HeightChangeArmed) return;
  if (se_HeightMin->Text().isEmpty() || se_HeightMin->Value() < 11) se_HeightMin->SetValue(11);
  const int height = se_HeightMin->Value();
  tarvik::SetPixelHeight(DialogFont, height);
  tarvik::SetPixelHeight(MinTestFont, height);
  MinTestFontChanged();
  WriteGuarded(se_SizeMin, tarvik::PointSize(DialogFont, ScreenDpi), SizeChangeArmed);
  if (se_SizeMin->Value() > se_SizeMax->Value()) WriteGuarded(se_SizeMax, se_SizeMin->Value(), SizeChangeArmed);
  if (se_HeightMin->Value() > se_HeightMax->Value())
    WriteGuarded(se_HeightMax, se_HeightMin->Value(), HeightChangeArmed);
  se_HeightMax->SetMinValue(se_HeightMin->Value());
  PrepareSize();
  PlaceMaxPreview(Probe.MinMetrics.Height);
}

void TMainForm::se_HeightMaxChange() {
  if (!HeightChangeArmed) return;
  if (se_HeightMax->Text().isEmpty()) se_HeightMax->SetValue(se_HeightMin->Value());
  tarvik::SetPixelHeight(MaxTestFont, se_HeightMax->Value());
  MaxTestFontChanged();
  WriteGuarded(se_SizeMax, tarvik::PointSize(MaxTestFont, ScreenDpi), SizeChangeArmed);
  if (se_HeightMin->Value() > se_HeightMax->Value())
    WriteGuarded(se_HeightMax, se_HeightMin->Value(), HeightChangeArmed);
  PrepareSize();
}

void TMainForm::PrepareSize() {
  tarvik::LogicalFont canvasFont = Raster.CanvasFont;
  tarvik::SetPointSize(canvasFont, se_SizeMin->Value(), ScreenDpi);
  tarvik::SetPointSize(MinTestFont, se_SizeMin->Value(), ScreenDpi);
  MinTestFontChanged();
  tarvik::SetPointSize(MaxTestFont, se_SizeMax->Value(), ScreenDpi);
  MaxTestFontChanged();
  try {
    Raster.PrepareSize(canvasFont, MinTestFont, MaxTestFont);
  } catch (const tarvik::FontError&) {
    // A face that cannot be opened keeps the previous metrics, as the panels show them.
  }
  ShowMinMetrics();
  ShowMaxMetrics();
}

// Delete would take characters out of a box that only the buttons should change.
void TMainForm::se_SizeMinKeyDown(int& key, Qt::KeyboardModifiers) { SwallowDelete(key); }
void TMainForm::se_SizeMaxKeyDown(int& key, Qt::KeyboardModifiers) { SwallowDelete(key); }
void TMainForm::se_HeightMinKeyDown(int& key, Qt::KeyboardModifiers) { SwallowDelete(key); }
void TMainForm::se_HeightMaxKeyDown(int& key, Qt::KeyboardModifiers) { SwallowDelete(key); }

void TMainForm::cbx_ASCII_00_1FClick() {
  LatinGlyphCount += cbx_ASCII_00_1F->isChecked() ? 32 : -32;
}
