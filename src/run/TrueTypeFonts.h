// TrueType fonts whose outlines are the pixels of a run's Unicode fonts, one for each
// size, for the programs that take outline fonts only (terminals such as kitty, editors,
// browsers) and for the converters of small devices (LVGL's lv_font_conv). At its pixel
// size and at every whole multiple, a renderer draws such a font exactly as the BDF font;
// at its pixel size it also holds the bitmaps themselves as a strike.
#pragma once
#include <string>
#include <vector>

#include "bdf/BdfFont.h"

namespace tarvik {

// The TrueType file of a family, pixel size and style: NAME-16px.ttf, NAME-16px-bold.ttf,
// NAME-16px-italic.ttf or NAME-16px-bolditalic.ttf; of the wide cell fonts NAME-wide-16px.ttf ...
std::string TrueTypeFileName(const std::string& family, int pixels, bool bold, bool italic,
                             bool wide = false);

// The family name inside it: "Tarvik NAME 16px Outline" ("Tarvik NAME Wide 16px Outline").
// Each size is a family of its own, so that a program asking for it gets exactly this size;
// no outline face, and neither the OTB ("Tarvik NAME") nor the installed fonts, are called so,
// so it never stands in for them. It does not end in a size, a style or a weight, so that a
// GTK or Pango font description ("Tarvik NAME 16px Outline 12") reads it whole.
std::string TrueTypeFamilyName(const std::string& family, int pixels, bool wide = false);

// The TrueType font of one Unicode BDF font of the family `family` (its output family name).
std::string PixelTrueType(const BdfFont& font, const std::string& family, bool bold, bool italic);

// Makes the TrueType font of each of the Unicode BDF fonts (bare names in `directory`), each
// written whole under a working name and renamed into place, so that an earlier file is only
// ever replaced by a complete one. The fonts are made at once, one a thread. Returns the names
// made, in the order given. Raises EngineError for a font it cannot read or hold and IoError
// for a file (the first in order); the fonts begun before it are made, no further one is begun.
std::vector<std::string> MakeTrueTypeFonts(const std::string& directory, const std::string& family, bool bold,
                                           bool italic, const std::vector<std::string>& unicodeBdfNames);

}  // namespace tarvik
