#include "app/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTranslator>
#include <QWidget>

#include "app/UiFonts.h"
#include "platform/MulDiv.h"

namespace {

int LogicalDpiOf(QWidget* parent) {
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

QFont DialogFontOf(const FontChoice& choice) {
  QFont font = UiFont(choice.family.toStdString(), choice.pixelHeight, choice.bold, choice.italic);
  if (choice.pointSize > 0) font.setPointSize(choice.pointSize);
  font.setUnderline(choice.underline);
  font.setStrikeOut(choice.strikeOut);
  return font;
}

// A box over every window of the program: owned by the top window, modal for the whole
// program, and itself kept on top when its owner is, so that a stay-on-top progress
// window can never hide it while it holds the input.
void PutOnTop(QMessageBox& box) {
  box.setWindowModality(Qt::ApplicationModal);
  QWidget* owner = box.parentWidget() ? box.parentWidget()->window() : nullptr;
  if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

}  // namespace

bool InstallQtKoreanTranslations() {
  static QTranslator* translator = nullptr;
  if (translator) return true;
  auto* loaded = new QTranslator(QCoreApplication::instance());
  if (!loaded->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete loaded;
    return false;
  }
  QCoreApplication::installTranslator(loaded);
  translator = loaded;
  return true;
}

void KeepNoSettings() {
  // Qt's dialogs keep their settings in QSettings files of the user scope. A path that
  // can be neither created nor read (a directory under /dev/null) leaves them with
  // nothing to read and nowhere to write.
  const QString nowhere = QStringLiteral("/dev/null/tarvik-keeps-no-settings");
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(format, scope, nowhere);
}

QWidget* TopWindowFor(QWidget* parent) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && !w->isMinimized() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
        w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
      return w;
  }
  return parent;
}

void QtDialogService::ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok, TopWindowFor(parent));
  PutOnTop(box);
  box.exec();
}

bool QtDialogService::AskYesNo(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No,
                  TopWindowFor(parent));
  box.setDefaultButton(QMessageBox::Yes);
  PutOnTop(box);
  return box.exec() == QMessageBox::Yes;
}

std::optional<FontChoice> QtDialogService::ChooseFont(QWidget* parent, const FontChoice& initial,
                                                      bool fixedPitchOnly) {
  const QFont start = DialogFontOf(initial);
  QFontDialog dialog(start, parent);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  dialog.setOption(QFontDialog::MonospacedFonts, fixedPitchOnly);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;

  const QFont chosen = dialog.selectedFont();
  const int dpi = LogicalDpiOf(parent);
  FontChoice result = initial;
  // The Korean Windows names (굴림, 바탕, ...) stand for an installed face; a choice that
  // keeps that face keeps the name it was asked under, so it still romanises.
  result.family = chosen.family() == start.family() ? initial.family : chosen.family();
  if (chosen.pointSizeF() > 0) {
    result.pointSize = qRound(chosen.pointSizeF());
  } else {
    result.pointSize = tarvik::MulDiv(chosen.pixelSize(), 72, dpi);
  }
  result.pixelHeight = tarvik::MulDiv(result.pointSize, dpi, 72);
  result.bold = chosen.bold();
  result.italic = chosen.italic();
  result.underline = chosen.underline();
  result.strikeOut = chosen.strikeOut();
  return result;  // Qt's dialog has no colour choice: the colour stays
}

std::optional<QString> QtDialogService::ChooseDirectory(QWidget* parent, const QString& caption,
                                                        const QString& start) {
  KeepNoSettings();
  // Qt's own chooser on every desktop: a desktop's native chooser keeps a history of
  // its own (recently-used lists) that the program cannot keep it from writing.
  QFileDialog dialog(TopWindowFor(parent), caption, start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString dir = dialog.selectedFiles().constFirst();
  if (dir.isEmpty()) return std::nullopt;
  return dir;
}
