#include "app/EngineErrors.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/EngineError.h"
#include "platform/TextFile.h"
#include "run/Install.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The reason a file could not be written, from the system's words for the errors a user can
// do something about (the words are the system's own, in the program's locale).
QString FileReason(const tarvik::IoError& error) {
  const std::string& reason = error.Reason();
  const QString path = Q(error.Path());
  const auto is = [&reason](int code) { return reason == std::strerror(code); };
  const QString other =
      QString::fromUtf8("\n\"BDF 저장 경로\"에서 쓸 수 있는 다른 폴더(예: 홈 폴더 안의 폴더)를 골라 주세요.");
  if (is(EACCES) || is(EPERM))
    return QString::fromUtf8("이 폴더에 쓸 권한이 없어 파일을 만들 수 없습니다: %1").arg(path) + other;
  if (is(EROFS))
    return QString::fromUtf8("읽기 전용 파일 시스템이라 파일을 만들 수 없습니다: %1").arg(path) + other;
  if (is(ENOENT) || is(ENOTDIR))
    return QString::fromUtf8("이 폴더에는 파일을 만들 수 없습니다(파일을 둘 수 있는 폴더가 아닙니다): %1")
               .arg(path) +
           other;
  if (is(ENOSPC) || is(EDQUOT))
    return QString::fromUtf8(
               "디스크에 빈 자리가 없어 파일을 쓸 수 없습니다: %1\n자리를 비우거나 다른 폴더를 골라 "
               "주세요.")
        .arg(path);
  return {};
}

// An install's known reasons in Korean, each with what to do; an unknown one is quoted.
QString InstallReason(const tarvik::InstallError& error) {
  const std::string what = error.what();
  if (Contains(what, "is under way"))
    return QString::fromUtf8(
        "다른 작업이 이 글꼴을 설치하거나 지우고 있습니다. 그 작업이 끝난 뒤에 다시 눌러 "
        "주세요.");
  if (Contains(what, "too long to install"))
    return QString::fromUtf8(
        "글꼴명이 너무 길어 설치할 수 없습니다. 더 짧은 글꼴명으로 다시 만든 뒤에 설치해 "
        "주세요.");
  if (Contains(what, "neither XDG_"))
    return QString::fromUtf8(
        "글꼴을 설치할 폴더를 정할 수 없습니다: 환경 변수 HOME(또는 XDG_DATA_HOME, "
        "XDG_CONFIG_HOME)이 설정되어 있지 않습니다.");
  if (Contains(what, "removed while being locked"))
    return QString::fromUtf8(
        "설치하는 동안 설치 폴더가 지워졌습니다. 아무것도 바뀌지 않았습니다. 다시 눌러 "
        "주세요.");
  if (Contains(what, "not a name of the family's fonts") || Contains(what, "not a font file name") ||
      Contains(what, "not the ones planned"))
    return QString::fromUtf8(
               "이 글꼴들은 한 글꼴 이름으로 설치할 수 없습니다. 전에 설치한 글꼴은 그대로입니다. "
               "BDF를 다시 만든 뒤에 설치해 주세요.") +
           QString::fromUtf8("\n설치가 알린 까닭(영어): \"%1\"").arg(Q(what));
  if (Contains(what, "letters and digits") || Contains(what, "cannot be installed"))
    return QString::fromUtf8(
        "글꼴명에는 영문자와 숫자만 쓸 수 있습니다. 글꼴명을 고쳐 다시 만든 뒤에 설치해 "
        "주세요.");
  return QString::fromUtf8(
             "글꼴을 설치하지 못했습니다. 전에 설치한 글꼴은 그대로입니다.\n설치가 알린 까닭(영어): "
             "\"%1\"")
      .arg(Q(what));
}

// A tool that failed: named, its own words quoted after the Korean sentence.
QString ToolReason(const tarvik::ProcessError& error, const QString& whatFailed) {
  const QString program = Q(error.Program());
  const std::string& reason = error.Reason();
  if (reason == std::strerror(ENOENT) || Contains(reason, "cannot be started"))
    return whatFailed +
           QString::fromUtf8(
               ": 프로그램 %1을(를) 실행할 수 없습니다. 설치되어 있는지 확인해 주세요 "
               "(bdftopcf와 mkfontdir는 데비안 xfonts-utils 꾸러미에 있습니다).")
               .arg(program) +
           QString::fromUtf8("\n%1이(가) 알린 까닭: \"%2\"").arg(program, Q(reason));
  return whatFailed + QString::fromUtf8(": 프로그램 %1이(가) 실패했습니다.").arg(program) +
         QString::fromUtf8("\n%1이(가) 알린 까닭: \"%2\"").arg(program, Q(reason));
}

}  // namespace

QString KoreanMessageFor(const std::exception& error, const QString& whatFailed) {
  const auto* engine = dynamic_cast<const tarvik::EngineError*>(&error);
  if (const auto* io = dynamic_cast<const tarvik::IoError*>(&error)) {
    if (QString reason = FileReason(*io); !reason.isEmpty()) return reason;
  }
  if (engine && !engine->Korean().empty()) return QString::fromStdString(engine->Korean());
  if (const auto* install = dynamic_cast<const tarvik::InstallError*>(&error)) return InstallReason(*install);
  if (const auto* tool = dynamic_cast<const tarvik::ProcessError*>(&error))
    return ToolReason(*tool, whatFailed);
  return whatFailed + QStringLiteral(": ") + QString::fromStdString(error.what());
}
