// The generation run behind the Generate button.
#include <functional>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QThread>
#include <filesystem>

#include "app/EngineErrors.h"
#include "app/FontSetupPage.h"
#include "app/FormHelpers.h"
#include "app/InspectorPage.h"
#include "app/MainForm.h"
#include "app/OffThread.h"
#include "app/ProgressForm.h"
#include "app/SpinEdit.h"
#include "bdf/CharacterSets.h"
#include "bdf/Coverage.h"
#include "core/FamilyName.h"
#include "platform/CodePage.h"
#include "platform/FontMatcher.h"
#include "platform/Process.h"
#include "platform/TextEngine.h"
#include "platform/TextFile.h"
#include "run/BatchScript.h"
#include "run/FaceChecks.h"
#include "run/GenerationRun.h"
#include "run/Leftovers.h"

using formhelpers::Decimal;

namespace {

// What a run tells the window: the progress window shows the files and glyphs; the size box
// steps through the range, its handler showing each size's metrics as a change by hand does.
class WindowRunProgress final : public tarvik::ProgressSink {
 public:
  WindowRunProgress(FontSetupPage& page, TProgressForm& progress, bool pixelSizes)
      : page_(page), progress_(progress), pixelSizes_(pixelSizes) {}
  void SizeBegun(int32_t size, int32_t /*pixelHeight*/) override {
    SpinEdit* box = pixelSizes_ ? page_.se_HeightMin : page_.se_SizeMin;
    if (box->Value() != size) box->SetValue(size);
  }
  void FileBegun(int32_t file, int32_t total, int32_t size, tarvik::FontKind kind) override {
    progress_.FileBegun(file, total, size, kind);
  }
  void FontBegun(const std::string& name, int32_t glyphs) override { progress_.FontBegun(name, glyphs); }
  void GlyphWritten() override { progress_.GlyphWritten(); }
  void Held() override { QCoreApplication::processEvents(); }
  void FontWritten(const std::string& name) override { progress_.FontWritten(name); }

 private:
  FontSetupPage& page_;
  TProgressForm& progress_;
  bool pixelSizes_;
};

}  // namespace

// What keeps the request's face from being written (the same checks as tarvik-cli's), in
// Korean; empty when nothing does.
QString TMainForm::FaceFaultMessage(const tarvik::RunRequest& request) const {
  tarvik::FaceFault fault;
  std::string file;
  try {
    const std::shared_ptr<tarvik::RealizedFont> font =
        tarvik::Realize(tarvik::FaceAt(request, request.SizeMin));
    file = font->Face().File;
    fault = tarvik::CheckFace(*font, request.SizeMin, request.SizeMax,
                              request.Font.PixelSizes ? 72 : request.Dpi);
  } catch (const tarvik::EngineError& error) {
    return QString::fromUtf8("글꼴을 열 수 없습니다: ") + QString::fromStdString(error.what());
  }
  const tarvik::FontSettings& settings = request.Font;
  if (!fault)
    fault = tarvik::CheckFileNames(settings.Family, request.SizeMax, settings.Bold, settings.Italic,
                                   settings.Directory, settings.PixelSizes,
                                   request.Unicode && settings.Ambiguous == tarvik::AmbiguousWidth::Wide);
  switch (fault.kind) {
    case tarvik::FaceFault::Kind::None: return {};
    case tarvik::FaceFault::Kind::DamagedTable:
      return QString::fromUtf8("글꼴 파일 %1이(가) 손상되었습니다: \"%2\" 테이블을 끝까지 읽을 수 없습니다.")
          .arg(QString::fromStdString(file), QString::fromStdString(fault.table));
    case tarvik::FaceFault::Kind::NoStrike: {
      QStringList sizes;
      for (const int s : fault.strikes) sizes << QString::number(s);
      if (request.Font.PixelSizes)
        return QString::fromUtf8("이 글꼴에는 비트맵만 있습니다(%1 픽셀). %2 픽셀에 맞는 비트맵이 없습니다.")
            .arg(sizes.join(QStringLiteral(", ")))
            .arg(fault.pixels);
      return QString::fromUtf8(
                 "이 글꼴에는 비트맵만 있습니다(%1 픽셀). %2포인트(%3 픽셀)에 맞는 비트맵이 없습니다.")
          .arg(sizes.join(QStringLiteral(", ")))
          .arg(fault.size)
          .arg(fault.pixels);
    }
    case tarvik::FaceFault::Kind::NameTooLong:
      return QString::fromUtf8(
                 "글꼴명이 너무 깁니다: 파일 이름 %1은(는) %2자인데, 이 폴더에는 %3자까지만 쓸 수 있습니다.")
          .arg(QString::fromStdString(fault.longestName))
          .arg(fault.longestName.size())
          .arg(fault.limit);
  }
  return {};
}

