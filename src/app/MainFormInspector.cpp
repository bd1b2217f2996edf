// The character inspector: one typed character drawn, measured and encoded.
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

void TMainForm::TabSheet3Show() {}
void TMainForm::ed_CharTestChange() {}
void TMainForm::ed_CharTestKeyPress(uint8_t&) {}
void TMainForm::rb_FontMinClick() {}
void TMainForm::rb_FontMaxClick() {}
