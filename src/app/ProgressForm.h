// The progress window of one generation run: which file of how many, a bar over the
// glyphs of the current file, the names of the fonts started; at the end a notice.
#pragma once
#include <QWidget>
#include <functional>

#include "bdf/FontSource.h"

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

  void FormCreate();
  void btn_OKClick();

  // While a run goes on the window refuses to close; the run says when it has ended.
  void SetRunning(bool running) { running_ = running; }
  bool Running() const { return running_; }
  // A run that ended with an error: say so and let the user close the window.
  void ShowFailure(const QString& message);

  // Progress of the writers.
  void AddLine(const std::string& line) override;
  void SetRange(int32_t maximum) override;
  void Step() override;
  void PumpEvents() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormClose();
  std::function<void()> onClosed_;
  bool running_ = false;
};
