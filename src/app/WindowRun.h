// The window's generation run behind the Generate button, and the steps its completion
// notice offers after it (installing the fonts, saving them as TrueType fonts). The checks
// and the steps are the run flow's; this class words its faults in Korean, keeps the
// window's controls still while the run goes on, and shows its progress: the fonts are drawn
// off the window's thread, their progress reaching the window's widgets in order.
#pragma once
#include <QString>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/TextFile.h"
#include "run/ReadyFonts.h"
#include "run/RunFlow.h"

class DialogService;
class FontSetupPage;
class InspectorPage;
class QCloseEvent;
class QWidget;
class TProgressForm;
namespace tarvik {
class RasterObserver;
}

class WindowRun {
 public:
  // `window` is the main window (the dialogs' parent, closed after a run when it was asked to
  // close during it); `observer` is told what the run's rasterizer does, on the window's
  // thread; the font page gives the request and shows the sizes, both pages are held still.
  WindowRun(QWidget& window, tarvik::RasterObserver& observer, FontSetupPage& fontPage,
            InspectorPage& inspector, DialogService& dialogs);

  // Between the start of a run's files and its end.
  bool InProgress() const { return runInProgress_; }

  // The batch interpreter a run starts; empty: tarvik-batch beside the program.
  void UseBatchInterpreter(const std::string& path) { interpreterPath_ = path; }

  // The Generate button: the checks, the confirmation, the run, its notice.
  void Generate();
  // A close of the main window: refused (returns true) while a run or a step goes on; the
  // user may stop it, and the window closes once it has ended.
  bool RefusesClose();
  // What keeps the request's face from being written (the checks a run makes of it and of
  // its file names), in Korean; empty when nothing does.
  QString FaceFaultMessage(const tarvik::RunRequest& request) const;

 private:
  void BringProgressWindowForward();
  bool RequestIsValid(tarvik::RequestFault fault);
  bool UserConfirmsRun();
  bool FamilyNameIsFileName(tarvik::RequestFault fault);
  QString FaceFaultMessage(const tarvik::RunFault& fault, const tarvik::RunRequest& request) const;
  QString CoverageQuestion(const tarvik::RunFlow& flow) const;
  TProgressForm& OpenProgressWindow();
  void SetRunControlsEnabled(bool enabled);
  void BeginRunInWindow();
  void EndRunInWindow();
  std::string Interpreter() const;
  void FinishRun(TProgressForm& progress, const tarvik::RunFlow& flow, bool joinStarted);
  void FailRun(TProgressForm& progress, const std::exception& error);
  void StopRun(TProgressForm& progress, const tarvik::RunFlow& flow);
  bool UserConfirmsStop(QWidget* over);
  void CloseIfAskedDuringRun();

  // The completion notice's "내 글꼴로 설치": the run's fonts made ready and installed.
  void InstallRunFonts(const tarvik::RunFonts& fonts, const std::vector<std::string>& bodies);
  // The completion notice's "TrueType로 저장": a pixel-outline TrueType font of each of the
  // run's Unicode fonts, into the output directory.
  void SaveRunTrueType(const tarvik::RunFonts& fonts, const std::vector<std::string>& bodies);
  // Waits for the run's join to end and holds its output directory, as a run holds it; says
  // why not in the window and returns false when it cannot.
  bool HoldFinishedRun(const tarvik::RunFonts& fonts, const std::vector<std::string>& bodies,
                       std::optional<tarvik::DirectoryLock>& lock);

  QWidget& window_;
  tarvik::RasterObserver& observer_;
  FontSetupPage& fontPage_;
  InspectorPage& inspector_;
  DialogService& dialogs_;
  bool runInProgress_ = false;
  std::string interpreterPath_;
  TProgressForm* progressWindow_ = nullptr;
  bool progressOpen_ = false;
  bool closeAfterRun_ = false;   // the window was asked to close while a run went on
  bool stepInProgress_ = false;  // an install or TrueType saving after the run goes on
};