// A kind asked for whose table the face lacks most of: the question whether to go on, in
// Korean; empty when the face has what the kinds hold.
QString TMainForm::CoverageQuestion(const tarvik::RunRequest& request) const {
  std::vector<tarvik::KindShortfall> lacking;
  std::string face;
  try {
    const std::shared_ptr<tarvik::RealizedFont> font =
        tarvik::Realize(tarvik::FaceAt(request, request.SizeMin));
    lacking = tarvik::CheckCoverage(*font, request.Latin, request.Hangul);
    face = font->Face().Family;
  } catch (const tarvik::EngineError&) {
    return {};  // the run says why the face cannot be opened
  }
  if (lacking.empty()) return {};
  const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
  QString text;
  for (const tarvik::KindShortfall& lack : lacking) {
    const bool hangul = lack.kind == tarvik::KindShortfall::Kind::Hangul;
    text += QString::fromUtf8("이 글꼴%1에는 %2 %3자 중 %4자가 있습니다. ")
                .arg(face.empty() ? QString() : QStringLiteral("(") + QString::fromStdString(face) + u')')
                .arg(hangul ? QString::fromUtf8("한글") : QString::fromUtf8("영문(ASCII)"))
                .arg(korean.toString(lack.total))
                .arg(korean.toString(lack.present));
  }
  return text + QString::fromUtf8("없는 글자는 모두 글꼴의 빈 상자로 그려집니다. 계속할까요?");
}

tarvik::RunRequest TMainForm::RequestFromControls() const { return TabSheet1->Request(); }

void TMainForm::btn_GenerateBDFClick() {
  if (ProgressOpen) {
    BringProgressWindowForward();
    return;
  }
  const tarvik::RunRequest request = RequestFromControls();
  const tarvik::RequestFault fault = tarvik::CheckRequest(request);
  if (!RequestIsValid(fault) || !UserConfirmsRun() || !FamilyNameIsFileName(fault)) return;
  if (const QString why = FaceFaultMessage(request); !why.isEmpty()) {
    dialogs_.ShowMessage(this, why);
    return;
  }
  if (const QString lack = CoverageQuestion(request);
      !lack.isEmpty() && !dialogs_.AskYesNo(this, lack, QString::fromUtf8("확인")))
    return;
  // The home folder's Tarvik is made by the first run that writes there; a folder that
  // cannot be made is left to the first write, which says why.
  if (!QFileInfo::exists(QString::fromStdString(TabSheet1->OutputDirectory())))
    QDir().mkpath(QString::fromStdString(TabSheet1->OutputDirectory()));
  // One run into a directory at a time, from its first file to the end of its join. A
  // directory that cannot be opened is left to the first write, which says why.
  std::optional<tarvik::DirectoryLock> lock;
  try {
    lock.emplace(TabSheet1->OutputDirectory());
  } catch (const tarvik::IoError&) {
  }
  if (lock && !lock->Held()) {
    dialogs_.ShowMessage(this,
                         QString::fromUtf8("다른 작업이 이 폴더에 BDF를 쓰고 있습니다. 그 작업이 끝난 뒤에 "
                                           "다시 해 주세요."));
    return;
  }

  // What stopped or killed runs left here goes first: a kept script is finished (or the run
  // refused while it cannot be), then the working files no script will join are removed.
  tarvik::Leftovers left;
  if (lock) {
    left = tarvik::TidyLeftovers(TabSheet1->OutputDirectory(), lock->Descriptor());
    if (left.scriptFailures != 0) {
      dialogs_.ShowMessage(this,
                           QString::fromUtf8("이전 작업이 이 폴더에 남긴 a.bat을 끝까지 실행하지 못했습니다. "
                                             "그 파일과 합치지 못한 조각은 그대로 두었고, 아무것도 "
                                             "쓰지 않았습니다.\n") +
                               QString::fromStdString(left.scriptMessages));
      return;
    }
  }

  TProgressForm& progress = OpenProgressWindow();
  if (left.script)
    progress.Memo1->appendPlainText(QString::fromUtf8("이전 작업이 남긴 a.bat의 합치기를 마쳤습니다."));
  if (left.files != 0 || left.directories != 0)
    progress.Memo1->appendPlainText(
        QString::fromUtf8("중단된 작업이 남긴 작업 파일 %1개와 작업 폴더 %2개를 지웠습니다.")
            .arg(left.files)
            .arg(left.directories));
  BeginRunInWindow(progress);
  WindowRunProgress sink(*TabSheet1, progress, request.Font.PixelSizes);
  tarvik::GenerationRun run(request, sink, &progress.Stop(), this);
  bool joinStarted = true;
  try {
    run.WriteFonts();
    const std::string script = run.SaveScript();
    const std::string interpreter =
        InterpreterPath.empty() ? tarvik::InterpreterBesideProgram() : InterpreterPath;
    try {
      tarvik::StartBatchScript(interpreter, script, lock ? lock->Descriptor() : -1);
    } catch (const tarvik::ProcessError&) {
      joinStarted = false;
    }
  } catch (const tarvik::RunCancelled&) {
    StopRun(progress, run, lock ? lock->Descriptor() : -1);
    return;
  } catch (const std::exception& error) {
    FailRun(progress, error);
    return;
  }
  FinishRun(progress, run, joinStarted);
  CloseIfAskedDuringRun();
}

