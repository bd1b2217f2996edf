// The completion notice's "TrueType로 저장": the run's Unicode fonts as pixel-outline
// TrueType fonts, for programs that take outline fonts only and for device converters.
#include <QLabel>
#include <QMetaObject>
#include <QString>

#include "app/EngineErrors.h"
#include "app/MainForm.h"
#include "app/OffThread.h"
#include "app/ProgressForm.h"
#include "core/StopRequest.h"
#include "platform/TextFile.h"
#include "run/ReadyFonts.h"
#include "run/TrueTypeFonts.h"

namespace {

// The files made, whole paths: all of a few, the first and the last of many (the box stays
// within the screen).
QString NamesOf(const std::string& directory, const std::vector<std::string>& names) {
  const auto path = [&directory](const std::string& name) {
    return QString::fromStdString(tarvik::JoinPath(directory, name));
  };
  QString text;
  // Six names give the first, a line counting the 4 between, and the last; an empty list gives an
  // empty text.
  if (names.size() <= 4) {
    for (const std::string& name : names) text += QStringLiteral("\n") + path(name);
    return text;
  }
  return QStringLiteral("\n") + path(names.front()) +
         QString::fromUtf8("\n… (%1개)\n").arg(names.size() - 2) + path(names.back());
}

}  // namespace

void TMainForm::SaveRunTrueType(const tarvik::RunFonts& fonts, const std::vector<std::string>& bodies) {
  // Declared here so that a lock HoldFinishedRun puts in it is kept until this method returns,
  // past the last font written.
  std::optional<tarvik::DirectoryLock> lock;
  if (!ProgressOpen || !HoldFinishedRun(fonts, bodies, lock)) return;
  TProgressForm& progress = *ProgressWindow;
  std::vector<std::string> unicode;
  for (const std::string& bdf : fonts.bdf)
    if (tarvik::IsUnicodeFont(tarvik::JoinPath(fonts.directory, bdf))) unicode.push_back(bdf);
  // Checked before BeginStep, so the notice and its buttons stay as they are.
  if (unicode.empty()) {
    dialogs_.ShowMessage(this, QString::fromUtf8("TrueType 글꼴은 유니코드 글꼴에서 만들어집니다. 유니코드 "
                                                 "글꼴을 함께 만든 뒤에 다시 눌러 주세요."));
    return;
  }
  const QString directory = QString::fromStdString(fonts.directory);
  // BeginStep overwrites both texts; they come back after success or failure, while a stop leaves
  // its own notice.
  const QString titleBefore = progress.windowTitle();
  const QString noticeBefore = progress.Label1->text();
  const int total = static_cast<int>(unicode.size());
  progress.BeginStep(
      QString::fromUtf8("TrueType 글꼴을 만드는 중..."),
      QString::fromUtf8("유니코드 글꼴 %1개를 TrueType 글꼴로 저장하는 중입니다.\n저장 경로: %2")
          .arg(total)
          .arg(directory),
      total);
  StepInProgress = true;
  // One font after another, off the window's thread; the bar and the count follow them.
  tarvik::ReadyRequest request;
  request.ttf = true;
  // Taken after BeginStep, which replaces the StopRequest; a reference from before it would point
  // to a destroyed object.
  const tarvik::StopRequest& stop = progress.Stop();
  std::vector<std::string> made;
  QString failure;
  bool stopped = false;
  TProgressForm* shown = &progress;
  try {
    RunOffWindowThread([&] {
      // One font per MakeReady call lets the bar move and a stop take effect between fonts;
      // MakeReady gets the stop request too.
      for (int i = 0; i < total; ++i) {
        stop.ThrowIfAsked();
        tarvik::RunFonts one = fonts;
        one.bdf = {unicode[static_cast<size_t>(i)]};
        const tarvik::ReadyFonts ready = tarvik::MakeReady(one, request, &stop);
        // Reached only when MakeReady has returned, so after a stop or an error `made` names the
        // fonts finished before it.
        made.insert(made.end(), ready.ttf.begin(), ready.ttf.end());
        // Widgets belong to the window's thread, so the call is queued there; i and total are
        // copied because the loop may have moved on by the time it runs.
        QMetaObject::invokeMethod(
            shown, [shown, i, total] { shown->StepProgress(i + 1, total); }, Qt::QueuedConnection);
      }
    });
  } catch (const tarvik::RunCancelled&) {
    // Caught ahead of std::exception, so a stop is told as a stop and not as a failure.
    stopped = true;
  } catch (const std::exception& error) {
    failure = KoreanMessageFor(error, QString::fromUtf8("TrueType 글꼴을 만들지 못했습니다"));
  }
  StepInProgress = false;
  const QString kept =
      made.empty()
          ? QString()
          : QString::fromUtf8(" 다 만든 TrueType 글꼴 %1개는 %2에 있습니다.").arg(made.size()).arg(directory);
  if (stopped) {
    progress.EndStep(QString::fromUtf8("중지되었습니다"),
                     QString::fromUtf8("TrueType 저장을 중지하였습니다.") + kept);
    CloseIfAskedDuringRun();
    return;
  }
  if (!failure.isEmpty()) {
    progress.EndStep(titleBefore, noticeBefore);
    dialogs_.ShowMessage(&progress, failure + kept);
    CloseIfAskedDuringRun();
    return;
  }
  progress.EndStep(titleBefore, noticeBefore);
  dialogs_.ShowMessage(&progress,
                       QString::fromUtf8("TrueType 글꼴 %1개를 저장하였습니다:").arg(made.size()) +
                           NamesOf(fonts.directory, made) +
                           QString::fromUtf8("\n저장 경로: %1\n글꼴마다 그 픽셀 크기(또는 그 정수배)로 "
                                             "쓰면 BDF와 똑같이 그려집니다.")
                               .arg(directory));
  // In all three endings this follows the last use of `progress`.
  CloseIfAskedDuringRun();
}
