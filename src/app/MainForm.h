// The main window: the title strip over three pages (font setup, character inspector,
// about), the window state that the generator works on, and the handlers of the pages'
// controls. The pages own and lay out their controls, each named as the layout calls it;
// the window connects them to its handlers and keeps its state and handlers to itself:
// from outside it is used through its controls and its dialog interface.
#pragma once
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Dialogs.h"
#include "bdf/FontWriter.h"
#include "core/LogicalFont.h"
#include "platform/TextFile.h"
#include "raster/MetricsProbe.h"
#include "raster/Rasterizer.h"
#include "run/GenerationRun.h"
#include "run/GlyphSample.h"
#include "run/ReadyFonts.h"

class QFrame;
class QLabel;
class QScrollArea;
class QTabWidget;
class AboutPage;
class Anchors;
class FontSetupPage;
class InspectorPage;
class SpinEdit;
class TProgressForm;
class WindowRun;

// The folder browser's settings: it opens at Selection.
struct TBrowseDirectoryDlg {
  QString Caption;
  QString Selection;
};

class TMainForm;

class TMainForm : public QWidget, public tarvik::RasterObserver {
 public:
  explicit TMainForm(DialogService& dialogs = DefaultDialogs());
  ~TMainForm() override;

  static DialogService& DefaultDialogs();

  // The helper program a run starts: the batch interpreter that joins the fonts. Empty (as
  // the window starts): the one beside the program. For a build tree or tests whose programs
  // lie elsewhere.
  void UseBatchInterpreter(const std::string& path);

  // What a run started now would be asked for, read from the font page's controls.
  tarvik::RunRequest RequestFromControls() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // A font file dropped on the window is opened as "글꼴 파일 열기" opens it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The run behind the Generate button works on the window's state and pages.
  friend class WindowRun;

  // ---- Window state ----
  bool SizeChangeArmed = false;
  bool HeightChangeArmed = false;
  bool RunInProgress = false;  // between the start of a run's files and its end
  int32_t LatinGlyphCount = 0;
  uint8_t LastKey = 0;
  bool IsHangulChar = false;
  std::string InspectedText;  // code page 949 bytes
  std::string SavePath;       // UTF-8; never ends in '/' except the root itself
  bool FixedPitch = false;
  int32_t ResolutionX = 0;
  int32_t ResolutionY = 0;
  std::string HexCodeText;
  // The inspected character and its record as the Unicode font writes it.
  char32_t InspectedCode = 0;
  QString InspectedKey;  // the text and caret it was found at
  tarvik::GlyphSample InspectedSample;
  // The range as the user set it, shown again when a run has stepped through it.
  int RangeShown[4] = {0, 0, 0, 0};  // size min, size max, height min, height max

  // The probe results (MinMetrics, MaxMetrics, FaceName, the text-metric records) and
  // the running extents, and the rasterizer with its canvas and canvas font.
  tarvik::MetricsProbe Probe;
  tarvik::RunningExtents Extents;  // MaxCellRight, MinBbxXOff
  tarvik::Rasterizer Raster;
  tarvik::Glyph LastGlyph;      // the inspector's last glyph
  std::string InspectedRecord;  // and its BDF record

  // FontDialog1's font and its fixed-pitch filter; the fonts of the two previews.
  tarvik::LogicalFont DialogFont;
  bool FontDialogFixedPitchOnly = false;
  // The face that draws a terminal font's one-column characters; empty: the face itself.
  std::string LatinFaceName;
  // The characters of the text file the characters box names, read when it was chosen.
  std::u32string FileCharacters;
  int CharacterChoiceShown = 0;  // the box's entry before it asked for a file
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
  void cb_HintingChange();
  void ed_FontTestChange();
  void btn_SelectSavePathClick();
  void cbx_HangulClick();
  void cbx_UnicodeClick();
  void btn_SelectLatinFaceClick();
  void btn_ClearLatinFaceClick();
  void cb_CharactersChange();
  void btn_AddFallbackFaceClick();
  void btn_RemoveFallbackFaceClick();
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
  void TabSheet3Show();
  void ed_CharTestChange();
  void ed_CharTestKeyPress(uint8_t& key);
  void rb_FontMinClick();
  void rb_FontMaxClick();
  void Label1Click();
  void RxGIFAnimator1Click();
  void RxGIFAnimator2Click();
  void RxGIFAnimator2FrameChanged();
  void btn_OpenFontFileClick();
  void cb_ZoomChange();
  void cb_GlyphZoomChange();

  // A font file as the face (the path in DialogFont.Name), after the checks tarvik-cli makes
  // of it; says why not in Korean and changes nothing when it fails them.
  bool OpenFontFile(const QString& path);
  // The output family name offered for the dialog font: a Windows Korean name romanised,
  // any other face's Latin name from fontconfig, letters and digits only.
  void NameOutputAfterFace();
  // The bitmap preview's rows: the sample text at both ends of the range.
  void MakePreviewRows();
  void PreviewChanged();
  // The face, style, hinting and Unicode font settings a run would write with now.
  tarvik::RunRequest SampleRequest() const;

  // ---- What the inspector's rasterizer and a run's report ----
  void CanvasCleared() override;
  void CellMeasured(int32_t cellColumns, int32_t cellHeight) override;
  void ExtentsGrew(const tarvik::RunningExtents& extents, const tarvik::ExtentsGrowth& growth) override;
  void CanvasChanged() override;

  // ---- Controls ----
  // The title strip above the pages.
  QFrame* pn_AppInfo = nullptr;
  QLabel* lb_AppName = nullptr;
  QLabel* Label1 = nullptr;
  // The pages, in this order; each owns its controls.
  QTabWidget* PageControl1 = nullptr;
  FontSetupPage* TabSheet1 = nullptr;
  InspectorPage* TabSheet3 = nullptr;
  AboutPage* TabSheet4 = nullptr;

  // ---- Font choice and inspector ----
  // The font dialog's start and answer in terms of DialogFont.
  FontChoice DialogFontChoice() const;
  void TakeDialogFont(const FontChoice& choice);
  // The dialog font's style copied to the previews and the canvas font, both ends probed.
  void StyleChanged();
  void ShowGlyphInfo(bool drawn);

  // Start-up.
  void BuildTitleStrip();
  void BuildPages();
  void ConnectHandlers();
  void MakeCanvas();
  void StartInHomeFolder();
  void ShowSavePath();
  void NameOutputAfterDialogFont();
  void SetStartRange();

  // Linked size and height boxes.
  void WriteGuarded(SpinEdit* box, int value, bool& armed);

  // The range as the user set it, kept while a run steps through it and shown again after.
  void KeepRangeShown();
  void ShowKeptRange();

  // Fits the window to a screen smaller than its layout, before it is first shown.
  void FitToScreen();

  DialogService& dialogs_;
  // The Generate button's run and the steps after it.
  std::unique_ptr<WindowRun> run_;
  Anchors* titleAnchors_ = nullptr;
  // The title strip and the pages stand in `content_`, which scrolls in `scroll_` when the
  // window is smaller than their layout.
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
};