// A run's progress window is open, running or finished: it comes to the front instead.
void TMainForm::BringProgressWindowForward() {
  ProgressWindow->ShowInFront();  // from minimised too: the window manager may offer that
  ProgressWindow->setFocus();
}

// At least one kind of font, a family name that does not begin with a blank, and an output
// directory whose name can stand in the script.
bool TMainForm::RequestIsValid(tarvik::RequestFault fault) {
  using tarvik::RequestFault;
  QLineEdit* ed_FontName = TabSheet1->ed_FontName;
  switch (fault) {
    case RequestFault::NoKind:
      dialogs_.ShowMessage(
          this, QString::fromUtf8("영문, 한글, 유니코드 글꼴 중 적어도 하나는 체크하셔야 합니다!"));
      return false;
    case RequestFault::FamilyEmpty:
      dialogs_.ShowMessage(this, QString::fromUtf8("글꼴명을 적어야 합니다!"));
      ed_FontName->setFocus();
      return false;
    case RequestFault::FamilyLeadingSpace:
      dialogs_.ShowMessage(this, QString::fromUtf8("글꼴명의 첫 문자는 공백이 아니어야 합니다!"));
      ed_FontName->setFocus();
      return false;
    case RequestFault::DirectoryControlCharacter:
      dialogs_.ShowMessage(this,
                           QString::fromUtf8("저장 경로의 이름에 줄바꿈 같은 제어 문자가 들어 있어 쓸 수 "
                                             "없습니다. 다른 폴더를 골라 주세요."));
      return false;
    case RequestFault::SizeRange:
    case RequestFault::PixelSizeRange:
    case RequestFault::Threads:
      // The size boxes and the machine keep these within their ranges.
      dialogs_.ShowMessage(this, QString::fromUtf8("BDF를 생성하지 못했습니다: ") +
                                     QString::fromStdString(tarvik::RequestFaultText(fault)));
      return false;
    case RequestFault::None:
    case RequestFault::FamilyBadCharacter:  // said after the confirmation
      break;
  }
  return true;
}

bool TMainForm::UserConfirmsRun() {
  return dialogs_.AskYesNo(this,
                           QString::fromUtf8("BDF를 생성하시겠습니까?\n저장 경로: %1")
                               .arg(QString::fromStdString(TabSheet1->OutputDirectory())),
                           QString::fromUtf8("확인"));
}

// The family name is the stem of every file name: ASCII letters and digits only.
bool TMainForm::FamilyNameIsFileName(tarvik::RequestFault fault) {
  if (fault != tarvik::RequestFault::FamilyBadCharacter) return true;
  QLineEdit* ed_FontName = TabSheet1->ed_FontName;
  dialogs_.ShowMessage(this, u'"' + ed_FontName->text() + u'"' +
                                 QString::fromUtf8("은(는) 글꼴명(=파일명)으로 적절하지 않습니다!"));
  ed_FontName->setFocus();
  return false;
}

