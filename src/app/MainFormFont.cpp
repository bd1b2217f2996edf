// Choosing the font, its style, the output directory; the preview text.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include "app/FontSetupPage.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"
#include "app/UiFonts.h"
#include "core/FamilyName.h"
#include "platform/CodePage.h"
#include "platform/FontMatcher.h"
#include "platform/TextEngine.h"

namespace {

const QString kHangulWarning = QStringLiteral(
    "일부 글꼴들은 한글 글꼴을 포함하고 있지 않습니다. (예: Fixed?\?)\n\n"
    "아래의 글꼴 미리보기에서 한글이 제대로 표시되지 않는다면\n\n"
    "이 항목에 체크를 하지 마세요!");

uint32_t ToColourWord(const QColor& colour) {
  return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
         static_cast<uint32_t>(colour.blue()) << 16;
}

// The chosen directory as the output directory: without a trailing separator, so that
// the writers can add their own. The root itself stays "/"; a drive root such as "C:\"
// keeps its drive letter and colon.
QString WithoutTrailingSeparator(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  static const QRegularExpression driveRoot(QStringLiteral("^[A-Za-z]:[\\\\/]$"));
  if (path.size() == 3 && driveRoot.match(path).hasMatch()) path.chop(1);
  return path;
}

}  // namespace

FontChoice TMainForm::DialogFontChoice() const {
  FontChoice choice;
  choice.family = QString::fromStdString(DialogFont.Name);
  // A font file opened stands in the dialog as the family it holds, not as its path, which
  // the dialog would not find (it then showed another face's first style, "Oblique").
  if (choice.family.contains(u'/')) {
    try {
      if (const std::shared_ptr<tarvik::RealizedFont> font = tarvik::Realize(DialogFont))
        choice.family = QString::fromStdString(font->Face().Family);
    } catch (const tarvik::EngineError&) {
    }
  }
  choice.pointSize = tarvik::PointSize(DialogFont, ScreenDpi);
  choice.pixelHeight = tarvik::PixelHeight(DialogFont);
  choice.bold = DialogFont.Bold;
  choice.italic = DialogFont.Italic;
  choice.underline = DialogFont.Underline;
  choice.strikeOut = DialogFont.StrikeOut;
  choice.colour = ToQColor(DialogFont.Color);
  return choice;
}

void TMainForm::TakeDialogFont(const FontChoice& choice) {
  DialogFont.Name = choice.family.toStdString();
  if (choice.pointSize > 0) {
    tarvik::SetPointSize(DialogFont, choice.pointSize, ScreenDpi);
  } else {
    tarvik::SetPixelHeight(DialogFont, choice.pixelHeight);
  }
  DialogFont.Bold = choice.bold;
  DialogFont.Italic = choice.italic;
  DialogFont.Underline = choice.underline;
  DialogFont.StrikeOut = choice.strikeOut;
  DialogFont.Color = ToColourWord(choice.colour);
  // A Hangul font resolves to a face with Hangul: a Latin face must not ask for it, or
  // another face would be drawn in its place.
  DialogFont.CharSet =
      tarvik::FamilyCoversKorean(DialogFont.Name) ? tarvik::kHangeulCharset : tarvik::kAnsiCharset;
}

void TMainForm::btn_SelectFontClick() {
  FontSetupPage& page = *TabSheet1;
  const std::optional<FontChoice> choice =
      dialogs_.ChooseFont(this, DialogFontChoice(), FontDialogFixedPitchOnly);
  if (!choice) return;
  TakeDialogFont(*choice);

  MinTestFont = DialogFont;
  MinTestFontChanged();
  MaxTestFont = DialogFont;
  MaxTestFontChanged();
  Raster.CanvasFont = DialogFont;
  Probe.FaceName = DialogFont.Name;

  // Every write below runs the handler of the control it changes.
  const QString faceName = QString::fromStdString(Probe.FaceName);
  if (faceName.size() > 5 && faceName.contains(QStringLiteral("Fixed"), Qt::CaseSensitive)) {
    page.se_SizeMin->SetValue(12);
    page.se_SizeMax->SetValue(12);
    page.se_HeightMin->SetValue(16);
    page.se_HeightMax->SetValue(16);
    page.se_SizeMin->SetMinValue(12);
    page.se_SizeMax->SetMinValue(12);
    page.cbx_ASCII_00_1F->setChecked(true);
    LatinGlyphCount = 128;
  } else {
    page.se_SizeMin->SetMinValue(8);
    page.se_SizeMax->SetMaxValue(72);
    page.se_SizeMin->SetValue(tarvik::PointSize(DialogFont, ScreenDpi));
    page.se_HeightMin->SetValue(tarvik::PixelHeight(DialogFont));
    page.cbx_ASCII_00_1F->setChecked(false);
    LatinGlyphCount = 96;
  }
  page.cbx_Bold->setChecked(DialogFont.Bold);
  page.cbx_Italic->setChecked(DialogFont.Italic);

  RefreshMetrics();
  Raster.ResetExtents();

  // The probe surface holds the maximum-size font that RefreshMetrics left on it.
  FixedPitch = Probe.SurfaceTextWidth("A") == Probe.SurfaceTextWidth("i");
  page.ShowPitch(FixedPitch);

  page.PlaceMaxPreview(Probe.MinMetrics.Height);
  NameOutputAfterFace();
  Raster.SelectEdgeFinders(page.cbx_Italic->isChecked());
  PreviewChanged();
}

