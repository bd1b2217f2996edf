// The linked point-size and pixel-height ranges.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/FontSetupPage.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"
#include "core/LogicalFont.h"

namespace {
// Zeroes the key through the reference, so the code that called the handler finds 0 in place of
// Delete; other keys pass unchanged.
void SwallowDelete(int& key) {
  if (key == Qt::Key_Delete) key = 0;
}
}  // namespace

// Both radio buttons do the same: the pair of the chosen unit takes input.
void TMainForm::rb_SizeClick() {
  FontSetupPage& page = *TabSheet1;
  page.se_SizeMin->setEnabled(page.rb_Size->isChecked());
  page.se_SizeMax->setEnabled(page.rb_Size->isChecked());
  page.se_HeightMin->setEnabled(page.rb_Height->isChecked());
  page.se_HeightMax->setEnabled(page.rb_Height->isChecked());
  page.cbx_PixelSizes->setEnabled(page.rb_Height->isChecked());
  PreviewChanged();  // the preview's sizes follow the run's unit
}

void TMainForm::rb_HeightClick() { rb_SizeClick(); }

// Writes a spin box with the change handlers of one unit held back.
void TMainForm::WriteGuarded(SpinEdit* box, int value, bool& armed) {
  // SetValue can run the box's change handler, which returns at once while its flag is false;
  // otherwise the size and height handlers would keep setting each other off. The flag ends true
  // whatever it was before, so calls on one flag must not be nested.
  armed = false;
  box->SetValue(value);
  armed = true;
}

// Takes a new minimum in points: sets the fonts, reads the pixel height back from DialogFont into
// se_HeightMin, then lifts either maximum that now lies below its minimum.
void TMainForm::se_SizeMinChange() {
  FontSetupPage& page = *TabSheet1;
  if (!SizeChangeArmed) return;
  if (page.se_SizeMin->Text().isEmpty()) page.se_SizeMin->SetValue(8);  // runs this handler again first
  const int size = page.se_SizeMin->Value();
  tarvik::SetPointSize(DialogFont, size, ScreenDpi);
  tarvik::SetPointSize(MinTestFont, size, ScreenDpi);
  MinTestFontChanged();
  WriteGuarded(page.se_HeightMin, tarvik::PixelHeight(DialogFont), HeightChangeArmed);
  // With a minimum of 16 against a maximum of 13, the maximum becomes 16. The write is guarded, so
  // se_HeightMaxChange does no work here; PrepareSize updates MaxTestFont later.
  if (page.se_HeightMin->Value() > page.se_HeightMax->Value())
    WriteGuarded(page.se_HeightMax, page.se_HeightMin->Value(), HeightChangeArmed);
  if (page.se_SizeMin->Value() > page.se_SizeMax->Value())
    WriteGuarded(page.se_SizeMax, page.se_SizeMin->Value(), SizeChangeArmed);
  // Comes after the maximum was raised, so the box's value already meets its new lower limit.
  page.se_SizeMax->SetMinValue(page.se_SizeMin->Value());
  PrepareSize();
  page.PlaceMaxPreview(page.lb_MinFontTest->height());
}

void TMainForm::se_SizeMaxChange() {
  FontSetupPage& page = *TabSheet1;
  if (!SizeChangeArmed) return;
  // An emptied maximum falls back to the minimum, a range of one size.
  if (page.se_SizeMax->Text().isEmpty()) page.se_SizeMax->SetValue(page.se_SizeMin->Value());
  tarvik::SetPointSize(MaxTestFont, page.se_SizeMax->Value(), ScreenDpi);
  MaxTestFontChanged();
  WriteGuarded(page.se_HeightMax, tarvik::PixelHeight(MaxTestFont), HeightChangeArmed);
  // A maximum below the minimum goes back up to it; PrepareSize then sets MaxTestFont again from
  // the corrected box.
  if (page.se_SizeMin->Value() > page.se_SizeMax->Value())
    WriteGuarded(page.se_SizeMax, page.se_SizeMin->Value(), SizeChangeArmed);
  PrepareSize();
}

