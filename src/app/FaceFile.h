// A font file (.ttf, .otf, .ttc ...) as a face: the checks that it can be read, and the
// choice of one face of a collection.
#pragma once
#include <QString>
#include <optional>
#include <string>

class DialogService;
class QWidget;

namespace tarvik {
struct LogicalFont;
}

// The face name the text engine opens `path` by: its absolute path, "PATH:N" for the Nth
// face of a collection, which the user chooses. Says why not in Korean (over `parent`) and
// gives nothing when the file is no regular file or no font FreeType reads as `like` with
// that name, or the choice was cancelled.
std::optional<std::string> FaceOfFontFile(const QString& path, const tarvik::LogicalFont& like,
                                          DialogService& dialogs, QWidget* parent);
