// The main window: the font setup page, the character inspector and the about page,
// and the window state that the generator works on.
#pragma once
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Dialogs.h"
#include "bdf/FontSource.h"
#include "bdf/FontWriter.h"
#include "platform/LogicalFont.h"
#include "raster/MetricsProbe.h"
#include "raster/Rasterizer.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Anchors;
class CanvasView;
class GifAnimator;
class SpinEdit;
class TProgressForm;

// The folder browser's settings: it opens at Selection.
struct TBrowseDirectoryDlg {
  QString Caption;
  QString Selection;
};

class TMainForm;

// What the font writers read from the window, read from its controls when they ask.
class MainFormSource final : public tarvik::FontSource {
 public:
  explicit MainFormSource(const TMainForm& form) : form_(form) {}
  std::string FamilyName() const override;
  bool BoldChecked() const override;
  bool ItalicChecked() const override;
  int32_t SizeMin() const override;
  int EncodingIndex() const override;
  bool ControlCodesChecked() const override;
  int32_t LatinGlyphCount() const override;
  bool FixedPitch() const override;
  std::string SavePath() const override;

 private:
  const TMainForm& form_;
};

class TMainForm : public QWidget, public tarvik::RasterHost {
 public:
  explicit TMainForm(DialogService& dialogs = DefaultDialogs());
  ~TMainForm() override;

  static DialogService& DefaultDialogs();

  // ---- Window state ----
  bool SizeChangeArmed = false;
  bool HeightChangeArmed = false;
  bool ProgressOpen = false;
  bool RunInProgress = false;  // between the start of a run's files and its end
  // The batch interpreter; empty: tarvik-batch beside the program.
  std::string InterpreterPath;
  TProgressForm* ProgressWindow = nullptr;
  int32_t LatinGlyphCount = 0;
  uint8_t LastKey = 0;
  bool IsHangulChar = false;
  std::string InspectedText;  // code page 949 bytes
  std::string SavePath;       // UTF-8; never ends in '/' except the root itself
  bool FixedPitch = false;
  int32_t ResolutionX = 0;
  int32_t ResolutionY = 0;
  std::string HexCodeText;

  // The probe results (MinMetrics, MaxMetrics, FaceName, the text-metric records) and
  // the running extents, and the rasterizer with its canvas and canvas font.
  tarvik::MetricsProbe Probe;
  tarvik::RunningExtents Extents;  // MaxCellRight, MinBbxXOff
  tarvik::Rasterizer Raster;
  tarvik::Glyph LastGlyph;  // the inspector's last glyph
  // The font writers, with the fields they own: the files they made, GlyphRecord,
  // FontBoxWidth and the script's BatchLines.
  MainFormSource WriterSource{*this};
  tarvik::FontWriter Writer{Raster, Probe, WriterSource};

  // FontDialog1's font and its fixed-pitch filter; the fonts of the two previews.
  tarvik::LogicalFont DialogFont;
  bool FontDialogFixedPitchOnly = false;
  tarvik::LogicalFont MinTestFont;
  tarvik::LogicalFont MaxTestFont;
  TBrowseDirectoryDlg dfsBrowseDirectoryDlg1;

  // Pixels per inch for every point size <-> pixel height conversion.
  int ScreenDpi = 96;

  // ---- Window events and methods ----
  void FormCreate();
  void FormActivate();
  void FormResize();
  void RomanizeFaceName();

  void RefreshMetrics();
  // RefreshMetrics through the engine's one move to a size; the running extents reset.
  void PrepareSize();
  void ProbeMinMetrics();
  void ProbeMaxMetrics();
  void ShowMinMetrics();
  void ShowMaxMetrics();

  // Give the preview labels the fonts of MinTestFont / MaxTestFont.
  void MinTestFontChanged();
  void MaxTestFontChanged();

