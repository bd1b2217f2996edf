// The completion notice's "TrueType로 저장": the run's Unicode fonts as pixel-outline
// TrueType fonts, for programs that take outline fonts only and for device converters.
#include <QString>

#include "app/EngineErrors.h"
#include "app/MainForm.h"
#include "platform/TextFile.h"
#include "run/ReadyFonts.h"
#include "run/TrueTypeFonts.h"

void TMainForm::SaveRunTrueType(const tarvik::RunFonts& fonts, const std::vector<std::string>& bodies) {
  std::optional<tarvik::DirectoryLock> lock;
  if (!HoldFinishedRun(fonts, bodies, lock)) return;
  tarvik::ReadyRequest request;
  request.ttf = true;
  tarvik::ReadyFonts ready;
  try {
    ready = tarvik::MakeReady(fonts, request);
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this,
                         KoreanMessageFor(error, QString::fromUtf8("TrueType 글꼴을 만들지 못했습니다")));
    return;
  }
  if (ready.ttf.empty()) {
    dialogs_.ShowMessage(this, QString::fromUtf8("TrueType 글꼴은 유니코드 글꼴에서 만들어집니다. 유니코드 "
                                                 "글꼴을 함께 만든 뒤에 다시 눌러 주세요."));
    return;
  }
  QString names;
  for (const std::string& name : ready.ttf)
    names += QStringLiteral("\n") + QString::fromStdString(tarvik::JoinPath(fonts.directory, name));
  dialogs_.ShowMessage(
      this, QString::fromUtf8("TrueType 글꼴 %1개를 저장하였습니다:").arg(ready.ttf.size()) + names +
                QString::fromUtf8("\n글꼴마다 그 픽셀 크기(또는 그 정수배)로 쓰면 BDF와 똑같이 "
                                  "그려집니다."));
}
