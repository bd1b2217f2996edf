// The texts of the about page.
#pragma once
#include <QString>
#include <QStringList>

inline const QString kHomePage = QStringLiteral("http://tarvik.example.org/");
inline const QString kEmail = QStringLiteral("tarvik@example.org");

// The short description beside the pictures (Memo2).
QStringList DescriptionLines();
// The usage instructions (Memo3); some prose lines keep a trailing blank.
QStringList UsageLines();
