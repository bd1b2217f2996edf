// The main window: the title strip over three pages (font setup, character inspector,
// about) and the generation run behind the Generate button. Each page owns its controls and
// their handlers; the window makes the engine the pages share (the probe and the
// rasterizer), connects the pages to each other and to the run, and keeps the run's state.
// From outside it is used through its controls and its dialog interface.
#pragma once
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Dialogs.h"
#include "bdf/FontWriter.h"
#include "platform/TextFile.h"
#include "raster/MetricsProbe.h"
#include "raster/Rasterizer.h"
#include "run/GenerationRun.h"
#include "run/ReadyFonts.h"

class QFrame;
class QLabel;
class QScrollArea;
class QTabWidget;
class AboutPage;
class Anchors;
class FontSetupPage;
class InspectorPage;
class TProgressForm;
class WindowRun;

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
  // The engine the pages share: the probe results (MinMetrics, MaxMetrics, FaceName, the
  // text-metric records), the running extents, and the rasterizer with its canvas and
  // canvas font, which the font page sets up and the inspector draws with.
  tarvik::MetricsProbe Probe;
  tarvik::RunningExtents Extents;  // MaxCellRight, MinBbxXOff
  tarvik::Rasterizer Raster;

  // ---- Window events ----
  void FormCreate();
  void HomePageClicked();

  // ---- What the rasterizer reports, passed on to the inspector ----
  void CanvasCleared() override;
  void CellMeasured(int32_t cellColumns, int32_t cellHeight) override;
  void ExtentsGrew(const tarvik::RunningExtents& extents, const tarvik::ExtentsGrowth& growth) override;
  void CanvasChanged() override;

  // ---- Controls ----
  // The title strip above the pages.
  QFrame* titleStrip_ = nullptr;
  QLabel* appName_ = nullptr;
  QLabel* homePage_ = nullptr;
  // The pages, in this order; each owns its controls and handlers.
  QTabWidget* pages_ = nullptr;
  FontSetupPage* fontPage_ = nullptr;
  InspectorPage* inspectorPage_ = nullptr;
  AboutPage* aboutPage_ = nullptr;

  // Start-up.
  void BuildTitleStrip();
  void BuildPages();
  void ConnectPages();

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