void TMainForm::se_HeightMinChange() {
  FontSetupPage& page = *TabSheet1;
  if (!HeightChangeArmed) return;
  // Pixel heights start at 11: an empty box or a typed 9 becomes 11 before the height is read.
  if (page.se_HeightMin->Text().isEmpty() || page.se_HeightMin->Value() < 11) page.se_HeightMin->SetValue(11);
  const int height = page.se_HeightMin->Value();
  tarvik::SetPixelHeight(DialogFont, height);
  tarvik::SetPixelHeight(MinTestFont, height);
  MinTestFontChanged();
  WriteGuarded(page.se_SizeMin, tarvik::PointSize(DialogFont, ScreenDpi), SizeChangeArmed);
  if (page.se_SizeMin->Value() > page.se_SizeMax->Value())
    WriteGuarded(page.se_SizeMax, page.se_SizeMin->Value(), SizeChangeArmed);
  if (page.se_HeightMin->Value() > page.se_HeightMax->Value())
    WriteGuarded(page.se_HeightMax, page.se_HeightMin->Value(), HeightChangeArmed);
  page.se_HeightMax->SetMinValue(page.se_HeightMin->Value());
  PrepareSize();
  page.PlaceMaxPreview(Probe.MinMetrics.Height);
}

void TMainForm::se_HeightMaxChange() {
  FontSetupPage& page = *TabSheet1;
  if (!HeightChangeArmed) return;
  if (page.se_HeightMax->Text().isEmpty()) page.se_HeightMax->SetValue(page.se_HeightMin->Value());
  tarvik::SetPixelHeight(MaxTestFont, page.se_HeightMax->Value());
  MaxTestFontChanged();
  WriteGuarded(page.se_SizeMax, tarvik::PointSize(MaxTestFont, ScreenDpi), SizeChangeArmed);
  if (page.se_HeightMin->Value() > page.se_HeightMax->Value())
    WriteGuarded(page.se_HeightMax, page.se_HeightMin->Value(), HeightChangeArmed);
  PrepareSize();
}

// Works from the two point-size boxes whichever unit was edited, so the height handlers must write
// their converted sizes there before calling it.
void TMainForm::PrepareSize() {
  FontSetupPage& page = *TabSheet1;
  tarvik::LogicalFont canvasFont = Raster.CanvasFont;
  tarvik::SetPointSize(canvasFont, page.se_SizeMin->Value(), ScreenDpi);
  tarvik::SetPointSize(MinTestFont, page.se_SizeMin->Value(), ScreenDpi);
  MinTestFontChanged();
  tarvik::SetPointSize(MaxTestFont, page.se_SizeMax->Value(), ScreenDpi);
  MaxTestFontChanged();
  try {
    Raster.PrepareSize(canvasFont, MinTestFont, MaxTestFont);
  } catch (const tarvik::FontError&) {
    // A face that cannot be opened keeps the previous metrics, as the panels show them.
  }
  ShowMinMetrics();
  ShowMaxMetrics();
  PreviewChanged();
}

// Delete would take characters out of a box that only the buttons should change.
void TMainForm::se_SizeMinKeyDown(int& key, Qt::KeyboardModifiers) { SwallowDelete(key); }
void TMainForm::se_SizeMaxKeyDown(int& key, Qt::KeyboardModifiers) { SwallowDelete(key); }
void TMainForm::se_HeightMinKeyDown(int& key, Qt::KeyboardModifiers) { SwallowDelete(key); }
void TMainForm::se_HeightMaxKeyDown(int& key, Qt::KeyboardModifiers) { SwallowDelete(key); }

// The 32 codes 00 to 1F are added to or taken off a running total, so this must run once per
// change of the box; a second run in the same state would count them twice.
void TMainForm::cbx_ASCII_00_1FClick() {
  LatinGlyphCount += TabSheet1->cbx_ASCII_00_1F->isChecked() ? 32 : -32;
}
