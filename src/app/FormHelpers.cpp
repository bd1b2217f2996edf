/*
 * Makes child controls at fixed pixel places and then nudges or widens them where a caption needs
 * more room than the layout gave it. Each maker passes `parent` to the Qt constructor, so the
 * parent deletes the control and callers hold a plain pointer. The correcting helpers read fonts
 * and current geometry, so they belong after the text and place are set.
 */
#include "app/FormHelpers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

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

// Each pointer is dereferenced, so every listed object must already exist.
void NameObjects(std::initializer_list<std::pair<QObject*, const char*>> objects) {
  for (const auto& [object, name] : objects) object->setObjectName(QLatin1String(name));
}

void Underline(QLabel* label) {
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
}

// Only ever grows the width; the place and height stay.
void WidenToText(QWidget* button) {
  if (button->width() < button->sizeHint().width())
    button->resize(button->sizeHint().width(), button->height());
}

// Never moves `after` to the left. A label 70 pixels of text wide at x 16 ends at pixel 85, so
// with a gap of 6 a neighbour at 88 moves to 92, while one at 96 stays.
void KeepRightOf(QWidget* after, const QWidget* before, int gap) {
  int right = before->geometry().right();
  // A label may be wider than its text, so the end of the text counts here, not the edge of the
  // widget.
  if (const auto* label = qobject_cast<const QLabel*>(before))
    right = label->x() + label->fontMetrics().horizontalAdvance(label->text()) - 1;
  if (after->x() < right + 1 + gap) after->move(right + 1 + gap, after->y());
}

// The style computes the area for the group's present size and title, in the group's own
// coordinates, so set both first.
QRect GroupContents(const QGroupBox* group) {
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = group->title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  return group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, group);
}

}  // namespace formhelpers
