#include "app/UiFonts.h"

#include <QFontDatabase>
#include <map>
#include <tuple>

#include "platform/FontMatcher.h"
#include "platform/TextEngine.h"

namespace {

// The family under which Qt knows the face of a match. Qt reads the same fontconfig
// setup, so the family is normally known already; a face that fontconfig does not list
// (a font file given by path) is registered with Qt from its file.
QString QtFamilyOf(const tarvik::FaceMatch& match) {
  const QString family = QString::fromStdString(match.Family);
  if (QFontDatabase::families().contains(family)) return family;
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(match.File));
  const QStringList registered = QFontDatabase::applicationFontFamilies(id);
  return registered.isEmpty() ? family : registered.first();
}

QString ResolvedFamily(const tarvik::LogicalFont& font) {
  using Key = std::tuple<std::string, bool, bool, uint8_t>;
  static std::map<Key, QString> cache;
  const Key key{font.Name, font.Bold, font.Italic, font.CharSet};
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  const tarvik::FaceMatch match = tarvik::MatchFace(font);
  const QString family = match.Found ? QtFamilyOf(match) : QString::fromStdString(font.Name);
  cache.emplace(key, family);
  return family;
}

}  // namespace

QFont UiFont(const std::string& faceName, int pixelHeight, bool bold, bool italic) {
  tarvik::LogicalFont logical;
  logical.Name = faceName;
  logical.Height = -pixelHeight;
  logical.Bold = bold;
  logical.Italic = italic;
  logical.CharSet = tarvik::kHangeulCharset;

  QFont font(ResolvedFamily(logical));
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

QFont ToQFont(const tarvik::LogicalFont& logical) {
  QFont font(ResolvedFamily(logical));
  if (logical.Height < 0) {
    font.setPixelSize(-logical.Height);
  } else if (logical.Height > 0) {
    // A positive height is the cell height; the engine knows the em size that gives it.
    font.setPixelSize(tarvik::Realize(logical)->PixelsPerEm());
  }
  font.setBold(logical.Bold);
  font.setItalic(logical.Italic);
  font.setUnderline(logical.Underline);
  font.setStrikeOut(logical.StrikeOut);
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

QColor ToQColor(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