// A new progress window, owned by the main window, shown without making it modal.
TProgressForm& TMainForm::OpenProgressWindow() {
  auto* progress = new TProgressForm(this, [this] { ProgressOpen = false; });
  progress->ConfirmStop = [this, progress] { return UserConfirmsStop(progress); };
  ProgressWindow = progress;
  ProgressOpen = true;
  progress->SetRunning(true);
  progress->show();
  return *progress;
}

// Controls that change what a run writes stay still while it runs; the pages can still be
// looked at and the window moved.
void TMainForm::SetRunControlsEnabled(bool enabled) {
  TabSheet1->SetRunInputsEnabled(enabled);
  TabSheet3->SetRunInputsEnabled(enabled);
}

void TMainForm::BeginRunInWindow(TProgressForm& /*progress*/) {
  KeepRangeShown();
  SetRunControlsEnabled(false);
  RunInProgress = true;
}

void TMainForm::EndRunInWindow() {
  RunInProgress = false;
  SetRunControlsEnabled(true);
  ShowKeptRange();
}

// What the Unicode fonts of a run hold: one line for them all, then what each face gave the
// largest and what it left out, by Unicode block. Empty when the run made none.
static QString CoverageNotice(const tarvik::GenerationRun& run) {
  std::vector<tarvik::Coverage> all;
  const std::vector<tarvik::FontFiles> fonts = run.FinishedFonts();
  const tarvik::FontFiles* last = nullptr;
  for (const tarvik::FontFiles& font : fonts) {
    if (!font.UnicodeCoverage) continue;
    all.push_back(*font.UnicodeCoverage);
    last = &font;
  }
  if (!last) return {};
  QString text = u'\n' + QString::fromStdString(tarvik::CoverageSummary(all, tarvik::ReportLanguage::Korean));
  for (const std::string& line : tarvik::CoverageLines(
           tarvik::BareFileName(last->Font), *last->UnicodeCoverage, tarvik::ReportLanguage::Korean))
    text += u'\n' + QString::fromStdString(line);
  return text;
}

// The progress window becomes the completion notice, counting the files planned.
void TMainForm::FinishRun(TProgressForm& progress, const tarvik::GenerationRun& run, bool joinStarted) {
  const int32_t total = tarvik::PlannedTotal(run.Request());
  EndRunInWindow();
  QCoreApplication::processEvents();
  progress.SetRunning(false);
  progress.btn_OK->setVisible(true);
  progress.btn_OK->setFocus();
  progress.ShowInFront();  // a minimised progress window shows its end
  progress.ShowNotice(QString::fromUtf8("모두 ") + Decimal(total) +
                      QString::fromUtf8("개의 BDF를 생성하였습니다. 이용해 주셔서 감사합니다!\n저장 경로: ") +
                      QString::fromStdString(run.Request().Font.Directory) + CoverageNotice(run));
  progress.setWindowTitle(QString::fromUtf8("이젠 끝났다구!"));
  progress.lb_BDFCount->setText(QString());
  if (joinStarted) {
    const tarvik::FontSettings& settings = run.Request().Font;
    tarvik::RunFonts fonts{settings.Directory, settings.Family, settings.Bold, settings.Italic, {}};
    std::vector<std::string> bodies;
    for (const tarvik::FontFiles& font : run.FinishedFonts()) {
      fonts.bdf.push_back(tarvik::BareFileName(font.Font));
      bodies.push_back(font.Body);  // the join removes both working halves
      bodies.push_back(font.Header);
    }
    progress.OfferInstall([this, fonts, bodies] { InstallRunFonts(fonts, bodies); });
    progress.OfferTrueType([this, fonts, bodies] { SaveRunTrueType(fonts, bodies); });
  }
  // Telling of success alone would hide fonts left in two pieces.
  if (!joinStarted)
    dialogs_.ShowMessage(
        this, QString::fromUtf8("BDF 파일은 만들었지만 파일을 합치는 프로그램(tarvik-batch)을 시작하지 "
                                "못했습니다. 저장 경로의 a.bat에 적힌 대로 직접 합쳐 주세요."));
}

// A run stopped by an error: the run has taken away what it wrote, the progress window says why
// and can be closed.
void TMainForm::FailRun(TProgressForm& progress, const std::exception& error) {
  const QString message = KoreanMessageFor(error, QString::fromUtf8("BDF를 생성하지 못했습니다"));
  EndRunInWindow();
  progress.ShowFailure(message);
  progress.ShowInFront();
  progress.setWindowTitle(QString::fromUtf8("BDF를 생성하지 못했습니다"));
  // The box stands on the progress window, which stays on top of the main window.
  dialogs_.ShowMessage(&progress, message);
  CloseIfAskedDuringRun();
}

