#include "app/Dialogs.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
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

}  // namespace

void QtDialogService::ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok, parent);
  box.exec();
}

bool QtDialogService::AskYesNo(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::Yes);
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
  const QString dir = QFileDialog::getExistingDirectory(parent, caption, start,
                                                        QFileDialog::ShowDirsOnly);
  if (dir.isEmpty()) return std::nullopt;
  return dir;
}

namespace {
// The next queued answer; an empty queue gives `none` and counts an unexpected question.
template <typename T>
T NextAnswer(std::deque<T>& answers, int& unanswered, T none) {
  if (answers.empty()) {
    ++unanswered;
    return none;
  }
  // Taken out through an iterator: GCC 12 warns of an uninitialised copy after pop_front().
  const auto front = answers.begin();
  T answer = std::move(*front);
  answers.erase(front);
  return answer;
}
}  // namespace

void FakeDialogService::ShowMessage(QWidget*, const QString& text) { Messages << text; }

bool FakeDialogService::AskYesNo(QWidget*, const QString& text, const QString& caption) {
  Questions << text;
  QuestionCaptions << caption;
  return NextAnswer(YesNoAnswers, Unanswered, false);
}

std::optional<FontChoice> FakeDialogService::ChooseFont(QWidget*, const FontChoice& initial,
                                                        bool fixedPitchOnly) {
  FontRequests.push_back(initial);
  FixedPitchRequests.push_back(fixedPitchOnly);
  return NextAnswer<std::optional<FontChoice>>(FontAnswers, Unanswered, std::nullopt);
}

std::optional<QString> FakeDialogService::ChooseDirectory(QWidget*, const QString& caption,
                                                          const QString& start) {
  DirectoryCaptions << caption;
  DirectoryStarts << start;
  return NextAnswer<std::optional<QString>>(DirectoryAnswers, Unanswered, std::nullopt);
}