void TMainForm::NameOutputAfterFace() {
  QLineEdit* ed_FontName = TabSheet1->ed_FontName;
  const std::string& face = DialogFont.Name;
  if (const tarvik::KoreanFamily* korean = tarvik::FindKoreanFamily(face)) {
    ed_FontName->setText(QString::fromLatin1(korean->LatinName));
    ed_FontName->setToolTip(QString::fromStdString(face));
    return;
  }
  const tarvik::FamilyNames names = tarvik::NamesOfFamily(face);
  std::string name;
  for (const char c : names.Latin.empty() ? face : names.Latin)
    if (tarvik::IsFamilyNameByte(c)) name += c;
  // A face without a Latin name keeps its own, which Generate then asks the user to change.
  ed_FontName->setText(QString::fromStdString(name.empty() ? face : name));
  ed_FontName->setToolTip(QString::fromStdString(names.Korean.empty() ? names.Latin : names.Korean));
}

void TMainForm::cbx_FixedPitchOnlyClick() {
  FontDialogFixedPitchOnly = TabSheet1->cbx_FixedPitchOnly->isChecked();
}

void TMainForm::StyleChanged() {
  tarvik::CopyStyle(MinTestFont, DialogFont);
  MinTestFontChanged();
  tarvik::CopyStyle(MaxTestFont, DialogFont);
  MaxTestFontChanged();
  tarvik::CopyStyle(Raster.CanvasFont, DialogFont);
  Raster.ClearCanvas();
  // The information panels show the new numbers at the next full refresh.
  ProbeMinMetrics();
  ProbeMaxMetrics();
  Raster.ResetExtents();
  PreviewChanged();
}

void TMainForm::cbx_BoldClick() {
  DialogFont.Bold = TabSheet1->cbx_Bold->isChecked();
  StyleChanged();
}

void TMainForm::cbx_ItalicClick() {
  DialogFont.Italic = TabSheet1->cbx_Italic->isChecked();
  StyleChanged();
}

// The hinting mode belongs to the font, like its style: the previews' probe fonts and the
// canvas font take it, and the probe measures again (the panels keep their numbers, which
// the mode does not change).
void TMainForm::cb_HintingChange() {
  DialogFont.Hinting = TabSheet1->Hinting();
  DialogFont.EmbeddedBitmaps = TabSheet1->EmbeddedBitmaps();
  for (tarvik::LogicalFont* font : {&MinTestFont, &MaxTestFont, &Raster.CanvasFont}) {
    font->Hinting = DialogFont.Hinting;
    font->EmbeddedBitmaps = DialogFont.EmbeddedBitmaps;
  }
  StyleChanged();
}

void TMainForm::ed_FontTestChange() {
  TabSheet1->ShowPreviewText(TabSheet1->ed_FontTest->text());
  PreviewChanged();
}

// The folder chooser opens at the output folder, or, while it is not made yet, at the
// nearest folder above it that exists (the home folder for ~/Tarvik).
void TMainForm::btn_SelectSavePathClick() {
  QString start = QString::fromStdString(SavePath);
  while (!start.isEmpty() && !QFileInfo(start).isDir()) {
    const QString up = QFileInfo(start).path();
    start = up == start ? QString() : up;
  }
  if (start.isEmpty() || QDir::isRelativePath(start)) start = QDir::homePath();
  dfsBrowseDirectoryDlg1.Selection = start;
  const std::optional<QString> chosen =
      dialogs_.ChooseDirectory(this, dfsBrowseDirectoryDlg1.Caption, dfsBrowseDirectoryDlg1.Selection);
  if (!chosen) return;  // the output directory stays
  SavePath = WithoutTrailingSeparator(*chosen).toStdString();
  ShowSavePath();
}

