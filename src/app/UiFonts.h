// Qt fonts for the window's controls, resolved the way the engine resolves its fonts.
#pragma once
#include <QColor>
#include <QFont>
#include <cstdint>
#include <string>

#include "core/LogicalFont.h"

// A control font: the installed face that `faceName` stands for ("굴림" becomes the
// installed Korean face) at `pixelHeight` pixels.
QFont UiFont(const std::string& faceName, int pixelHeight, bool bold = false, bool italic = false);

// The Qt font of a logical font, for the preview labels. It never borrows glyphs from
// other faces: a face without Hangul must show that it lacks it.
QFont ToQFont(const tarvik::LogicalFont& font);

// A 0x00BBGGRR colour word as a Qt colour.
QColor ToQColor(uint32_t bgr);
