#include "app/WindowRun.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <functional>

#include "app/CoverageText.h"
#include "app/Dialogs.h"
#include "app/EngineErrors.h"
#include "app/FontSetupPage.h"
#include "app/FormHelpers.h"
#include "app/InspectorPage.h"
#include "app/OffThread.h"
#include "app/ProgressForm.h"
#include "app/SpinEdit.h"
#include "bdf/Coverage.h"
#include "core/StopRequest.h"
#include "run/BatchScript.h"
#include "run/FaceChecks.h"
#include "run/TrueTypeFonts.h"

using formhelpers::Decimal;

namespace {

// Runs `work` on the thread of `context` and waits for it; what it raises is raised here.
// From that thread itself it simply runs.
void OnWindowThread(QObject* context, const std::function<void()>& work) {
  if (QThread::currentThread() == context->thread()) {
    work();
    return;
  }
  std::exception_ptr failure;
  QMetaObject::invokeMethod(
      context,
      [&work, &failure] {
        try {
          work();
        } catch (...) {
          failure = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (failure) std::rethrow_exception(failure);
}

// What a run drawing off the window's thread tells the window. Sizes, files and fonts are
// shown on the window's thread before the run goes on: the size box steps through the range,
// its handler showing each size's metrics as a change by hand does, and the progress window
// shows the file and the font. The glyphs are counted without the run waiting: the bar moves
// on by those written since it last moved. (The stop button is heard whenever it is pressed;
// the run looks at it between two glyphs.)
class WindowRunProgress final : public tarvik::ProgressSink {
 public:
  WindowRunProgress(FontSetupPage& page, TProgressForm& progress, bool pixelSizes)
      : page_(page), progress_(progress), pixelSizes_(pixelSizes) {}
  void SizeBegun(int32_t size, int32_t /*pixelHeight*/) override {
    OnWindowThread(&progress_, [this, size] {
      SpinEdit* box = pixelSizes_ ? page_.se_HeightMin : page_.se_SizeMin;
      if (box->Value() != size) box->SetValue(size);
    });
  }
  void FileBegun(int32_t file, int32_t total, int32_t size, tarvik::FontKind kind) override {
    OnWindowThread(&progress_, [&] { progress_.FileBegun(file, total, size, kind); });
  }
  void FontBegun(const std::string& name, int32_t glyphs) override {
    OnWindowThread(&progress_, [&] { progress_.FontBegun(name, glyphs); });
  }
  void GlyphWritten() override {
    glyphs_.fetch_add(1);
    if (barPending_.exchange(true)) return;
    // Queued ahead of the font's end and the run's end, which come after its last glyph.
    QMetaObject::invokeMethod(
        &progress_,
        [this] {
          barPending_ = false;
          for (int32_t n = glyphs_.exchange(0); n > 0; --n) progress_.GlyphWritten();
        },
        Qt::QueuedConnection);
  }
  void FontWritten(const std::string& name) override {
    OnWindowThread(&progress_, [&] { progress_.FontWritten(name); });
  }
  // The window's events go on on their own thread while a test holds the run.

 private:
  FontSetupPage& page_;
  TProgressForm& progress_;
  bool pixelSizes_;
  std::atomic<int32_t> glyphs_{0};  // written and not yet shown
  std::atomic<bool> barPending_{false};
};

// The run's rasterizer watched by the window from the window's thread. What it reports comes
// with every glyph: the window is told without the run waiting for it, and shows the latest
// of what came since it last looked (the labels of the inspector page, its hidden canvas).
class WindowRunObserver final : public tarvik::RasterObserver {
 public:
  WindowRunObserver(QObject& context, tarvik::RasterObserver& window) : context_(context), window_(window) {}
  void CanvasCleared() override {
    Post(cleared_, [this] { window_.CanvasCleared(); });
  }
  void CellMeasured(int32_t cellColumns, int32_t cellHeight) override {
    cellColumns_ = cellColumns;
    cellHeight_ = cellHeight;
    Post(measured_, [this] { window_.CellMeasured(cellColumns_, cellHeight_); });
  }
  void ExtentsGrew(const tarvik::RunningExtents& extents, const tarvik::ExtentsGrowth& growth) override {
    // Rare (a glyph beyond every one before it): each is told as it came.
    QMetaObject::invokeMethod(
        &context_, [this, extents, growth] { window_.ExtentsGrew(extents, growth); }, Qt::QueuedConnection);
  }
  void CanvasChanged() override {
    Post(changed_, [this] { window_.CanvasChanged(); });
  }

 private:
  // Queues `show` on the window's thread unless it is queued already and has not yet run.
  // Queued ahead of the run's end, which is queued after the run's last report.
  void Post(std::atomic<bool>& pending, std::function<void()> show) {
    if (pending.exchange(true)) return;
    QMetaObject::invokeMethod(
        &context_,
        [&pending, show = std::move(show)] {
          pending = false;
          show();
        },
        Qt::QueuedConnection);
  }

  QObject& context_;
  tarvik::RasterObserver& window_;
  std::atomic<bool> cleared_{false}, measured_{false}, changed_{false};
  std::atomic<int32_t> cellColumns_{0}, cellHeight_{0};
};

// What the Unicode fonts of a run hold: one line for them all, then what each face gave the
// largest and what it left out, by Unicode block. Empty when the run made none.
QString CoverageNotice(const std::vector<tarvik::FontFiles>& fonts) {
  std::vector<tarvik::Coverage> all;
  const tarvik::FontFiles* last = nullptr;
  for (const tarvik::FontFiles& font : fonts) {
    if (!font.UnicodeCoverage) continue;
    all.push_back(*font.UnicodeCoverage);
    last = &font;
  }
  if (!last) return {};
  QString text = u'\n' + QString::fromStdString(KoreanCoverageSummary(all));
  for (const std::string& line :
       KoreanCoverageLines(tarvik::BareFileName(last->Font), *last->UnicodeCoverage))
    text += u'\n' + QString::fromStdString(line);
  return text;
}

// The interpreter joins the run's files on its own; a half it has not yet joined is still there.
bool JoinHasEnded(const std::vector<std::string>& bodies) {
  for (const std::string& body : bodies)
    if (std::filesystem::exists(body)) return false;
  return true;
}

// The files made, whole paths: all of a few, the first and the last of many (the box stays
// within the screen).
QString NamesOf(const std::string& directory, const std::vector<std::string>& names) {
  const auto path = [&directory](const std::string& name) {
    return QString::fromStdString(tarvik::JoinPath(directory, name));
  };
  QString text;
  if (names.size() <= 4) {
    for (const std::string& name : names) text += QStringLiteral("\n") + path(name);
    return text;
  }
  return QStringLiteral("\n") + path(names.front()) +
         QString::fromUtf8("\n… (%1개)\n").arg(names.size() - 2) + path(names.back());
}

QString DirectoryBusyMessage() {
  return QString::fromUtf8("다른 작업이 이 폴더에 BDF를 쓰고 있습니다. 그 작업이 끝난 뒤에 다시 해 주세요.");
}

}  // namespace

WindowRun::WindowRun(QWidget& window, tarvik::RasterObserver& observer, FontSetupPage& fontPage,
                     InspectorPage& inspector, DialogService& dialogs)
    : window_(window), observer_(observer), fontPage_(fontPage), inspector_(inspector), dialogs_(dialogs) {}

std::string WindowRun::Interpreter() const {
  return interpreterPath_.empty() ? tarvik::InterpreterBesideProgram() : interpreterPath_;
}

// What keeps the request's face from being written (the same checks as tarvik-cli's), in
// Korean; empty when nothing does.
QString WindowRun::FaceFaultMessage(const tarvik::RunFault& fault, const tarvik::RunRequest& request) const {
  using Kind = tarvik::FaceFault::Kind;
  if (fault.Type == tarvik::RunFault::Kind::FaceUnopened)
    return QString::fromUtf8("글꼴을 열 수 없습니다: ") + QString::fromStdString(fault.Reason);
  const tarvik::FaceFault& face = fault.Face;
  switch (face.Type) {
    case Kind::None: return {};
    case Kind::DamagedTable:
      return QString::fromUtf8("글꼴 파일 %1이(가) 손상되었습니다: \"%2\" 테이블을 끝까지 읽을 수 없습니다.")
          .arg(QString::fromStdString(fault.Path), QString::fromStdString(face.Table));
    case Kind::NoStrike: {
      QStringList sizes;
      for (const int s : face.Strikes) sizes << QString::number(s);
      if (request.Font.PixelSizes)
        return QString::fromUtf8("이 글꼴에는 비트맵만 있습니다(%1 픽셀). %2 픽셀에 맞는 비트맵이 없습니다.")
            .arg(sizes.join(QStringLiteral(", ")))
            .arg(face.Pixels);
      return QString::fromUtf8(
                 "이 글꼴에는 비트맵만 있습니다(%1 픽셀). %2포인트(%3 픽셀)에 맞는 비트맵이 없습니다.")
          .arg(sizes.join(QStringLiteral(", ")))
          .arg(face.Size)
          .arg(face.Pixels);
    }
    case Kind::NameTooLong:
      return QString::fromUtf8(
                 "글꼴명이 너무 깁니다: 파일 이름 %1은(는) %2자인데, 이 폴더에는 %3자까지만 쓸 수 있습니다.")
          .arg(QString::fromStdString(face.LongestName))
          .arg(face.LongestName.size())
          .arg(face.Limit);
  }
  return {};
}

// A kind asked for whose table the face lacks most of: the question whether to go on, in
// Korean; empty when the face has what the kinds hold.
QString WindowRun::CoverageQuestion(const tarvik::RunFlow& flow) const {
  const tarvik::FaceShortfalls shortfalls = flow.CheckCoverage();
  const std::vector<tarvik::KindShortfall>& lacking = shortfalls.Kinds;
  const std::string& face = shortfalls.Family;
  if (lacking.empty()) return {};
  const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
  QString text;
  for (const tarvik::KindShortfall& lack : lacking) {
    const bool hangul = lack.Type == tarvik::KindShortfall::Kind::Hangul;
    text += QString::fromUtf8("이 글꼴%1에는 %2 %3자 중 %4자가 있습니다. ")
                .arg(face.empty() ? QString() : QStringLiteral("(") + QString::fromStdString(face) + u')')
                .arg(hangul ? QString::fromUtf8("한글") : QString::fromUtf8("영문(ASCII)"))
                .arg(korean.toString(lack.Total))
                .arg(korean.toString(lack.Present));
  }
  return text + QString::fromUtf8("없는 글자는 모두 글꼴의 빈 상자로 그려집니다. 계속할까요?");
}

QString WindowRun::FaceFaultMessage(const tarvik::RunRequest& request) const {
  const tarvik::RunFlow flow(request);
  tarvik::RunFault fault = flow.CheckFace();
  if (!fault) fault = flow.CheckFileNames();
  return FaceFaultMessage(fault, request);
}

void WindowRun::Generate() {
  if (progressOpen_) {
    BringProgressWindowForward();
    return;
  }
  tarvik::RunFlow flow(fontPage_.Request());
  const tarvik::RequestFault fault = flow.CheckRequest().Request;
  if (!RequestIsValid(fault) || !UserConfirmsRun() || !FamilyNameIsFileName(fault)) return;
  if (const QString why = FaceFaultMessage(flow.Request()); !why.isEmpty()) {
    dialogs_.ShowMessage(&window_, why);
    return;
  }
  if (const QString lack = CoverageQuestion(flow);
      !lack.isEmpty() && !dialogs_.AskYesNo(&window_, lack, QString::fromUtf8("확인")))
    return;
  // The home folder's Tarvik is made by the first run that writes there; a folder that
  // cannot be made, or opened to be held, is left to the first write, which says why.
  (void)flow.MakeDirectory();
  // One run into a directory at a time, from its first file to the end of its join.
  if (flow.LockDirectory().Type == tarvik::RunFault::Kind::DirectoryBusy) {
    dialogs_.ShowMessage(&window_, DirectoryBusyMessage());
    return;
  }
  // What stopped or killed runs left here goes first: a kept script is finished (or the run
  // refused while it cannot be), then the working files no script will join are removed.
  if (const tarvik::RunFault left = flow.TidyDirectory()) {
    dialogs_.ShowMessage(&window_,
                         QString::fromUtf8("이전 작업이 이 폴더에 남긴 a.bat을 끝까지 실행하지 못했습니다. "
                                           "그 파일과 합치지 못한 조각은 그대로 두었고, 아무것도 "
                                           "쓰지 않았습니다.\n") +
                             QString::fromStdString(left.Reason));
    return;
  }

  TProgressForm& progress = OpenProgressWindow();
  const tarvik::Leftovers& left = flow.Left();
  if (left.Script)
    progress.Memo1->appendPlainText(QString::fromUtf8("이전 작업이 남긴 a.bat의 합치기를 마쳤습니다."));
  if (left.Files != 0 || left.Directories != 0)
    progress.Memo1->appendPlainText(
        QString::fromUtf8("중단된 작업이 남긴 작업 파일 %1개와 작업 폴더 %2개를 지웠습니다.")
            .arg(left.Files)
            .arg(left.Directories));
  BeginRunInWindow();
  // The fonts are drawn off the window's thread; the window's events go on meanwhile.
  WindowRunProgress sink(fontPage_, progress, flow.Request().Font.PixelSizes);
  WindowRunObserver observer(window_, observer_);
  bool joinStarted = true;
  try {
    RunOffWindowThread([&] { flow.WriteFonts(sink, &progress.Stop(), &observer); });
    try {
      flow.StartJoin(Interpreter());
    } catch (const tarvik::ProcessError&) {
      joinStarted = false;
    }
  } catch (const tarvik::RunCancelled&) {
    StopRun(progress, flow);
    return;
  } catch (const std::exception& error) {
    FailRun(progress, error);
    return;
  }
  FinishRun(progress, flow, joinStarted);
  CloseIfAskedDuringRun();
}

// A run's progress window is open, running or finished: it comes to the front instead.
void WindowRun::BringProgressWindowForward() {
  progressWindow_->ShowInFront();  // from minimised too: the window manager may offer that
  progressWindow_->setFocus();
}

// At least one kind of font, a family name that does not begin with a blank, and an output
// directory whose name can stand in the script.
bool WindowRun::RequestIsValid(tarvik::RequestFault fault) {
  using tarvik::RequestFault;
  QLineEdit* ed_FontName = fontPage_.ed_FontName;
  switch (fault) {
    case RequestFault::NoKind:
      dialogs_.ShowMessage(
          &window_, QString::fromUtf8("영문, 한글, 유니코드 글꼴 중 적어도 하나는 체크하셔야 합니다!"));
      return false;
    case RequestFault::FamilyEmpty:
      dialogs_.ShowMessage(&window_, QString::fromUtf8("글꼴명을 적어야 합니다!"));
      ed_FontName->setFocus();
      return false;
    case RequestFault::FamilyLeadingSpace:
      dialogs_.ShowMessage(&window_, QString::fromUtf8("글꼴명의 첫 문자는 공백이 아니어야 합니다!"));
      ed_FontName->setFocus();
      return false;
    case RequestFault::DirectoryControlCharacter:
      dialogs_.ShowMessage(&window_,
                           QString::fromUtf8("저장 경로의 이름에 줄바꿈 같은 제어 문자가 들어 있어 쓸 수 "
                                             "없습니다. 다른 폴더를 골라 주세요."));
      return false;
    case RequestFault::SizeRange:
    case RequestFault::PixelSizeRange:
    case RequestFault::Threads:
      // The size boxes and the machine keep these within their ranges.
      dialogs_.ShowMessage(&window_, QString::fromUtf8("BDF를 생성하지 못했습니다: ") +
                                         QString::fromStdString(tarvik::RequestFaultText(fault)));
      return false;
    case RequestFault::None:
    case RequestFault::FamilyBadCharacter:  // said after the confirmation
      break;
  }
  return true;
}

bool WindowRun::UserConfirmsRun() {
  return dialogs_.AskYesNo(&window_,
                           QString::fromUtf8("BDF를 생성하시겠습니까?\n저장 경로: %1")
                               .arg(QString::fromStdString(fontPage_.OutputDirectory())),
                           QString::fromUtf8("확인"));
}

// The family name is the stem of every file name: ASCII letters and digits only.
bool WindowRun::FamilyNameIsFileName(tarvik::RequestFault fault) {
  if (fault != tarvik::RequestFault::FamilyBadCharacter) return true;
  QLineEdit* ed_FontName = fontPage_.ed_FontName;
  dialogs_.ShowMessage(&window_, u'"' + ed_FontName->text() + u'"' +
                                     QString::fromUtf8("은(는) 글꼴명(=파일명)으로 적절하지 않습니다!"));
  ed_FontName->setFocus();
  return false;
}

// A new progress window, owned by the main window, shown without making it modal.
TProgressForm& WindowRun::OpenProgressWindow() {
  auto* progress = new TProgressForm(&window_, [this] { progressOpen_ = false; });
  progress->ConfirmStop = [this, progress] { return UserConfirmsStop(progress); };
  progressWindow_ = progress;
  progressOpen_ = true;
  progress->SetRunning(true);
  // No count until the first file begins: the window's events go on before it does.
  progress->lb_BDFCount->clear();
  progress->show();
  return *progress;
}

// Controls that change what a run writes stay still while it runs; the pages can still be
// looked at and the window moved.
void WindowRun::SetRunControlsEnabled(bool enabled) {
  fontPage_.SetRunInputsEnabled(enabled);
  inspector_.SetRunInputsEnabled(enabled);
}

void WindowRun::BeginRunInWindow() {
  fontPage_.KeepRange();
  SetRunControlsEnabled(false);
  runInProgress_ = true;
}

void WindowRun::EndRunInWindow() {
  runInProgress_ = false;
  SetRunControlsEnabled(true);
  fontPage_.ShowKeptRange();
}

// The progress window becomes the completion notice, counting the files planned.
void WindowRun::FinishRun(TProgressForm& progress, const tarvik::RunFlow& flow, bool joinStarted) {
  const int32_t total = tarvik::PlannedTotal(flow.Request());
  const std::vector<tarvik::FontFiles> finished = flow.FinishedFonts();
  EndRunInWindow();
  QCoreApplication::processEvents();
  progress.SetRunning(false);
  progress.btn_OK->setVisible(true);
  progress.btn_OK->setFocus();
  progress.ShowInFront();  // a minimised progress window shows its end
  progress.ShowNotice(QString::fromUtf8("모두 ") + Decimal(total) +
                      QString::fromUtf8("개의 BDF를 생성하였습니다. 이용해 주셔서 감사합니다!\n저장 경로: ") +
                      QString::fromStdString(flow.Request().Font.Directory) + CoverageNotice(finished));
  progress.setWindowTitle(QString::fromUtf8("이젠 끝났다구!"));
  progress.lb_BDFCount->setText(QString());
  if (joinStarted) {
    const tarvik::FontSettings& settings = flow.Request().Font;
    tarvik::RunFonts fonts{settings.Directory, settings.Family, settings.Bold, settings.Italic, {}};
    std::vector<std::string> bodies;
    for (const tarvik::FontFiles& font : finished) {
      fonts.Bdf.push_back(tarvik::BareFileName(font.Font));
      bodies.push_back(font.Body);  // the join removes both working halves
      bodies.push_back(font.Header);
    }
    progress.OfferInstall([this, fonts, bodies] { InstallRunFonts(fonts, bodies); });
    progress.OfferTrueType([this, fonts, bodies] { SaveRunTrueType(fonts, bodies); });
  }
  // Telling of success alone would hide fonts left in two pieces.
  if (!joinStarted)
    dialogs_.ShowMessage(
        &window_, QString::fromUtf8("BDF 파일은 만들었지만 파일을 합치는 프로그램(tarvik-batch)을 시작하지 "
                                    "못했습니다. 저장 경로의 a.bat에 적힌 대로 직접 합쳐 주세요."));
}

// A run stopped by an error: the run has taken away what it wrote, the progress window says why
// and can be closed.
void WindowRun::FailRun(TProgressForm& progress, const std::exception& error) {
  const QString message = KoreanMessageFor(error, QString::fromUtf8("BDF를 생성하지 못했습니다"));
  EndRunInWindow();
  progress.ShowFailure(message);
  progress.ShowInFront();
  progress.setWindowTitle(QString::fromUtf8("BDF를 생성하지 못했습니다"));
  // The box stands on the progress window, which stays on top of the main window.
  dialogs_.ShowMessage(&progress, message);
  CloseIfAskedDuringRun();
}

bool WindowRun::UserConfirmsStop(QWidget* over) {
  return dialogs_.AskYesNo(over, QString::fromUtf8("BDF 생성을 중지하시겠습니까?"),
                           QString::fromUtf8("확인"));
}

// A run the user stopped: the fonts it finished stay and are joined as usual; the files
// of the font it was writing go, so that no half-made font is left.
void WindowRun::StopRun(TProgressForm& progress, const tarvik::RunFlow& flow) {
  // The run has taken away the halves of the font it was writing.
  const auto finished = static_cast<int32_t>(flow.FinishedFonts().size());
  EndRunInWindow();
  const QString directory = QString::fromStdString(flow.Request().Font.Directory);
  QString notice = QString::fromUtf8("BDF 생성을 중지하였습니다. ");
  if (finished > 0) {
    notice += QString::fromUtf8("다 만든 %1개의 BDF는 남겨 두고, 만들던 글꼴은 지웠습니다.").arg(finished);
    try {
      flow.StartJoin(Interpreter());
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
  if (closeAfterRun_) dialogs_.ShowMessage(&progress, notice);
  CloseIfAskedDuringRun();
}

// A close of the main window asked for during a run waits for the run to end.
void WindowRun::CloseIfAskedDuringRun() {
  if (!closeAfterRun_) return;
  closeAfterRun_ = false;
  QMetaObject::invokeMethod(&window_, &QWidget::close, Qt::QueuedConnection);
}

bool WindowRun::RefusesClose() {
  if (!runInProgress_ && !stepInProgress_) return false;
  if (progressOpen_ && !progressWindow_->StopRequested() && UserConfirmsStop(progressWindow_)) {
    closeAfterRun_ = true;
    progressWindow_->btn_StopClick();
  }
  return true;
}

bool WindowRun::HoldFinishedRun(const tarvik::RunFonts& fonts, const std::vector<std::string>& bodies,
                                std::optional<tarvik::DirectoryLock>& lock) {
  // A join of large fonts takes a moment; wait a little for it, the window kept alive.
  QElapsedTimer waited;
  waited.start();
  while (!JoinHasEnded(bodies) && waited.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(50);
  }
  if (!JoinHasEnded(bodies)) {
    dialogs_.ShowMessage(&window_,
                         QString::fromUtf8("아직 BDF 파일을 합치는 중입니다. 잠시 후 다시 눌러 주세요."));
    return false;
  }
  // The output directory is held while its PCF and OTB are written, as a run holds it. The
  // interpreter lets it go as it ends, a moment after its last file; a directory that
  // cannot be opened is left to the first write, which says why.
  waited.restart();
  for (;;) {
    try {
      lock.emplace(fonts.Directory);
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
    dialogs_.ShowMessage(&window_, DirectoryBusyMessage());
    return false;
  }
  return true;
}

void WindowRun::InstallRunFonts(const tarvik::RunFonts& fonts, const std::vector<std::string>& bodies) {
  std::optional<tarvik::DirectoryLock> lock;
  if (!progressOpen_ || !HoldFinishedRun(fonts, bodies, lock)) return;
  TProgressForm& progress = *progressWindow_;
  const QString titleBefore = progress.windowTitle();
  const QString noticeBefore = progress.Label1->text();
  // The install takes seconds: it runs off the window's thread, the progress window busy
  // with its stop button. A stop leaves the earlier installation whole.
  progress.BeginStep(QString::fromUtf8("글꼴을 설치하는 중..."),
                     QString::fromUtf8("글꼴 %1개를 설치하는 중입니다. 중지하면 전에 설치한 글꼴이 그대로 "
                                       "남습니다.")
                         .arg(fonts.Bdf.size()),
                     0);
  stepInProgress_ = true;
  tarvik::ReadyRequest request;
  request.Install = true;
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
  stepInProgress_ = false;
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
  const QString directory = QString::fromStdString(ready.InstallDirectory);
  QString text = QString::fromUtf8("글꼴을 %1에 설치하였습니다.\nPCF 글꼴 %2개")
                     .arg(directory)
                     .arg(ready.InstalledPcf.size());
  if (ready.InstalledOtb.empty())
    text += QString::fromUtf8("를 설치하였습니다. GTK 프로그램용 OTB 글꼴은 유니코드 글꼴에서 만들어집니다.");
  else
    text += QString::fromUtf8("와 GTK·Qt 프로그램용 OTB 글꼴 %1개(크기마다 하나)를 설치하였습니다.")
                .arg(ready.InstalledOtb.size());
  if (!ready.InstalledTtf.empty())
    text += QString::fromUtf8(
                "\n윤곽선만 쓰는 프로그램(kitty, alacritty 등)용 TrueType 글꼴 %1개도 설치하였습니다.")
                .arg(ready.InstalledTtf.size());
  if (!ready.KeptFonts.empty())
    text += QString::fromUtf8("\n전에 설치한 다른 스타일·너비·크기의 글꼴 파일 %1개는 그대로 두었습니다.")
                .arg(ready.KeptFonts.size());
  text += QString::fromUtf8("\n글꼴 이름: %1").arg(QString::fromStdString(ready.InstalledFamily));
  // The PCF fonts lie apart, where fontconfig does not read them.
  text += QString::fromUtf8(
              "\nX 서버용 PCF 글꼴은 %1에 있습니다. 실행 중인 X 서버에서 쓰려면: xset +fp %1; xset fp rehash")
              .arg(QString::fromStdString(ready.InstallX11Directory));
  progress.EndStep(QString::fromUtf8("설치하였습니다"),
                   QString::fromUtf8("글꼴을 %1에 설치하였습니다. 글꼴 이름: %2")
                       .arg(directory, QString::fromStdString(ready.InstalledFamily)));
  dialogs_.ShowMessage(&progress, text);
  CloseIfAskedDuringRun();
}

void WindowRun::SaveRunTrueType(const tarvik::RunFonts& fonts, const std::vector<std::string>& bodies) {
  std::optional<tarvik::DirectoryLock> lock;
  if (!progressOpen_ || !HoldFinishedRun(fonts, bodies, lock)) return;
  TProgressForm& progress = *progressWindow_;
  std::vector<std::string> unicode;
  for (const std::string& bdf : fonts.Bdf)
    if (tarvik::IsUnicodeFont(tarvik::JoinPath(fonts.Directory, bdf))) unicode.push_back(bdf);
  if (unicode.empty()) {
    dialogs_.ShowMessage(&window_,
                         QString::fromUtf8("TrueType 글꼴은 유니코드 글꼴에서 만들어집니다. 유니코드 "
                                           "글꼴을 함께 만든 뒤에 다시 눌러 주세요."));
    return;
  }
  const QString directory = QString::fromStdString(fonts.Directory);
  const QString titleBefore = progress.windowTitle();
  const QString noticeBefore = progress.Label1->text();
  const int total = static_cast<int>(unicode.size());
  progress.BeginStep(
      QString::fromUtf8("TrueType 글꼴을 만드는 중..."),
      QString::fromUtf8("유니코드 글꼴 %1개를 TrueType 글꼴로 저장하는 중입니다.\n저장 경로: %2")
          .arg(total)
          .arg(directory),
      total);
  stepInProgress_ = true;
  // One font after another, off the window's thread; the bar and the count follow them.
  tarvik::ReadyRequest request;
  request.Ttf = true;
  const tarvik::StopRequest& stop = progress.Stop();
  std::vector<std::string> made;
  QString failure;
  bool stopped = false;
  TProgressForm* shown = &progress;
  try {
    RunOffWindowThread([&] {
      for (int i = 0; i < total; ++i) {
        stop.ThrowIfAsked();
        tarvik::RunFonts one = fonts;
        one.Bdf = {unicode[static_cast<size_t>(i)]};
        const tarvik::ReadyFonts ready = tarvik::MakeReady(one, request, &stop);
        made.insert(made.end(), ready.Ttf.begin(), ready.Ttf.end());
        QMetaObject::invokeMethod(
            shown, [shown, i, total] { shown->StepProgress(i + 1, total); }, Qt::QueuedConnection);
      }
    });
  } catch (const tarvik::RunCancelled&) {
    stopped = true;
  } catch (const std::exception& error) {
    failure = KoreanMessageFor(error, QString::fromUtf8("TrueType 글꼴을 만들지 못했습니다"));
  }
  stepInProgress_ = false;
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
                           NamesOf(fonts.Directory, made) +
                           QString::fromUtf8("\n저장 경로: %1\n글꼴마다 그 픽셀 크기(또는 그 정수배)로 "
                                             "쓰면 BDF와 똑같이 그려집니다.")
                               .arg(directory));
  CloseIfAskedDuringRun();
}