  // ---- Handlers ----
  void btn_SelectFontClick();
  void cbx_FixedPitchOnlyClick();
  void cbx_BoldClick();
  void cbx_ItalicClick();
  void ed_FontTestChange();
  void btn_SelectSavePathClick();
  void cbx_HangulClick();
  void rb_SizeClick();
  void rb_HeightClick();
  void se_SizeMinChange();
  void se_SizeMaxChange();
  void se_HeightMinChange();
  void se_HeightMaxChange();
  void se_SizeMinKeyDown(int& key, Qt::KeyboardModifiers shift);
  void se_SizeMaxKeyDown(int& key, Qt::KeyboardModifiers shift);
  void se_HeightMinKeyDown(int& key, Qt::KeyboardModifiers shift);
  void se_HeightMaxKeyDown(int& key, Qt::KeyboardModifiers shift);
  void cbx_ASCII_00_1FClick();
  void btn_GenerateBDFClick();
  void TabSheet3Show();
  void ed_CharTestChange();
  void ed_CharTestKeyPress(uint8_t& key);
  void rb_FontMinClick();
  void rb_FontMaxClick();
  void Label1Click();
  void RxGIFAnimator1Click();
  void RxGIFAnimator2Click();
  void RxGIFAnimator2FrameChanged();

  // ---- RasterHost ----
  int ImageWidth() const override;
  int ImageHeight() const override;
  void ClearGlyphMemo() override;
  void ShowCellSize(int32_t cellColumns, int32_t cellHeight) override;
  void ExtentsGrew(const tarvik::RunningExtents& extents, const tarvik::ExtentsGrowth& growth) override;
  bool ScanAtMinimumSize() const override;
  void CanvasChanged() override;

  // ---- Controls ----
  QFrame* pn_AppInfo = nullptr;
  QLabel* lb_AppName = nullptr;
  QLabel* Label1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet3 = nullptr;
  QWidget* TabSheet4 = nullptr;

  // Font setup page.
  QLabel* lb_ChangeFontName = nullptr;
  QLineEdit* ed_FontName = nullptr;
  QGroupBox* gb_PitchInfo = nullptr;
  QLabel* lb_FontName0 = nullptr;
  QLabel* lb_FontName = nullptr;
  QLabel* lb_Pitch0 = nullptr;
  QLabel* lb_Pitch = nullptr;
  QGroupBox* gb_MinFontInfo = nullptr;
  QLabel* lb_Size0 = nullptr;
  QLabel* lb_Size = nullptr;
  QLabel* lb_Ascent0 = nullptr;
  QLabel* lb_Ascent = nullptr;
  QLabel* lb_Descent0 = nullptr;
  QLabel* lb_Descent = nullptr;
  QLabel* lb_Height0 = nullptr;
  QLabel* lb_Height = nullptr;
  QLabel* lb_InternalLeading0 = nullptr;
  QLabel* lb_InternalLeading = nullptr;
  QLabel* lb_ExternalLeading0 = nullptr;
  QLabel* lb_ExternalLeading = nullptr;
  QLabel* lb_AveCharWidth0 = nullptr;
  QLabel* lb_AveCharWidth = nullptr;
  QLabel* lb_MaxCharWidth0 = nullptr;
  QLabel* lb_MaxCharWidth = nullptr;
  QGroupBox* gb_MaxFontInfo = nullptr;
  QLabel* lb_Size00 = nullptr;
  QLabel* lb_Size2 = nullptr;
  QLabel* lb_Ascent00 = nullptr;
  QLabel* lb_Ascent2 = nullptr;
  QLabel* lb_Descent00 = nullptr;
  QLabel* lb_Descent2 = nullptr;
  QLabel* lb_Height00 = nullptr;
  QLabel* lb_Height2 = nullptr;
  QLabel* lb_InternalLeading00 = nullptr;
  QLabel* lb_InternalLeading2 = nullptr;
  QLabel* lb_ExternalLeading00 = nullptr;
  QLabel* lb_ExternalLeading2 = nullptr;
  QLabel* lb_AveCharWidth00 = nullptr;
  QLabel* lb_AveCharWidth2 = nullptr;
  QLabel* lb_MaxCharWidth00 = nullptr;
  QLabel* lb_MaxCharWidth2 = nullptr;
  QGroupBox* gb_FontSize = nullptr;
  QRadioButton* rb_Size = nullptr;
  QRadioButton* rb_Height = nullptr;
  QLabel* lb_SizeMin0 = nullptr;
  QLabel* lb_SizeMax0 = nullptr;
  QLabel* lb_HeightMin0 = nullptr;
  QLabel* lb_HeightMax0 = nullptr;
  SpinEdit* se_SizeMin = nullptr;
  SpinEdit* se_SizeMax = nullptr;
  SpinEdit* se_HeightMin = nullptr;
  SpinEdit* se_HeightMax = nullptr;
  QLabel* lb_HanEncoding = nullptr;
  QComboBox* cb_Encoding = nullptr;
  QGroupBox* gb_FontStyle = nullptr;
  QCheckBox* cbx_Bold = nullptr;
  QCheckBox* cbx_Italic = nullptr;
  QCheckBox* cbx_ASCII_00_1F = nullptr;
  QLineEdit* ed_FontTest = nullptr;
  QLabel* lb_MinFontTest = nullptr;
  QLabel* lb_MaxFontTest = nullptr;
  QPushButton* btn_SelectFont = nullptr;
  QCheckBox* cbx_FixedPitchOnly = nullptr;
  QCheckBox* cbx_Alphabet = nullptr;
  QCheckBox* cbx_Hangul = nullptr;
  QPushButton* btn_SelectSavePath = nullptr;
  QPushButton* btn_GenerateBDF = nullptr;

