// How many columns a terminal gives a character: glibc's wcwidth() in a UTF-8 locale, and the
// East Asian Width property (UAX #11) from ICU.
#pragma once
#include <string>

#include "core/EngineError.h"

namespace tarvik {

// The system has no UTF-8 locale (C.UTF-8) to measure terminal widths with.
class NoUtf8LocaleError : public EngineError {
 public:
  NoUtf8LocaleError() : EngineError("no UTF-8 locale (C.UTF-8) to measure terminal widths with") {}
};

// wcwidth() of the character in the C.UTF-8 locale, whatever the program's locale: 2 for East
// Asian Wide and Fullwidth, 1 for the rest, 0 for combining and format characters, -1 for
// controls and what is no character. Safe on any thread.
int TerminalWidth(char32_t code);

// Whether the character's East Asian Width is Ambiguous: one column by default, two where a
// terminal is set to the East Asian width (xterm's -cjk_width).
bool IsEastAsianAmbiguous(char32_t code);

// The name of the Unicode block the character lies in ("General Punctuation"), from ICU;
// "No Block" outside every block.
std::string UnicodeBlockName(char32_t code);

}  // namespace tarvik
