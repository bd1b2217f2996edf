// The bitmap preview, a font file as the face, and the range kept across a run.
#include <sys/stat.h>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "app/BitmapViews.h"
#include "app/EngineErrors.h"
#include "app/FontSetupPage.h"
#include "app/InspectorPage.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"
#include "app/WindowRun.h"
#include "core/MulDiv.h"
#include "platform/FileFaces.h"
#include "platform/FontMatcher.h"

// Draws the test text at both ends of the size range, moves the form to a face read from a font
// file, and restores the size and height boxes after a run. Samples start from the same
// RequestFromControls as a run, so they follow the controls as they stand. PreviewChanged only
// invalidates the view; MakePreviewRows builds the rows. KeepRangeShown has to come before a run
// steps the size box, and ShowKeptRange after it.
tarvik::RunRequest TMainForm::SampleRequest() const { return RequestFromControls(); }

// The bitmap preview and the inspected character follow every face, style, size and hinting
// change.
void TMainForm::PreviewChanged() {
  TabSheet1->pv_Bitmap->Invalidate();
  // The inspector draws again when it is in sight (at once, or as its page is shown): its
  // record holds what it was drawn with.
  if (!RunInProgress && PageControl1 && PageControl1->currentWidget() == TabSheet3) ed_CharTestChange();
}

void TMainForm::MakePreviewRows() {
  FontSetupPage& page = *TabSheet1;
  const QList<uint> chars = page.ed_FontTest->text().toUcs4();
  const std::u32string text(chars.begin(), chars.end());
  const tarvik::RunRequest request = SampleRequest();
  std::vector<BitmapPreview::Row> rows;
  const int ends[] = {page.RunSizeMin(), page.RunSizeMax()};
  for (int end = 0; end < (ends[1] == ends[0] ? 1 : 2); ++end) {
    const int size = ends[end];
    BitmapPreview::Row row;
    row.caption = request.Font.PixelSizes
                      ? QString::fromUtf8("%1픽셀").arg(size)
                      : QString::fromUtf8("%1pt (%2픽셀)").arg(size).arg(tarvik::MulDiv(size, ScreenDpi, 72));
    try {
      row.line = SetLine(tarvik::SampleGlyphs(request, size, text), text);
    } catch (const std::exception& error) {
      row.error = KoreanMessageFor(error, QString::fromUtf8("미리보기를 그리지 못했습니다"));
    }
    rows.push_back(std::move(row));
  }
  page.pv_Bitmap->SetRows(std::move(rows));
}

void TMainForm::cb_ZoomChange() { TabSheet1->pv_Bitmap->SetZoom(TabSheet1->Zoom()); }

void TMainForm::btn_OpenFontFileClick() {
  // A slash in the face name marks it as a file path, and the dialog then starts in that file's
  // folder.
  const QString start = DialogFont.Name.find('/') != std::string::npos
                            ? QFileInfo(QString::fromStdString(DialogFont.Name)).absolutePath()
                            : QDir::homePath();
  const std::optional<QString> file =
      dialogs_.ChooseFontFile(this, QString::fromUtf8("BDF로 만들 글꼴 파일 선택"), start);
  if (file) OpenFontFile(*file);
}

bool TMainForm::OpenFontFile(const QString& path) {
  const QString file = QFileInfo(path).absoluteFilePath();
  // Only a regular file is read: a FIFO or a device would hang the font matcher.
  struct stat st {};
  if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
    dialogs_.ShowMessage(this,
                         QString::fromUtf8("글꼴 파일 %1을(를) 열 수 없습니다: 파일이 없거나 일반 파일이 "
                                           "아닙니다.")
                             .arg(file));
    return false;
  }
  tarvik::LogicalFont face = DialogFont;
  face.Name = file.toStdString();
  // Of a collection (.ttc, .otc) the user picks one face, which the window opens as FILE:N.
  if (const std::vector<tarvik::FileFace> faces = tarvik::FacesOfFile(face.Name); faces.size() > 1) {
    QStringList names;
    for (size_t i = 0; i < faces.size(); ++i)
      names << QStringLiteral("%1: %2 %3")
                   .arg(i)
                   .arg(QString::fromStdString(faces[i].Family), QString::fromStdString(faces[i].Style))
                   .trimmed();
    const std::optional<int> chosen =
        dialogs_.ChooseItem(this, QString::fromUtf8("글꼴 모음의 글꼴 선택"),
                            QString::fromUtf8("%1에 든 글꼴 %2개 가운데 BDF로 만들 글꼴:")
                                .arg(QFileInfo(file).fileName())
                                .arg(faces.size()),
                            names);
    if (!chosen) return false;
    if (*chosen > 0) face.Name += ":" + std::to_string(*chosen);
  }
  if (!tarvik::MatchFace(face).Found) {
    dialogs_.ShowMessage(this, QString::fromUtf8("글꼴 파일 %1을(를) 열 수 없습니다: FreeType이 읽을 수 있는 "
                                                 "글꼴이 아닙니다.")
                                   .arg(file));
    return false;
  }
  tarvik::RunRequest request = RequestFromControls();
  request.Face.Name = face.Name;
  if (const QString why = run_->FaceFaultMessage(request); !why.isEmpty()) {
    dialogs_.ShowMessage(this, why);
    return false;
  }
  DialogFont = face;
  MinTestFont.Name = face.Name;
  MaxTestFont.Name = face.Name;
  Raster.CanvasFont.Name = face.Name;
  Probe.FaceName = face.Name;
  RefreshMetrics();
  Raster.ResetExtents();
  FixedPitch = Probe.SurfaceTextWidth("A") == Probe.SurfaceTextWidth("i");
  TabSheet1->ShowPitch(FixedPitch);
  NameOutputAfterFace();
  PreviewChanged();
  return true;
}

// A run steps the size box through the range; the range the user set comes back after it.
void TMainForm::KeepRangeShown() {
  const FontSetupPage& page = *TabSheet1;
  RangeShown[0] = page.se_SizeMin->Value();
  RangeShown[1] = page.se_SizeMax->Value();
  RangeShown[2] = page.se_HeightMin->Value();
  RangeShown[3] = page.se_HeightMax->Value();
}

void TMainForm::ShowKeptRange() {
  FontSetupPage& page = *TabSheet1;
  // A zero minimum size means no range has been kept, so the boxes stay as they are.
  if (RangeShown[0] == 0) return;
  page.se_SizeMin->SetValue(RangeShown[0]);
  page.se_SizeMax->SetValue(RangeShown[1]);
  // Heights are written after the sizes, so the kept values stand over anything a size change puts
  // there.
  WriteGuarded(page.se_HeightMin, RangeShown[2], HeightChangeArmed);
  WriteGuarded(page.se_HeightMax, RangeShown[3], HeightChangeArmed);
}
