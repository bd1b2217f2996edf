// One generation run over the size range, shared by the window and the headless front end:
// for every size, the Latin, the Hangul and/or the Unicode font, then the batch script
// that joins them.
#pragma once
#include <cstdint>
#include <string>

#include "bdf/FontWriter.h"
#include "platform/EngineError.h"
#include "raster/Rasterizer.h"

namespace tarvik {

// A face whose text at a size is taller than the canvas it is drawn on.
class FaceTooTallError : public EngineError {
 public:
  FaceTooTallError(std::string face, int32_t size, int32_t textHeight, int32_t canvasHeight);
  const std::string& Face() const { return face_; }
  int32_t Size() const { return size_; }
  int32_t TextHeight() const { return textHeight_; }
  int32_t CanvasHeight() const { return canvasHeight_; }

 private:
  std::string face_;
  int32_t size_, textHeight_, canvasHeight_;
};

// The settings a run reads, anew for every file, and the way it moves to a size.
class RunHost {
 public:
  virtual ~RunHost() = default;
  virtual bool LatinChecked() const = 0;
  virtual bool HangulChecked() const = 0;
  virtual bool UnicodeChecked() const { return false; }
  virtual bool BoldChecked() const = 0;
  virtual bool ItalicChecked() const = 0;
  virtual int32_t SizeMin() const = 0;
  virtual int32_t SizeMax() const = 0;
  virtual int32_t HeightMin() const = 0;  // the pixel height of the size being written
  // Puts the fonts, metrics and linked height at `size` (Rasterizer::PrepareSize). The
  // first size of a run is prepared even when it is already the minimum size shown.
  virtual void GoToSize(int32_t size, bool first) = 0;
  virtual void ShowCounter(int32_t file, int32_t total) = 0;
};

// Number of files the run plans: sizes times kinds.
int32_t PlannedTotal(const RunHost& host);

// Writes every size from the minimum to the maximum (read once); within a size the
// Latin file, then the Hangul one, then the Unicode one. The script head must already be in
// writer.BatchLines. A size whose text does not fit the canvas raises FaceTooTallError.
void WriteAllSizes(RunHost& host, FontWriter& writer, Rasterizer& raster, int32_t total);

// One size of WriteAllSizes: the engine moved to `size` (the first of a run when `first`),
// then its files, counted on from `file`.
void WriteOneSize(RunHost& host, FontWriter& writer, Rasterizer& raster, int32_t size, bool first,
                  int32_t& file, int32_t total);

// Adds the script's last line and saves the script as a.bat in `savePath`; returns its
// path (starting it is the caller's: StartBatchScript, RunBatchScriptToEnd). Raises IoError.
std::string SaveScript(FontWriter& writer, const std::string& savePath);

}  // namespace tarvik
