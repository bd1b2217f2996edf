// The window's Korean words for what the engine reports when it stops.
#pragma once
#include <QString>
#include <exception>

// A file that could not be written names the file and the system's reason; a glyph too
// big for the canvas asks for a smaller size; anything else is `whatFailed` followed by
// the engine's own message (a tool's failure names the tool in Korean).
QString KoreanMessageFor(const std::exception& error, const QString& whatFailed);
