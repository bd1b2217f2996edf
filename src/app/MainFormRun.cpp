// The generation run behind the Generate button.
#include <optional>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <filesystem>

#include "app/EngineErrors.h"
#include "app/FontSetupPage.h"
#include "app/FormHelpers.h"
#include "app/InspectorPage.h"
#include "app/MainForm.h"
#include "app/ProgressForm.h"
#include "app/SpinEdit.h"
#include "core/FamilyName.h"
#include "platform/CodePage.h"
#include "platform/TextFile.h"
#include "run/BatchScript.h"
#include "run/GenerationRun.h"

using formhelpers::Decimal;

// ---- What the writers read from the window ----

std::string MainFormSource::FamilyName() const { return form_.TabSheet1->ed_FontName->text().toStdString(); }
bool MainFormSource::BoldChecked() const { return form_.TabSheet1->cbx_Bold->isChecked(); }
bool MainFormSource::ItalicChecked() const { return form_.TabSheet1->cbx_Italic->isChecked(); }
int32_t MainFormSource::SizeMin() const { return form_.TabSheet1->se_SizeMin->Value(); }
int MainFormSource::EncodingIndex() const { return form_.TabSheet1->cb_Encoding->currentIndex(); }
bool MainFormSource::ControlCodesChecked() const { return form_.TabSheet1->cbx_ASCII_00_1F->isChecked(); }
int32_t MainFormSource::LatinGlyphCount() const { return form_.LatinGlyphCount; }
bool MainFormSource::FixedPitch() const { return form_.FixedPitch; }
std::string MainFormSource::SavePath() const { return form_.SavePath; }

namespace {

// The run's view of the window: the check boxes and spin boxes as they stand.
class WindowRunHost final : public tarvik::RunHost {
 public:
  WindowRunHost(TMainForm& form, TProgressForm& progress)
      : form_(form), page_(*form.TabSheet1), progress_(progress) {}
  bool LatinChecked() const override { return page_.cbx_Alphabet->isChecked(); }
  bool HangulChecked() const override { return page_.cbx_Hangul->isChecked(); }
  bool UnicodeChecked() const override { return page_.cbx_Unicode->isChecked(); }
  bool BoldChecked() const override { return page_.cbx_Bold->isChecked(); }
  bool ItalicChecked() const override { return page_.cbx_Italic->isChecked(); }
  int32_t SizeMin() const override { return page_.se_SizeMin->Value(); }
  int32_t SizeMax() const override { return page_.se_SizeMax->Value(); }
  int32_t HeightMin() const override { return page_.se_HeightMin->Value(); }
  void GoToSize(int32_t size, bool first) override {
    if (first && page_.se_SizeMin->Value() == size)
      form_.se_SizeMinChange();  // the value is shown already: prepare it all the same
    else
      page_.se_SizeMin->SetValue(size);
  }
  void ShowCounter(int32_t file, int32_t total) override {
    progress_.lb_BDFCount->setText(Decimal(file) + QStringLiteral(" / ") + Decimal(total));
  }

 private:
  TMainForm& form_;
  FontSetupPage& page_;
  TProgressForm& progress_;
};

}  // namespace

