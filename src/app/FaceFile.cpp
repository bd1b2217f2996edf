/*
 * Turns a path into a face name that the font matcher has found: it refuses anything but a regular
 * file, lets the user pick when the file holds several faces, then tries the resulting name. A
 * refused file is reported in a dialog; a cancelled choice returns nothing silently.
 */
#include "app/FaceFile.h"

#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <vector>

#include "app/Dialogs.h"
#include "core/LogicalFont.h"
#include "platform/FileFaces.h"
#include "platform/FontMatcher.h"

std::optional<std::string> FaceOfFontFile(const QString& path, const tarvik::LogicalFont& like,
                                          DialogService& dialogs, QWidget* parent) {
  // An absolute path contains a '/', by which FontSetupPage tells an opened file from a family
  // name.
  const QString file = QFileInfo(path).absoluteFilePath();
  // Only a regular file is read: a FIFO or a device would hang the font matcher.
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file passes.
  if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
    dialogs.ShowMessage(parent,
                        QString::fromUtf8("글꼴 파일 %1을(를) 열 수 없습니다: 파일이 없거나 일반 파일이 "
                                          "아닙니다.")
                            .arg(file));
    return std::nullopt;
  }
  tarvik::LogicalFont face = like;
  face.Name = file.toStdString();
  // Of a collection (.ttc, .otc) the user picks one face, which the window opens as FILE:N.
  if (const std::vector<tarvik::FileFace> faces = tarvik::FacesOfFile(face.Name); faces.size() > 1) {
    QStringList names;
    for (size_t i = 0; i < faces.size(); ++i)
      names << QStringLiteral("%1: %2 %3")
                   .arg(i)
                   .arg(QString::fromStdString(faces[i].Family), QString::fromStdString(faces[i].Style))
                   .trimmed();
    const std::optional<int> chosen =
        dialogs.ChooseItem(parent, QString::fromUtf8("글꼴 모음의 글꼴 선택"),
                           QString::fromUtf8("%1에 든 글꼴 %2개 가운데 BDF로 만들 글꼴:")
                               .arg(QFileInfo(file).fileName())
                               .arg(faces.size()),
                           names);
    if (!chosen) return std::nullopt;
    // Face 0 keeps the bare path: for /f/a.ttc, choice 0 gives "/f/a.ttc" and choice 2 gives
    // "/f/a.ttc:2".
    if (*chosen > 0) face.Name += ":" + std::to_string(*chosen);
  }
  // Matching comes after the suffix is added, so the chosen face itself is tried; a file listing
  // no faces skips the choice and is judged here.
  if (!tarvik::MatchFace(face).Found) {
    dialogs.ShowMessage(parent,
                        QString::fromUtf8("글꼴 파일 %1을(를) 열 수 없습니다: FreeType이 읽을 수 있는 "
                                          "글꼴이 아닙니다.")
                            .arg(file));
    return std::nullopt;
  }
  return face.Name;
}
