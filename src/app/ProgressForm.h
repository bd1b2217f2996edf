// The progress window of one generation run: which file of how many, a bar over the
// glyphs of the current file, the names of the fonts started; at the end a notice.
#pragma once
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

#include "bdf/FontSettings.h"
#include "core/StopRequest.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TProgressForm : public QWidget, public tarvik::ProgressSink {
 public:
  // `owner` is the main window; `onClosed` runs once when the window closes.
  TProgressForm(QWidget* owner, std::function<void()> onClosed);

  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* btn_OK = nullptr;
  QLabel* lb_BDFCount = nullptr;
  // Shown only while a run goes on: asks the run to stop after the glyph it is drawing.
  QPushButton* btn_Stop = nullptr;
  // Shown on the completion notice: installs the run's fonts for the user.
  QPushButton* btn_Install = nullptr;
  // Beside it: saves the run's Unicode fonts as TrueType fonts too.
  QPushButton* btn_TrueType = nullptr;

  void FormCreate();
  void btn_OKClick();
  void btn_StopClick();
  // What the install button does; the main window sets it when the run has finished.
  void OfferInstall(std::function<void()> install);
  // What the TrueType button does, set in the same way.
  void OfferTrueType(std::function<void()> save);

  // While a run goes on the window refuses to close; the run says when it has ended.
  void SetRunning(bool running);
  // A step after the run (install, TrueType saving) that works off the window's thread:
  // the window runs again with a fresh stop request, titled `title`, saying `text`; the
  // bar counts `total` items, or moves to and fro while `total` is 0.
  void BeginStep(const QString& title, const QString& text, int total);
  void StepProgress(int done, int total);
  // The step has ended: the notice's buttons come back, 확인 with the focus.
  void EndStep(const QString& title, const QString& text);
  // Shown again in front, from minimised too.
  void ShowInFront();
  bool Running() const { return running_; }

  // Whether the user has asked the run to stop, and the request the run looks at after
  // every glyph.
  bool StopRequested() const { return stopRequested_; }
  const tarvik::StopRequest& Stop() const { return *stop_; }
  // Asked when a close request comes during a run: true to stop the run. Without it the
  // request is refused.
  std::function<bool()> ConfirmStop;

  // A run that ended with an error: say so, whole, and let the user close the window.
  void ShowFailure(const QString& message);
  // Puts a notice (completion, stop, failure) in Label1 and makes room for all of it.
  void ShowNotice(const QString& text);

  // Progress of the run: the counter of files, the font's name in the list, the bar over
  // its glyphs. Called on the window's thread; the run is drawn off it, so the window's
  // events (the stop button among them) go on meanwhile.
  void FileBegun(int32_t file, int32_t total, int32_t size, tarvik::FontKind kind) override;
  void FontBegun(const std::string& name, int32_t glyphs) override;
  void GlyphWritten() override;
  // The list holds the names written into the fonts' headers, one as each font ends.
  void FontWritten(const std::string& name) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape closes a notice (asks to stop a run); Return presses the focused button, else 확인.
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormClose();
  // Places the controls below Label1, whatever its height, and fits the window to them.
  void Relayout();
  std::function<void()> onClosed_;
  std::function<void()> onInstall_;
  std::function<void()> onTrueType_;
  bool running_ = false;
  bool stopRequested_ = false;
  std::unique_ptr<tarvik::StopRequest> stop_ = std::make_unique<tarvik::StopRequest>();
  // What the notice showed before a step: its buttons come back after it.
  bool offeredInstall_ = false;
};