void TMainForm::btn_GenerateBDFClick() {
  if (ProgressOpen) {
    BringProgressWindowForward();
    return;
  }
  if (!RequestIsValid() || !SavePathIsUsable() || !UserConfirmsRun() || !FamilyNameIsFileName()) return;
  // One run into a directory at a time, from its first file to the end of its join. A
  // directory that cannot be opened is left to the first write, which says why.
  std::optional<tarvik::DirectoryLock> lock;
  try {
    lock.emplace(SavePath);
  } catch (const tarvik::IoError&) {
  }
  if (lock && !lock->Held()) {
    dialogs_.ShowMessage(this,
                         QString::fromUtf8("다른 작업이 이 폴더에 BDF를 쓰고 있습니다. 그 작업이 끝난 뒤에 "
                                           "다시 해 주세요."));
    return;
  }

  Writer.BatchLines = tarvik::BatchScriptHead(SavePath);
  TProgressForm& progress = OpenProgressWindow();
  BeginRunInWindow(progress);
  WindowRunHost host(*this, progress);
  const int32_t total = tarvik::PlannedTotal(host);
  bool joinStarted = true;
  try {
    tarvik::WriteAllSizes(host, Writer, Raster, total);
    const std::string script = tarvik::SaveScript(Writer, SavePath);
    const std::string interpreter =
        InterpreterPath.empty() ? tarvik::InterpreterBesideProgram() : InterpreterPath;
    try {
      tarvik::StartBatchScript(interpreter, script, lock ? lock->Descriptor() : -1);
    } catch (const tarvik::ProcessError&) {
      joinStarted = false;
    }
  } catch (const RunStopped&) {
    StopRun(progress, lock ? lock->Descriptor() : -1);
    return;
  } catch (const std::exception& error) {
    FailRun(progress, error);
    return;
  }
  FinishRun(progress, total, joinStarted);
  CloseIfAskedDuringRun();
}

// A run's progress window is open, running or finished: it comes to the front instead.
void TMainForm::BringProgressWindowForward() {
  ProgressWindow->raise();
  ProgressWindow->activateWindow();
  ProgressWindow->setFocus();
}

// At least one kind of font, and a family name that does not begin with a blank.
bool TMainForm::RequestIsValid() {
  FontSetupPage& page = *TabSheet1;
  if (!page.cbx_Alphabet->isChecked() && !page.cbx_Hangul->isChecked() && !page.cbx_Unicode->isChecked()) {
    dialogs_.ShowMessage(this,
                         QString::fromUtf8("한글 글꼴과 영문 글꼴 중 적어도 하나는 체크하셔야 합니다!"));
    return false;
  }
  const QString name = page.ed_FontName->text();
  if (name.isEmpty()) {
    dialogs_.ShowMessage(this, QString::fromUtf8("글꼴명을 적어야 합니다!"));
    page.ed_FontName->setFocus();
    return false;
  }
  if (name.front() == u' ') {
    dialogs_.ShowMessage(this, QString::fromUtf8("글꼴명의 첫 문자는 공백이 아니어야 합니다!"));
    page.ed_FontName->setFocus();
    return false;
  }
  return true;
}

// The directory's name goes into the script's cd line, where a line break or any other
// control character would make lines of its own.
bool TMainForm::SavePathIsUsable() {
  if (!tarvik::HoldsControlCharacter(SavePath)) return true;
  dialogs_.ShowMessage(
      this, QString::fromUtf8("저장 경로의 이름에 줄바꿈 같은 제어 문자가 들어 있어 쓸 수 없습니다. "
                              "다른 폴더를 골라 주세요."));
  return false;
}

bool TMainForm::UserConfirmsRun() {
  return dialogs_.AskYesNo(this, QString::fromUtf8("BDF를 생성하시겠습니까?"), QString::fromUtf8("확인"));
}