void TMainForm::cbx_HangulClick() {
  if (TabSheet1->cbx_Hangul->isChecked()) dialogs_.ShowMessage(this, kHangulWarning);
}

// The Unicode font is mostly Hangul: the same advice as for the Hangul font.
void TMainForm::cbx_UnicodeClick() {
  const bool unicode = TabSheet1->cbx_Unicode->isChecked();
  TabSheet1->ShowCellFontControls(unicode);
  if (unicode) dialogs_.ShowMessage(this, kHangulWarning);
}

// The Latin face is a family of its own; its style and size follow the face's. The dialog
// lists fixed-pitch families only: a terminal's one-column characters come from a coding face.
void TMainForm::btn_SelectLatinFaceClick() {
  FontChoice initial = DialogFontChoice();
  if (!LatinFaceName.empty()) initial.family = QString::fromStdString(LatinFaceName);
  const std::optional<FontChoice> choice =
      dialogs_.ChooseFont(this, initial, /*fixedPitchOnly=*/true,
                          QString::fromUtf8("터미널 글꼴의 영문 글꼴 선택 (한 칸 문자를 그릴 고정폭 글꼴)"));
  if (!choice || choice->family.isEmpty()) return;
  LatinFaceName = choice->family.toStdString();
  TabSheet1->ShowLatinFace(choice->family);
}

void TMainForm::btn_ClearLatinFaceClick() {
  LatinFaceName.clear();
  TabSheet1->ShowLatinFace(QString());
}

// "파일에서..." asks for a UTF-8 text file and reads it at once, so that a file that cannot
// be read is told now and the run takes the characters it showed; a cancel or a failure
// goes back to the entry shown before.
void TMainForm::cb_CharactersChange() {
  FontSetupPage& page = *TabSheet1;
  if (page.CharacterSetName() != QLatin1String("choose")) {
    CharacterChoiceShown = page.cb_Characters->currentIndex();
    return;
  }
  const std::optional<QString> file = dialogs_.ChooseTextFile(
      this, QString::fromUtf8("유니코드 글꼴에 담을 글자의 텍스트 파일 선택 (UTF-8)"), QDir::homePath());
  std::optional<std::u32string> read;
  if (file) {
    try {
      read = tarvik::Utf8ToCodePoints(tarvik::ReadTextFile(QFile::encodeName(*file).toStdString()));
      if (!read)
        dialogs_.ShowMessage(this, QString::fromUtf8("%1은(는) UTF-8 텍스트 파일이 아닙니다.").arg(*file));
    } catch (const tarvik::IoError& e) {
      dialogs_.ShowMessage(
          this,
          QString::fromUtf8("%1을(를) 읽을 수 없습니다: %2").arg(*file, QString::fromStdString(e.Reason())));
    }
  }
  if (!read) {
    page.cb_Characters->setCurrentIndex(CharacterChoiceShown);
    return;
  }
  FileCharacters = std::move(*read);
  page.ShowCharacterFile(*file);
  CharacterChoiceShown = page.cb_Characters->currentIndex();
}

// A fallback face goes to the end of the list; a face already listed is not listed twice.
void TMainForm::btn_AddFallbackFaceClick() {
  FontSetupPage& page = *TabSheet1;
  const std::optional<FontChoice> choice =
      dialogs_.ChooseFont(this, DialogFontChoice(), /*fixedPitchOnly=*/false,
                          QString::fromUtf8("터미널 글꼴의 대체 글꼴 선택 (기호, 아이콘을 그릴 글꼴)"));
  if (!choice || choice->family.isEmpty()) return;
  const QList<QListWidgetItem*> listed = page.lw_FallbackFaces->findItems(choice->family, Qt::MatchExactly);
  if (listed.isEmpty()) {
    auto* item = new QListWidgetItem(choice->family, page.lw_FallbackFaces);
    item->setToolTip(choice->family);  // whole where the row shows it cut
  }
  page.lw_FallbackFaces->setCurrentRow(listed.isEmpty() ? page.lw_FallbackFaces->count() - 1
                                                        : page.lw_FallbackFaces->row(listed.front()));
}

void TMainForm::btn_RemoveFallbackFaceClick() {
  FontSetupPage& page = *TabSheet1;
  delete page.lw_FallbackFaces->takeItem(page.lw_FallbackFaces->currentRow());
}
