// The generation run behind the Generate button.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/FormHelpers.h"
#include "app/MainForm.h"
#include "app/ProgressForm.h"
#include "app/SpinEdit.h"
#include "core/FamilyName.h"
#include "platform/Canvas.h"
#include "platform/CodePage.h"
#include "platform/TextFile.h"
#include "run/BatchScript.h"
#include "run/GenerationRun.h"

using formhelpers::Decimal;

// ---- What the writers read from the window ----

std::string MainFormSource::FamilyName() const { return form_.ed_FontName->text().toStdString(); }
bool MainFormSource::BoldChecked() const { return form_.cbx_Bold->isChecked(); }
bool MainFormSource::ItalicChecked() const { return form_.cbx_Italic->isChecked(); }
int32_t MainFormSource::SizeMin() const { return form_.se_SizeMin->Value(); }
int MainFormSource::EncodingIndex() const { return form_.cb_Encoding->currentIndex(); }
bool MainFormSource::ControlCodesChecked() const { return form_.cbx_ASCII_00_1F->isChecked(); }
int32_t MainFormSource::LatinGlyphCount() const { return form_.LatinGlyphCount; }
bool MainFormSource::FixedPitch() const { return form_.FixedPitch; }
std::string MainFormSource::SavePath() const { return form_.SavePath; }

namespace {

// The run's view of the window: the check boxes and spin boxes as they stand.
class WindowRunHost final : public tarvik::RunHost {
 public:
  WindowRunHost(TMainForm& form, TProgressForm& progress) : form_(form), progress_(progress) {}
  bool LatinChecked() const override { return form_.cbx_Alphabet->isChecked(); }
  bool HangulChecked() const override { return form_.cbx_Hangul->isChecked(); }
  bool BoldChecked() const override { return form_.cbx_Bold->isChecked(); }
  bool ItalicChecked() const override { return form_.cbx_Italic->isChecked(); }
  int32_t SizeMin() const override { return form_.se_SizeMin->Value(); }
  int32_t SizeMax() const override { return form_.se_SizeMax->Value(); }
  int32_t HeightMin() const override { return form_.se_HeightMin->Value(); }
  void GoToSize(int32_t size, bool first) override {
    if (first && form_.se_SizeMin->Value() == size)
      form_.se_SizeMinChange();  // the value is shown already: prepare it all the same
    else
      form_.se_SizeMin->SetValue(size);
  }
  void ShowCounter(int32_t file, int32_t total) override {
    progress_.lb_BDFCount->setText(Decimal(file) + QStringLiteral(" / ") + Decimal(total));
  }

 private:
  TMainForm& form_;
  TProgressForm& progress_;
};

QString DescribeFailure(const std::exception& error) {
  if (const auto* io = dynamic_cast<const tarvik::IoError*>(&error))
    return QString::fromUtf8("파일을 쓸 수 없습니다: %1 (%2)")
        .arg(QString::fromStdString(io->Path()), QString::fromStdString(io->Reason()));
  if (dynamic_cast<const tarvik::CanvasRowError*>(&error))
    return QString::fromUtf8("글자가 그림판보다 커서 그릴 수 없습니다. 더 작은 크기를 고르세요.");
  return QString::fromUtf8("BDF를 생성하지 못했습니다: %1").arg(QString::fromStdString(error.what()));
}

}  // namespace

// Controls that change what a run writes stay still while it runs; the pages can still be
// looked at and the window moved.
void TMainForm::SetRunControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{ed_FontName, btn_SelectFont, gb_FontSize, gb_FontStyle,
                                                    cbx_ASCII_00_1F, cbx_Alphabet, cbx_Hangul,
                                                    btn_SelectSavePath, ed_CharTest, gb_SelectMaxMin})
    w->setEnabled(enabled);
}