// The family name is the stem of every file name: ASCII letters and digits only.
bool TMainForm::FamilyNameIsFileName() {
  QLineEdit* ed_FontName = TabSheet1->ed_FontName;
  const QString name = ed_FontName->text();
  const std::string bytes = tarvik::Utf8ToCp949(name.toStdString());
  if (tarvik::CheckFamilyName(bytes) == tarvik::FamilyNameFault::None) return true;
  dialogs_.ShowMessage(
      this, u'"' + name + u'"' + QString::fromUtf8("은(는) 글꼴명(=파일명)으로 적절하지 않습니다!"));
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

void TMainForm::BeginRunInWindow(TProgressForm& progress) {
  Writer.SetProgress(&progress);
  SetRunControlsEnabled(false);
  RunInProgress = true;
}

void TMainForm::EndRunInWindow() {
  RunInProgress = false;
  SetRunControlsEnabled(true);
  Writer.SetProgress(nullptr);
}

// The progress window becomes the completion notice, counting the files planned.
void TMainForm::FinishRun(TProgressForm& progress, int32_t total, bool joinStarted) {
  EndRunInWindow();
  QCoreApplication::processEvents();
  progress.SetRunning(false);
  progress.btn_OK->setVisible(true);
  progress.ShowNotice(QString::fromUtf8("모두 ") + Decimal(total) +
                      QString::fromUtf8("개의 BDF를 생성하였습니다. 이용해 주셔서 감사합니다!"));
  progress.setWindowTitle(QString::fromUtf8("이젠 끝났다구!"));
  progress.lb_BDFCount->setText(QString());
  if (joinStarted) {
    tarvik::RunFonts fonts{SavePath,
                           TabSheet1->ed_FontName->text().toStdString(),
                           TabSheet1->cbx_Bold->isChecked(),
                           TabSheet1->cbx_Italic->isChecked(),
                           {}};
    std::vector<std::string> bodies;
    for (const tarvik::FontFiles& font : Writer.Fonts()) {
      if (!font.Finished) continue;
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

// A run stopped by an error: the files written so far stay, the progress window says why
// and can be closed.
void TMainForm::FailRun(TProgressForm& progress, const std::exception& error) {
  const QString message = KoreanMessageFor(error, QString::fromUtf8("BDF를 생성하지 못했습니다"));
  EndRunInWindow();
  progress.ShowFailure(message);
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
void TMainForm::StopRun(TProgressForm& progress, int lock) {
  int32_t finished = 0;
  for (const tarvik::FontFiles& font : Writer.Fonts()) {
    if (font.Finished) {
      ++finished;
      continue;
    }
    for (const std::string& path : {font.Body, font.Header})
      if (!path.empty()) QFile::remove(QString::fromStdString(path));
  }
  EndRunInWindow();
  QString notice = QString::fromUtf8("BDF 생성을 중지하였습니다. ");
  if (finished > 0) {
    notice += QString::fromUtf8("다 만든 %1개의 BDF는 남겨 두고, 만들던 글꼴은 지웠습니다.").arg(finished);
    try {
      const std::string script = tarvik::SaveScript(Writer, SavePath);
      const std::string interpreter =
          InterpreterPath.empty() ? tarvik::InterpreterBesideProgram() : InterpreterPath;
      tarvik::StartBatchScript(interpreter, script, lock);
    } catch (const std::exception& error) {
      notice += u' ' + KoreanMessageFor(error, QString::fromUtf8("만든 BDF를 합치지 못했습니다"));
    }
  } else {
    notice += QString::fromUtf8("만들던 글꼴은 지웠습니다.");
  }
  progress.SetRunning(false);
  progress.btn_OK->setVisible(true);
  progress.ShowNotice(notice);
  progress.setWindowTitle(QString::fromUtf8("중지되었습니다"));
  progress.lb_BDFCount->setText(QString());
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
  if (RunInProgress) {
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
  if (!HoldFinishedRun(fonts, bodies, lock)) return;
  tarvik::ReadyRequest request;
  request.install = true;
  request.advancesTool = AdvancesToolPath;
  tarvik::ReadyFonts ready;
  try {
    ready = tarvik::MakeReady(fonts, request);
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(this, KoreanMessageFor(error, QString::fromUtf8("글꼴을 설치하지 못했습니다")));
    return;
  }
  const QString directory = QString::fromStdString(ready.installDirectory);
  QString text =
      QString::fromUtf8("글꼴을 %1에 설치하였습니다.\nPCF 글꼴 %2개").arg(directory).arg(ready.pcf.size());
  if (ready.otb.empty())
    text += QString::fromUtf8("를 설치하였습니다. GTK 프로그램용 OTB 글꼴은 유니코드 글꼴에서 만들어집니다.");
  else
    text += QString::fromUtf8("와 GTK 프로그램용 OTB 글꼴 %1을 설치하였습니다.")
                .arg(QString::fromStdString(ready.otb));
  text += QString::fromUtf8("\n실행 중인 X 서버에서 쓰려면: xset +fp %1; xset fp rehash").arg(directory);
  dialogs_.ShowMessage(this, text);
}
