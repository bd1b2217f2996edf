// TrueType fonts whose outlines are the pixels of a run's Unicode fonts, one for each
// size, for the programs that take outline fonts only (terminals such as kitty, editors,
// browsers) and for the converters of small devices (LVGL's lv_font_conv). At its pixel
// size and at every whole multiple, a renderer draws such a font exactly as the BDF font;
// at its pixel size it also holds the bitmaps themselves as a strike.
#pragma once
#include <string>
#include <vector>

namespace tarvik {

// The program that makes one (a Python program on fontTools), installed beside the
// programs that run it.
inline constexpr const char* kTrueTypeToolName = "tarvik-ttf";

// That program beside the running one.
std::string TrueTypeToolBesideProgram();

// The TrueType file of a family, pixel size and style: NAME-16px.ttf, NAME-16px-bold.ttf,
// NAME-16px-italic.ttf or NAME-16px-bolditalic.ttf.
std::string TrueTypeFileName(const std::string& family, int pixels, bool bold, bool italic);

// The family name inside it: "NAME 16px". Each size is a family of its own, named as no
// outline face is, so that a program asking for it gets exactly this size, and so that
// it never stands in for the outline face it was drawn from (nor for the OTB, whose
// family is NAME).
std::string TrueTypeFamilyName(const std::string& family, int pixels);

// The PIXEL_SIZE of a BDF font, or 0 when its header has none.
int BdfPixelSize(const std::string& path);

// Makes the TrueType font of each of the Unicode BDF fonts (bare names in `directory`)
// with `tool` (tarvik-ttf), each under a working name first so that an earlier file is
// only ever replaced by a complete one. Returns the names made, in the order given.
// Raises ProcessError naming the tool (the fonts made before stay) and IoError for a file.
std::vector<std::string> MakeTrueTypeFonts(const std::string& directory, const std::string& family, bool bold,
                                           bool italic, const std::vector<std::string>& unicodeBdfNames,
                                           const std::string& tool);

}  // namespace tarvik
