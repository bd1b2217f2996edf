// The font setup page ("글꼴 선택하기"): the family name, the information panels of the
// chosen font, the size and height range, the style, the kinds to make, the output
// directory and the Generate button. The page owns its controls, lays them out and handles
// them: it keeps the chosen face, its style and the range, moves the shared probe and
// rasterizer to them, and says when what a glyph is drawn with has changed. The run behind
// the Generate button is the window's.
#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "app/InspectedFont.h"
#include "bdf/FontSettings.h"
#include "core/LogicalFont.h"
#include "raster/MetricsProbe.h"
#include "run/GenerationRun.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class Anchors;
class BitmapPreview;
class DialogService;
class SpinEdit;
struct FontChoice;

namespace tarvik {
class Rasterizer;
}

// The largest point size and pixel height any size box may show.
inline constexpr int kLargestSize = 72;
inline constexpr int kLargestHeight = 96;

class FontSetupPage : public QWidget, public InspectedFont {
  Q_OBJECT

 public:
  // The page measures with `probe` and gives `raster` its canvas font; its questions and
  // messages go through `dialogs`. Point sizes and pixel heights convert at `screenDpi`.
  FontSetupPage(tarvik::MetricsProbe& probe, tarvik::Rasterizer& raster, DialogService& dialogs,
                int screenDpi, QWidget* parent);

  // The state the window starts in: the output directory in the home folder, the window's
  // own font as the face, 9 to 19 points. Only from here on do the size boxes link.
  void Start();
  // Both ends of the range measured again and shown.
  void RefreshMetrics();
  // A font file as the face, after the checks tarvik-cli makes of it; says why not in Korean
  // and changes nothing when it fails them.
  bool OpenFontFile(const QString& path);
  // What a run started now would be asked for, read from the controls.
  tarvik::RunRequest Request() const;
  // The output directory (UTF-8; never ends in '/' except the root itself).
  const std::string& OutputDirectory() const { return outputDirectory_; }
  // A run steps the size box through the range; the range the user set comes back after it.
  void KeepRange();
  void ShowKeptRange();

  // What keeps a request's face from being written, in Korean; empty when nothing does.
  // Asked before a font file becomes the face.
  std::function<QString(const tarvik::RunRequest& request)> FaceFault;

  // For the inspector.
  InspectedRange Range() const override;
  tarvik::RunRequest SampleRequest() const override { return Request(); }
  void MeasureEnd(bool min) override;

 signals:
  // The face, style, size, hinting or the Unicode font's settings changed: what a glyph is
  // drawn with. The bitmap preview has already been told.
  void DrawingChanged();

 public:
  // Both previews show `text`.
  void ShowPreviewText(const QString& text);
  // A preview drawn in the font that the probe measures for its end of the range.
  void ShowMinPreviewFont(const tarvik::LogicalFont& font);
  void ShowMaxPreviewFont(const tarvik::LogicalFont& font);
  // The maximum-size preview stands 4 pixels below the minimum-size one.
  void PlaceMaxPreview(int minPreviewHeight);

  // The information panels.
  void ShowMinPanel(const QString& faceName, int32_t size, const tarvik::FontMetrics& metrics);
  void ShowMaxPanel(int32_t size, const tarvik::FontMetrics& metrics);
  void ShowPitch(bool fixedPitch);

  // The hinting mode that the combo box shows.
  tarvik::HintingMode Hinting() const;
  // Whether the hinting box leaves the embedded bitmap strikes in use (its first three modes).
  bool EmbeddedBitmaps() const;

  // The controls that change what a run writes.
  void SetRunInputsEnabled(bool enabled);

