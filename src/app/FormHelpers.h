// Small helpers shared by the window's pages: making controls at their laid-out places
// and writing captions.
#pragma once
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <utility>

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class SpinEdit;

namespace formhelpers {

// The client size of a page for which the positions of its controls were laid out;
// anchored controls keep their distances to the right and bottom edges of it.
inline constexpr QSize kPageDesignSize(571, 476);

// What an information label shows before anything has been measured.
inline const QString kNone = QStringLiteral("None");

// A label that sizes itself to its text, as the layout's labels do.
inline void SetCaption(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

inline QString Decimal(int32_t value) { return QString::number(value); }

QLabel* NewLabel(QWidget* parent, const QString& text, int x, int y);
QCheckBox* NewCheckBox(QWidget* parent, const QString& text, QRect geometry, bool checked = false);
QRadioButton* NewRadioButton(QWidget* parent, const QString& text, QRect geometry, bool checked);
QPushButton* NewButton(QWidget* parent, const QString& text, QRect geometry);
SpinEdit* NewSpinEdit(QWidget* parent, QRect geometry, int min, int max, int value, bool editorEnabled,
                      int maxLength, bool enabled);
QPlainTextEdit* NewMemo(QWidget* parent, QRect geometry, const QStringList& lines);
void Underline(QLabel* label);
// Gives each object its name, as the layout calls the control.
void NameObjects(std::initializer_list<std::pair<QObject*, const char*>> objects);

// Our fonts are wider than the ones the pixel layout was drawn with. These keep the laid-out
// places where the texts fit and move or widen a control only as far as its text needs:
// A check box or radio button at least as wide as its caption.
void WidenToText(QWidget* button);
// `after` starts at least `gap` pixels right of `before`'s text.
void KeepRightOf(QWidget* after, const QWidget* before, int gap = 6);
// The area inside a group box's frame, below its title.
QRect GroupContents(const QGroupBox* group);

}  // namespace formhelpers