  // Character inspector page.
  QLabel* lb_CharTest = nullptr;
  QLineEdit* ed_CharTest = nullptr;
  QGroupBox* gb_BBXInfo = nullptr;
  QLabel* lb_Char0 = nullptr;
  QLabel* lb_Char = nullptr;
  QLabel* lb_Encoding0 = nullptr;
  QLabel* lb_Encoding = nullptr;
  QLabel* lb_HexCode = nullptr;
  QLabel* lb_CellWidth0 = nullptr;
  QLabel* lb_CellWidth = nullptr;
  QLabel* lb_CellHeight0 = nullptr;
  QLabel* lb_CellHeight = nullptr;
  QLabel* lb_SWidth0 = nullptr;
  QLabel* lb_SWidth = nullptr;
  QLabel* lb_DWidth0 = nullptr;
  QLabel* lb_DWidth = nullptr;
  QLabel* lb_CharWidth0 = nullptr;
  QLabel* lb_CharWidth = nullptr;
  QLabel* lb_CharHeight0 = nullptr;
  QLabel* lb_CharHeight = nullptr;
  QLabel* lb_BBXWidth0 = nullptr;
  QLabel* lb_BBXWidth = nullptr;
  QLabel* lb_BBXHeight0 = nullptr;
  QLabel* lb_BBXHeight = nullptr;
  QLabel* lb_BBXoff0_x0 = nullptr;
  QLabel* lb_BBXoff0_x = nullptr;
  QLabel* lb_BBXoff0_y0 = nullptr;
  QLabel* lb_BBXoff0_y = nullptr;
  QLabel* lb_Cell_x2_max0 = nullptr;
  QLabel* lb_Cell_x2_max = nullptr;
  QLabel* lb_BBXoff0_x0_max0 = nullptr;
  QLabel* lb_BBXoff0_x0_max = nullptr;
  QGroupBox* gb_SelectMaxMin = nullptr;
  QRadioButton* rb_FontMin = nullptr;
  QRadioButton* rb_FontMax = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  CanvasView* Image1 = nullptr;

  // About page.
  QFrame* Panel1 = nullptr;
  QWidget* PaintBox1 = nullptr;
  GifAnimator* RxGIFAnimator1 = nullptr;
  GifAnimator* RxGIFAnimator2 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QPlainTextEdit* Memo3 = nullptr;

  // ---- Font choice, inspector and about page ----
  // The font dialog's start and answer in terms of DialogFont.
  FontChoice DialogFontChoice() const;
  void TakeDialogFont(const FontChoice& choice);
  // The dialog font's style copied to the previews and the canvas font, both ends probed.
  void StyleChanged();
  void ShowGlyphInfo();
  // One of the about page's pictures ("first.gif", "second.gif") from the resources.
  GifAnimator* NewAboutPicture(const QString& fileName, QWidget* parent);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetRunControlsEnabled(bool enabled);
  void WriteGuarded(SpinEdit* box, int value, bool& armed);
  void PlaceMaxPreview(int minPreviewHeight);
  void BuildTitleStrip();
  void BuildFontPage();
  void BuildFontSizeGroup();
  void BuildInspectorPage();
  void BuildAboutPage();
  void ConnectHandlers();

  DialogService& dialogs_;
  Anchors* fontPageAnchors_ = nullptr;
  Anchors* inspectorAnchors_ = nullptr;
  Anchors* aboutAnchors_ = nullptr;
  Anchors* titleAnchors_ = nullptr;
};