bool TMainForm::UserConfirmsStop(QWidget* over) {
  return dialogs_.AskYesNo(over, QString::fromUtf8("BDF 생성을 중지하시겠습니까?"),
                           QString::fromUtf8("확인"));
}

// A run the user stopped: the fonts it finished stay and are joined as usual; the files
// of the font it was writing go, so that no half-made font is left.
void TMainForm::StopRun(TProgressForm& progress, const tarvik::GenerationRun& run, int lock) {
  // The run has taken away the halves of the font it was writing.
  const auto finished = static_cast<int32_t>(run.FinishedFonts().size());
  EndRunInWindow();
  const QString directory = QString::fromStdString(run.Request().Font.Directory);
  QString notice = QString::fromUtf8("BDF 생성을 중지하였습니다. ");
  if (finished > 0) {
    notice += QString::fromUtf8("다 만든 %1개의 BDF는 남겨 두고, 만들던 글꼴은 지웠습니다.").arg(finished);
    try {
      const std::string script = run.SaveScript();
      const std::string interpreter =
          InterpreterPath.empty() ? tarvik::InterpreterBesideProgram() : InterpreterPath;
      tarvik::StartBatchScript(interpreter, script, lock);
    } catch (const std::exception& error) {
      notice += u' ' + KoreanMessageFor(error, QString::fromUtf8("만든 BDF를 합치지 못했습니다"));
    }
  } else {
    notice += QString::fromUtf8("만들던 글꼴은 지웠습니다.");
  }
  notice += QString::fromUtf8("\n저장 경로: ") + directory;
  progress.SetRunning(false);
  progress.btn_OK->setVisible(true);
  progress.btn_OK->setFocus();
  progress.ShowInFront();
  progress.ShowNotice(notice);
  progress.setWindowTitle(QString::fromUtf8("중지되었습니다"));
  progress.lb_BDFCount->setText(QString());
  // The window is about to go: what stays is said before it does.
  if (CloseAfterRun) dialogs_.ShowMessage(&progress, notice);
  CloseIfAskedDuringRun();
}

