// The font setup page ("글꼴 선택하기"): the family name, the information panels of the
// chosen font, the size and height range, the style, the kinds to make, the output
// directory and the Generate button. The page owns its controls and lays them out; what
// they do is the main window's.
#pragma once
#include <QWidget>
#include <cstdint>

#include "bdf/FontSettings.h"
#include "core/LogicalFont.h"
#include "raster/MetricsProbe.h"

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
class SpinEdit;

// The largest point size and pixel height any size box may show.
inline constexpr int kLargestSize = 72;
inline constexpr int kLargestHeight = 96;

class FontSetupPage : public QWidget {
 public:
  explicit FontSetupPage(QWidget* parent);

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

  QString savePath_;  // the output folder in full
  Anchors* anchors_ = nullptr;
};
