// Small helpers shared by the main window's source files.
#pragma once
#include <QLabel>
#include <QString>
#include <cstdint>

namespace formhelpers {

// A label that sizes itself to its text, as the layout's labels do.
inline void SetCaption(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

inline QString Decimal(int32_t value) { return QString::number(value); }

}  // namespace formhelpers
