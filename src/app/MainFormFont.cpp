// Choosing the font, its style, the output directory; the preview text.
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

using formhelpers::Decimal;
using formhelpers::SetCaption;

void TMainForm::btn_SelectFontClick() {}
void TMainForm::cbx_FixedPitchOnlyClick() {}
void TMainForm::cbx_BoldClick() {}
void TMainForm::cbx_ItalicClick() {}
void TMainForm::ed_FontTestChange() {}
void TMainForm::btn_SelectSavePathClick() {}
void TMainForm::cbx_HangulClick() {}
