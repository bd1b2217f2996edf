// The window's Korean words for what the engine reports when it stops: the engine's errors
// say what happened (their kind, the path, face or size they concern, the system's message),
// and this is where the window says it.
#pragma once
#include <QString>
#include <exception>

// A file that could not be written names the file and the system's reason, and for a folder
// that takes no files (no permission, read-only, /proc, full) asks for another; a glyph too
// big for the canvas asks for a smaller size; an install's and a tool's known reasons are
// said in Korean, an unknown one quoted after a Korean sentence; anything else is
// `whatFailed` followed by the engine's own message.
QString KoreanMessageFor(const std::exception& error, const QString& whatFailed);