// A close of the main window asked for during a run waits for the run to end.
void TMainForm::CloseIfAskedDuringRun() {
  if (!CloseAfterRun) return;
  CloseAfterRun = false;
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// The window cannot go away under a run that is drawing into it; the user may stop the
// run, and the window closes once it has ended.
void TMainForm::closeEvent(QCloseEvent* event) {
  if (RunInProgress || StepInProgress) {
    event->ignore();
    if (ProgressOpen && !ProgressWindow->StopRequested() && UserConfirmsStop(ProgressWindow)) {
      CloseAfterRun = true;
      ProgressWindow->btn_StopClick();
    }
    return;
  }
  QWidget::closeEvent(event);
}

namespace {

// The interpreter joins the run's files on its own; a half it has not yet joined is still there.
bool JoinHasEnded(const std::vector<std::string>& bodies) {
  for (const std::string& body : bodies)
    if (std::filesystem::exists(body)) return false;
  return true;
}

}  // namespace

bool TMainForm::HoldFinishedRun(const tarvik::RunFonts& fonts, const std::vector<std::string>& bodies,
                                std::optional<tarvik::DirectoryLock>& lock) {
  // A join of large fonts takes a moment; wait a little for it, the window kept alive.
  QElapsedTimer waited;
  waited.start();
  while (!JoinHasEnded(bodies) && waited.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(50);
  }
  if (!JoinHasEnded(bodies)) {
    dialogs_.ShowMessage(this,
                         QString::fromUtf8("아직 BDF 파일을 합치는 중입니다. 잠시 후 다시 눌러 주세요."));
    return false;
  }
  // The output directory is held while its PCF and OTB are written, as a run holds it. The
  // interpreter lets it go as it ends, a moment after its last file; a directory that
  // cannot be opened is left to the first write, which says why.
  waited.restart();
  for (;;) {
    try {
      lock.emplace(fonts.directory);
    } catch (const tarvik::IoError&) {
      lock.reset();
      break;
    }
    if (lock->Held() || waited.elapsed() >= 2000) break;
    lock.reset();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(50);
  }
  if (lock && !lock->Held()) {
    dialogs_.ShowMessage(this,
                         QString::fromUtf8("다른 작업이 이 폴더에 BDF를 쓰고 있습니다. 그 작업이 끝난 뒤에 "
                                           "다시 해 주세요."));
    return false;
  }
  return true;
}

void TMainForm::InstallRunFonts(const tarvik::RunFonts& fonts, const std::vector<std::string>& bodies) {
  std::optional<tarvik::DirectoryLock> lock;
  if (!ProgressOpen || !HoldFinishedRun(fonts, bodies, lock)) return;
  TProgressForm& progress = *ProgressWindow;
  const QString titleBefore = progress.windowTitle();
  const QString noticeBefore = progress.Label1->text();
  // The install takes seconds: it runs off the window's thread, the progress window busy
  // with its stop button. A stop leaves the earlier installation whole.
  progress.BeginStep(QString::fromUtf8("글꼴을 설치하는 중..."),
                     QString::fromUtf8("글꼴 %1개를 설치하는 중입니다. 중지하면 전에 설치한 글꼴이 그대로 "
                                       "남습니다.")
                         .arg(fonts.bdf.size()),
                     0);
  StepInProgress = true;
  tarvik::ReadyRequest request;
  request.install = true;
  tarvik::ReadyFonts ready;
  const tarvik::StopRequest& stop = progress.Stop();
  QString failure;
  bool stopped = false;
  try {
    RunOffWindowThread([&] {
      WaitWhileTestHolds([&stop] { return stop.Asked(); });
      ready = tarvik::MakeReady(fonts, request, &stop);
    });
  } catch (const tarvik::RunCancelled&) {
    stopped = true;
  } catch (const std::exception& error) {
    failure = KoreanMessageFor(error, QString::fromUtf8("글꼴을 설치하지 못했습니다"));
  }
  StepInProgress = false;
  if (stopped) {
    progress.EndStep(QString::fromUtf8("설치를 중지하였습니다"),
                     QString::fromUtf8("글꼴 설치를 중지하였습니다. 전에 설치한 글꼴은 그대로 남아 있습니다. "
                                       "다시 설치하려면 \"내 글꼴로 설치\"를 누르세요."));
    CloseIfAskedDuringRun();
    return;
  }
  if (!failure.isEmpty()) {
    progress.EndStep(titleBefore, noticeBefore);
    dialogs_.ShowMessage(&progress, failure);
    CloseIfAskedDuringRun();
    return;
  }
  const QString directory = QString::fromStdString(ready.installDirectory);
  QString text = QString::fromUtf8("글꼴을 %1에 설치하였습니다.\nPCF 글꼴 %2개")
                     .arg(directory)
                     .arg(ready.installedPcf.size());
  if (ready.installedOtb.empty())
    text += QString::fromUtf8("를 설치하였습니다. GTK 프로그램용 OTB 글꼴은 유니코드 글꼴에서 만들어집니다.");
  else
    text += QString::fromUtf8("와 GTK·Qt 프로그램용 OTB 글꼴 %1개(크기마다 하나)를 설치하였습니다.")
                .arg(ready.installedOtb.size());
  if (!ready.installedTtf.empty())
    text += QString::fromUtf8(
                "\n윤곽선만 쓰는 프로그램(kitty, alacritty 등)용 TrueType 글꼴 %1개도 설치하였습니다.")
                .arg(ready.installedTtf.size());
  if (!ready.keptFonts.empty())
    text += QString::fromUtf8("\n전에 설치한 다른 스타일·너비·크기의 글꼴 파일 %1개는 그대로 두었습니다.")
                .arg(ready.keptFonts.size());
  text += QString::fromUtf8("\n글꼴 이름: %1").arg(QString::fromStdString(ready.installedFamily));
  // The PCF fonts lie apart, where fontconfig does not read them.
  text += QString::fromUtf8(
              "\nX 서버용 PCF 글꼴은 %1에 있습니다. 실행 중인 X 서버에서 쓰려면: xset +fp %1; xset fp rehash")
              .arg(QString::fromStdString(ready.installX11Directory));
  progress.EndStep(QString::fromUtf8("설치하였습니다"),
                   QString::fromUtf8("글꼴을 %1에 설치하였습니다. 글꼴 이름: %2")
                       .arg(directory, QString::fromStdString(ready.installedFamily)));
  dialogs_.ShowMessage(&progress, text);
  CloseIfAskedDuringRun();
}