  // The terminal (cell) font's controls stand on the page while the Unicode font is asked for.
  void ShowCellFontControls(bool shown);
  // The Latin face button's caption: the chosen family, or that the face itself draws
  // the one-column characters when `family` is empty.
  void ShowLatinFace(const QString& family);
  tarvik::AmbiguousWidth Ambiguous() const;
  tarvik::LineGlyphSource LineGlyphs() const;
  // The named set the characters box shows ("ksx1001" ...), empty for the whole character
  // map, "file" for the chosen text file, "choose" while it asks for one.
  QString CharacterSetName() const;
  // Shows `fileName` as the chosen text file, just before "파일에서...", and selects it.
  void ShowCharacterFile(const QString& fileName);
  // The fallback faces in their order.
  QStringList FallbackFaces() const;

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
  // With the height unit: the heights are the fonts' pixel sizes, one font per pixel size
  // drawn at exactly that em, instead of the point sizes they round to.
  QCheckBox* cbx_PixelSizes = nullptr;
  bool MakesPixelSizes() const;
  // The ends of the range a run writes: the pixel sizes when MakesPixelSizes(), else the
  // point sizes.
  int RunSizeMin() const;
  int RunSizeMax() const;
  QLabel* lb_HanEncoding = nullptr;
  QComboBox* cb_Encoding = nullptr;
  QGroupBox* gb_FontStyle = nullptr;
  QCheckBox* cbx_Bold = nullptr;
  QCheckBox* cbx_Italic = nullptr;
  QCheckBox* cbx_ASCII_00_1F = nullptr;
  QLabel* lb_Hinting = nullptr;
  QComboBox* cb_Hinting = nullptr;  // 글꼴 / 자동 / 없음: the face's hints, the auto-hinter, none
  QLineEdit* ed_FontTest = nullptr;
  QLabel* lb_MinFontTest = nullptr;
  QLabel* lb_MaxFontTest = nullptr;
  QPushButton* btn_SelectFont = nullptr;
  QCheckBox* cbx_FixedPitchOnly = nullptr;
  QCheckBox* cbx_Alphabet = nullptr;
  QCheckBox* cbx_Hangul = nullptr;
  QCheckBox* cbx_Unicode = nullptr;
  QPushButton* btn_SelectSavePath = nullptr;
  QPushButton* btn_GenerateBDF = nullptr;
  // The terminal font: its Latin face, its ambiguous width and its line glyphs.
  QGroupBox* gb_CellFont = nullptr;
  QLabel* lb_LatinFace = nullptr;
  QPushButton* btn_SelectLatinFace = nullptr;  // shows the chosen Latin face
  QPushButton* btn_ClearLatinFace = nullptr;
  QLabel* lb_Ambiguous = nullptr;
  QRadioButton* rb_AmbiguousNarrow = nullptr;
  QRadioButton* rb_AmbiguousWide = nullptr;
  QCheckBox* cbx_DrawLineGlyphs = nullptr;
  // What the Unicode font holds: the whole character map, a named set or a text file.
  QLabel* lb_Characters = nullptr;
  QComboBox* cb_Characters = nullptr;
  // The faces a cell font asks, in order, for the characters the face and the Latin face
  // cannot draw in their cells.
  QLabel* lb_FallbackFaces = nullptr;
  QListWidget* lw_FallbackFaces = nullptr;
  QPushButton* btn_AddFallbackFace = nullptr;
  QPushButton* btn_RemoveFallbackFace = nullptr;
  // The sample text in the 1-bit glyphs a run writes, at both ends of the range, and its zoom.
  QScrollArea* sa_Preview = nullptr;
  BitmapPreview* pv_Bitmap = nullptr;
  QLabel* lb_Zoom = nullptr;
  QComboBox* cb_Zoom = nullptr;  // 1x .. 8x
  // The output directory, in full.
  QLabel* lb_SavePath0 = nullptr;
  QLineEdit* ed_SavePath = nullptr;
  // A font file (.ttf, .otf, .ttc ...) instead of an installed family.
  QPushButton* btn_OpenFontFile = nullptr;

  // The zoom the combo box shows.
  int Zoom() const;
  // The controls in the page's reading order, the order Tab visits them in: the name, the
  // size and style column, the action column, then the rows under them from top to bottom.
  // A control added to the page belongs in this list; any focusable one left out is visited
  // after these, top to bottom.
  QList<QWidget*> ReadingOrder() const;
  void ShowSavePath(const QString& path);

 private:
  void BuildPreviewAndFolder();
  void NameControls();
  void BuildNameAndInfoPanels();
  void BuildFontSizeGroup();
  void FitSizeGroup();
  void BuildStyleAndPreviews();
  void BuildActionColumn();
  void BuildCellFontGroup();
  void SetTabOrder();
  void FitSavePath();
  void resizeEvent(QResizeEvent* event) override;
  void ConnectHandlers();

  // ---- Handlers ----
  void SelectFont();
  void StyleChanged();
  void HintingChanged();
  void SelectSavePath();
  void SelectLatinFace();
  void CharactersChosen();
  void AddFallbackFace();
  void UnitChosen();
  void SizeMinChanged();
  void SizeMaxChanged();
  void HeightMinChanged();
  void HeightMaxChanged();
  void OpenFontFileClicked();

  // The font dialog's start and answer in terms of dialogFont_.
  FontChoice DialogFontChoice() const;
  void TakeDialogFont(const FontChoice& choice);
  // The output family name offered for the dialog font: a Windows Korean name romanised,
  // any other face's Latin name from fontconfig, letters and digits only.
  void NameOutputAfterFace();
  void ProbeMinMetrics();
  void ProbeMaxMetrics();
  void ShowMinMetrics();
  void ShowMaxMetrics();
  // The engine's one move to the range's sizes; the running extents reset.
  void PrepareSize();
  // The bitmap preview's rows: the sample text at both ends of the range.
  void MakePreviewRows();
  void PreviewChanged();
  // Writes a size box with the change handlers of one unit held back.
  void WriteGuarded(SpinEdit* box, int value, bool& armed);

  tarvik::MetricsProbe& probe_;
  tarvik::Rasterizer& raster_;
  DialogService& dialogs_;
  const int screenDpi_;
  // The font dialog's font and its fixed-pitch filter; the fonts of the two previews, which
  // the probe measures for the two ends of the range.
  tarvik::LogicalFont dialogFont_;
  bool fixedPitchOnly_ = false;
  tarvik::LogicalFont minTestFont_;
  tarvik::LogicalFont maxTestFont_;
  bool fixedPitch_ = false;
  // The size and pixel-height boxes run their handlers only while armed.
  bool sizeChangeArmed_ = false;
  bool heightChangeArmed_ = false;
  // The range as the user set it, shown again when a run has stepped through it.
  int rangeShown_[4] = {0, 0, 0, 0};  // size min, size max, height min, height max
  std::string outputDirectory_;
  QString browseCaption_;  // the folder browser's title
  // The face that draws a terminal font's one-column characters; empty: the face itself.
  std::string latinFace_;
  // The characters of the text file the characters box names, read when it was chosen.
  std::u32string fileCharacters_;
  int characterChoiceShown_ = 0;  // the box's entry before it asked for a file

  QString savePath_;  // the output folder in full
  Anchors* anchors_ = nullptr;
};