void TMainForm::btn_GenerateBDFClick() {
  if (ProgressOpen) {  // 1
    ProgressWindow->raise();
    ProgressWindow->activateWindow();
    ProgressWindow->setFocus();
    return;
  }
  if (!cbx_Alphabet->isChecked() && !cbx_Hangul->isChecked()) {  // 2
    dialogs_.ShowMessage(this, QString::fromUtf8("한글 글꼴과 영문 글꼴 중 적어도 하나는 체크하셔야 합니다!"));
    return;
  }
  const QString name = ed_FontName->text();
  if (name.isEmpty()) {  // 3
    dialogs_.ShowMessage(this, QString::fromUtf8("글꼴명을 적어야 합니다!"));
    ed_FontName->setFocus();
    return;
  }
  if (name.front() == u' ') {  // 4
    dialogs_.ShowMessage(this, QString::fromUtf8("글꼴명의 첫 문자는 공백이 아니어야 합니다!"));
    ed_FontName->setFocus();
    return;
  }
  if (!dialogs_.AskYesNo(this, QString::fromUtf8("BDF를 생성하시겠습니까?"), QString::fromUtf8("확인")))  // 5
    return;
  const std::string bytes = tarvik::Utf8ToCp949(name.toStdString());  // 6
  if (tarvik::CheckFamilyName(bytes) != tarvik::FamilyNameFault::None) {
    dialogs_.ShowMessage(this, u'"' + name + u'"' + QString::fromUtf8("은(는) 글꼴명(=파일명)으로 적절하지 않습니다!"));
    ed_FontName->setFocus();
    return;
  }

  Writer.BatchLines = tarvik::BatchScriptHead(SavePath);  // 7
  auto* progress = new TProgressForm(this, [this] { ProgressOpen = false; });  // 9
  ProgressWindow = progress;
  ProgressOpen = true;
  progress->SetRunning(true);
  progress->show();
  Writer.SetProgress(progress);
  SetRunControlsEnabled(false);
  RunInProgress = true;

  WindowRunHost host(*this, *progress);
  const int32_t total = tarvik::PlannedTotal(host);  // 8
  bool joinNotStarted = false;
  try {
    tarvik::WriteAllSizes(host, Writer, Raster, total);  // 10
    const std::string script = tarvik::SaveScript(Writer, SavePath);  // 11
    const std::string interpreter = InterpreterPath.empty() ? tarvik::InterpreterBesideProgram() : InterpreterPath;
    try {
      tarvik::StartBatchScript(interpreter, script);
    } catch (const tarvik::ProcessError&) {
      joinNotStarted = true;
    }
  } catch (const std::exception& error) {
    const QString message = DescribeFailure(error);
    RunInProgress = false;
    SetRunControlsEnabled(true);
    Writer.SetProgress(nullptr);
    progress->ShowFailure(message);
    dialogs_.ShowMessage(this, message);
    return;
  }
  RunInProgress = false;
  SetRunControlsEnabled(true);
  Writer.SetProgress(nullptr);
  QCoreApplication::processEvents();  // 12
  progress->SetRunning(false);  // 13
  progress->btn_OK->setVisible(true);
  progress->Label1->setText(QString::fromUtf8("모두 ") + Decimal(total) +
                            QString::fromUtf8("개의 BDF를 생성하였습니다. 이용해 주셔서 감사합니다!"));
  progress->Label1->adjustSize();
  progress->setWindowTitle(QString::fromUtf8("이젠 끝났다구!"));
  progress->lb_BDFCount->setText(QString());
  // Telling of success alone would hide fonts left in two pieces.
  if (joinNotStarted)
    dialogs_.ShowMessage(this, QString::fromUtf8("BDF 파일은 만들었지만 파일을 합치는 프로그램(tarvik-batch)을 시작하지 "
                                                 "못했습니다. 저장 경로의 a.bat에 적힌 대로 직접 합쳐 주세요."));
}

// The window cannot go away under a run that is drawing into it.
void TMainForm::closeEvent(QCloseEvent* event) {
  if (RunInProgress) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
