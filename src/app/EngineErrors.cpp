/*
 * Turns an exception into the Korean sentence shown to the user. KoreanMessageFor finds the
 * error's type by a chain of casts and either answers at once or passes it to the helper for that
 * type, which builds the text from the error's own fields. File errors are matched by the system's
 * wording, install and face errors by their kind, tool errors by their reason. What is not
 * recognised still gets a general sentence that quotes the original words.
 */
#include "app/EngineErrors.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "bdf/CellFont.h"
#include "core/EngineError.h"
#include "platform/Canvas.h"
#include "platform/TerminalWidth.h"
#include "platform/TextFile.h"
#include "run/GenerationRun.h"
#include "run/Install.h"
#include "run/ReadyFonts.h"

namespace {

// Reads the bytes as UTF-8; bytes that are not valid UTF-8, as a Linux path may hold, show as
// replacement characters.
QString Q(const std::string& text) { return QString::fromStdString(text); }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The reason a file could not be written, from the system's words for the errors a user can
// do something about (the words are the system's own, in the program's locale).
QString FileReason(const tarvik::IoError& error) {
  const std::string& reason = error.Reason();
  const QString path = Q(error.Path());
  // The error carries its reason as text, not as a number, so each code is turned into its
  // strerror text and compared whole. A match therefore needs the text to have been made in the
  // locale in force now; a reason with anything added matches nothing.
  const auto is = [&reason](int code) { return reason == std::strerror(code); };
  // Added where another folder is the remedy. The full-disk message leaves it out, as it has its
  // own advice that also names freeing space.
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
  // Empty means the reason is not one of these; KoreanMessageFor then writes its general sentence
  // with the path and the system's words.
  return {};
}

// An install's reasons in Korean, each with what to do; one it does not know is quoted.
QString InstallReason(const tarvik::InstallError& error) {
  using Kind = tarvik::InstallError::Kind;
  const QString family = Q(error.Family());
  const QString path = Q(error.Path());
  // Used by two endings only, NotPlanned and the general sentence after the switch, where the
  // Korean text alone does not tell the exact cause.
  const QString quoted = QString::fromUtf8("\n설치가 알린 까닭(영어): \"%1\"").arg(Q(error.what()));
  switch (error.What()) {
    case Kind::FamilyTooLong:
      return QString::fromUtf8("글꼴 이름이 너무 길어 설치할 수 없습니다: %1자 (200자까지)")
          .arg(error.Family().size());
    case Kind::FamilyNotPlain:
      return QString::fromUtf8(
                 "\"%1\"(으)로는 설치할 수 없습니다: 글꼴 이름에는 영문자와 숫자만 쓸 수 있습니다.")
          .arg(family);
    case Kind::UnderWay:
      return QString::fromUtf8(
          "다른 작업이 이 글꼴을 설치하거나 지우고 있습니다. 그 작업이 끝난 뒤에 다시 눌러 "
          "주세요.");
    case Kind::DirectoryRemoved:
      return QString::fromUtf8(
          "설치하는 동안 설치 폴더가 지워졌습니다. 아무것도 바뀌지 않았습니다. 다시 눌러 "
          "주세요.");
    // Other() is the family already installed and Family() the one asked for. The first two places
    // show the names as InstalledFamilyName gives them, the third the plain name to remove.
    // Passing all three to one arg() call fills them in a single pass, so a percent sign inside a
    // name is not taken for a place.
    case Kind::KindredFamily:
      return QString::fromUtf8(
                 "설치된 \"%1\"와(과) \"%2\"은(는) fontconfig에서 한 글꼴로 합쳐집니다(대소문자와 빈칸을 "
                 "가리지 않음). %3을(를) 먼저 제거하거나 그 이름을 쓰십시오. 아무것도 설치하지 않았습니다.")
          .arg(Q(tarvik::InstalledFamilyName(error.Other())), Q(tarvik::InstalledFamilyName(error.Family())),
               Q(error.Other()));
    case Kind::InTheWay:
      return QString::fromUtf8(
                 "%1 파일은 Tarvik이 설치한 것이 아니어서 그대로 두었습니다. 아무것도 설치하지 않았습니다.")
          .arg(path);
    case Kind::NotAManifest:
      return QString::fromUtf8(
                 "\"%1\"(으)로 설치된 글꼴이 없습니다: %2은(는) Tarvik의 목록이 아니어서 그대로 "
                 "두었습니다.")
          .arg(family, path);
    case Kind::NothingInstalled:
      return QString::fromUtf8("\"%1\"(으)로 설치된 글꼴이 없습니다 (%2 없음).").arg(family, path);
    case Kind::JournalWithoutStage:
      return QString::fromUtf8(
                 "%1: 중단된 설치의 작업 폴더가 없어 되돌릴 수 없습니다. 파일을 그대로 두려면 이 파일을 "
                 "지우십시오.")
          .arg(path);
    case Kind::NoDataDirectory:
    case Kind::NoConfigDirectory:
      return QString::fromUtf8(
          "글꼴을 설치할 폴더를 정할 수 없습니다: 환경 변수 HOME(또는 XDG_DATA_HOME, "
          "XDG_CONFIG_HOME)이 설정되어 있지 않습니다.");
    case Kind::NotAFamilyFile:
      return QString::fromUtf8("\"%1\"은(는) 이 글꼴의 파일 이름이 아니어서 설치할 수 없습니다.").arg(path);
    case Kind::NotPlanned:
      return QString::fromUtf8(
                 "이 글꼴들은 한 글꼴 이름으로 설치할 수 없습니다. 전에 설치한 글꼴은 그대로입니다. "
                 "BDF를 다시 만든 뒤에 설치해 주세요.") +
             quoted;
    case Kind::StyleNotInstalled: {
      const std::string& style = error.Other();
      // The style is compared as a whole word, so "bold italic" does not match "bold"; any text
      // other than these three is called the ordinary style.
      const char* korean = style == "bold italic" ? "굵은 기울임"
                           : style == "bold"      ? "굵은"
                           : style == "italic"    ? "기울임"
                                                  : "보통";
      return QString::fromUtf8("\"%1\"의 %2 글꼴은 설치되어 있지 않습니다. 아무것도 제거하지 않았습니다.")
          .arg(family, QString::fromUtf8(korean));
    }
    // Leaves the switch for the general sentence below, which also serves a kind that has no case
    // here.
    case Kind::Other: break;
  }
  return QString::fromUtf8("글꼴을 설치하지 못했습니다. 전에 설치한 글꼴은 그대로입니다.") + quoted;
}

// A face of a cell font's stack that is not what its name says.
QString StackFaceReason(const tarvik::StackFaceError& error) {
  using Problem = tarvik::StackFaceError::Problem;
  const QString role = error.FaceRole() == tarvik::StackFaceError::Role::LatinFace
                           ? QString::fromUtf8("영문 글꼴")
                           : QString::fromUtf8("대체 글꼴");
  const QString name = Q(error.Name());
  switch (error.What()) {
    case Problem::NotRegularFile:
      return QString::fromUtf8("%1 파일 %2은(는) 일반 파일이 아닙니다.").arg(role, name);
    case Problem::NotFound: return QString::fromUtf8("%1 \"%2\"을(를) 찾을 수 없습니다.").arg(role, name);
    case Problem::Replaced:
      return QString::fromUtf8("\"%1\" 글꼴이 설치되어 있지 않습니다(%2). \"%3\" 글꼴로 바뀌게 됩니다.")
          .arg(name, role, Q(error.Replacement()));
  }
  // Reached only by a problem without a case above. KoreanMessageFor returns this result
  // unchanged, unlike FileReason's empty one, so a new problem needs its own sentence here.
  return {};
}

// Faces whose damaged metrics would give a cell too big.
QString CellBoundsReason(const tarvik::CellBoundsError& error) {
  // When one face serves both roles it is named once; otherwise both are named, the Latin one
  // first, since the cell comes from the two together.
  const QString faces = error.LatinFace() == error.MainFace()
                            ? QString::fromUtf8("\"%1\" 글꼴").arg(Q(error.MainFace()))
                            : QString::fromUtf8("영문 글꼴 \"%1\"과(와) \"%2\" 글꼴")
                                  .arg(Q(error.LatinFace()), Q(error.MainFace()));
  return QString::fromUtf8(
             "%1의 글자 칸이 %2픽셀 크기에서 %3 x %4픽셀이 됩니다(가로세로 최대 %5em). 글꼴의 "
             "치수 정보가 손상되었습니다.")
      .arg(faces)
      .arg(error.PixelsPerEm())
      .arg(error.Width())
      .arg(error.Height())
      .arg(error.MaxEms());
}

// A tool that failed: named, its own words quoted after the Korean sentence.
QString ToolReason(const tarvik::ProcessError& error, const QString& whatFailed) {
  const QString program = Q(error.Program());
  const std::string& reason = error.Reason();
  // A program that could not be run at all is told from one that ran and failed: either the reason
  // is exactly the system's text for ENOENT, or it contains the phrase "cannot be started". Only
  // this case gives the advice to check the installation; both quote the tool's reason.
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

// The first cast that fits decides, so an error class derived from another one tested here would
// have to come before it. whatFailed opens only the tool messages and the last, general one; the
// other sentences say themselves what went wrong.
QString KoreanMessageFor(const std::exception& error, const QString& whatFailed) {
  if (const auto* io = dynamic_cast<const tarvik::IoError*>(&error)) {
    if (QString reason = FileReason(*io); !reason.isEmpty()) return reason;
    return QString::fromUtf8("파일을 쓸 수 없습니다: %1 (%2)").arg(Q(io->Path()), Q(io->Reason()));
  }
  if (dynamic_cast<const tarvik::RunCancelled*>(&error))
    return QString::fromUtf8("BDF 생성을 중지하였습니다.");
  if (dynamic_cast<const tarvik::CanvasRowError*>(&error))
    return QString::fromUtf8("글자가 그림판보다 커서 그릴 수 없습니다. 더 작은 크기를 고르세요.");
  if (dynamic_cast<const tarvik::NoUtf8LocaleError*>(&error))
    return QString::fromUtf8("터미널 글자 폭을 잴 UTF-8 로캘(C.UTF-8)이 없습니다.");
  if (const auto* tall = dynamic_cast<const tarvik::FaceTooTallError*>(&error))
    return QString::fromUtf8(
               "%1 글꼴은 %2pt에서 글자 높이가 %3픽셀이라 그림판 높이(%4픽셀)보다 커서 그릴 수 "
               "없습니다. 더 작은 크기를 고르세요.")
        .arg(Q(tall->Face()))
        .arg(tall->Size())
        .arg(tall->TextHeight())
        .arg(tall->CanvasHeight());
  if (const auto* stack = dynamic_cast<const tarvik::StackFaceError*>(&error)) return StackFaceReason(*stack);
  if (const auto* cell = dynamic_cast<const tarvik::CellBoundsError*>(&error)) return CellBoundsReason(*cell);
  if (const auto* install = dynamic_cast<const tarvik::InstallError*>(&error)) return InstallReason(*install);
  if (const auto* tool = dynamic_cast<const tarvik::ProcessError*>(&error))
    return ToolReason(*tool, whatFailed);
  // Joined with plus rather than filled in with arg(), so percent signs in the error's own text
  // stay as they are.
  return whatFailed + QStringLiteral(": ") + QString::fromStdString(error.what());
}
