#include "app/FormHelpers.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/SpinEdit.h"

namespace formhelpers {

QLabel* NewLabel(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QCheckBox* NewCheckBox(QWidget* parent, const QString& text, QRect geometry, bool checked) {
  auto* box = new QCheckBox(text, parent);
  box->setGeometry(geometry);
  box->setChecked(checked);
  return box;
}

QRadioButton* NewRadioButton(QWidget* parent, const QString& text, QRect geometry, bool checked) {
  auto* button = new QRadioButton(text, parent);
  button->setGeometry(geometry);
  button->setChecked(checked);
  return button;
}

QPushButton* NewButton(QWidget* parent, const QString& text, QRect geometry) {
  auto* button = new QPushButton(text, parent);
  button->setGeometry(geometry);
  return button;
}

SpinEdit* NewSpinEdit(QWidget* parent, QRect geometry, int min, int max, int value, bool editorEnabled,
                      int maxLength, bool enabled) {
  auto* spin = new SpinEdit(parent);
  spin->setGeometry(geometry);
  spin->SetMinValue(min);
  spin->SetMaxValue(max);
  spin->SetValue(value);
  spin->SetEditorEnabled(editorEnabled);
  spin->SetMaxLength(maxLength);
  spin->setEnabled(enabled);
  return spin;
}

QPlainTextEdit* NewMemo(QWidget* parent, QRect geometry, const QStringList& lines) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setGeometry(geometry);
  memo->setPlainText(lines.join(u'\n'));
  return memo;
}

void Underline(QLabel* label) {
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
}

}  // namespace formhelpers
