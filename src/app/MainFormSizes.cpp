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

void TMainForm::se_SizeMinChange() {}
void TMainForm::se_SizeMaxChange() {}
void TMainForm::se_HeightMinChange() {}
void TMainForm::se_HeightMaxChange() {}

// Delete would take characters out of a box that only the buttons should change.
void TMainForm::se_SizeMinKeyDown(int& key, Qt::KeyboardModifiers) { SwallowDelete(key); }
void TMainForm::se_SizeMaxKeyDown(int& key, Qt::KeyboardModifiers) { SwallowDelete(key); }
void TMainForm::se_HeightMinKeyDown(int& key, Qt::KeyboardModifiers) { SwallowDelete(key); }
void TMainForm::se_HeightMaxKeyDown(int& key, Qt::KeyboardModifiers) { SwallowDelete(key); }

void TMainForm::cbx_ASCII_00_1FClick() {}
