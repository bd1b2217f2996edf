// What the headless front end shows while it works: one progress line on a terminal,
// rewritten in place, and the record of the fonts started, for the closing list.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "bdf/FontSource.h"
#include "cli/StopSignals.h"

namespace tarvik::cli {

// A run's progress: the writers' sink, and the counter of files a size begins.
class RunProgress : public ProgressSink {
 public:
  // File `file` of `total` begins; `what` says which family and size it is.
  virtual void ShowCounter(int32_t file, int32_t total, const std::string& what) = 0;
};

class CliProgress : public RunProgress {
 public:
  // `line` is where the progress line goes, or null for none.
  explicit CliProgress(std::ostream* line) : line_(line) {}

  void AddLine(const std::string& fontName) override;
  void SetRange(int32_t maximum) override;
  void Step() override;
  // A stop signal ends the run here, between two glyphs.
  void PumpEvents() override { StopSignals::ThrowIfCaught(); }

  void ShowCounter(int32_t file, int32_t total, const std::string& what) override;
  // Clears the progress line, so that the next message starts on a clean line.
  void Finish();

  // The XLFD name of every font started, in order.
  const std::vector<std::string>& FontNames() const { return names_; }
  // Shows a font begun elsewhere, whose name is kept there.
  void ShowFont(const std::string& fontName);

 private:
  void Draw();

  std::ostream* line_;
  std::vector<std::string> names_;
  std::string what_, kind_;
  int32_t file_ = 0, total_ = 0, glyph_ = 0, glyphs_ = 0;
  std::chrono::steady_clock::time_point lastDraw_{};
  bool drawn_ = false;
};

// The progress of one size among sizes written at once on several threads: it keeps the
// names of its own fonts, and shows its work on the run's one progress line, which counts
// the files of every size as they begin and the glyphs of the font begun last.
class SizeProgress : public RunProgress {
 public:
  struct Shared {
    CliProgress& line;
    std::mutex mutex;
    int32_t filesBegun = 0;
    const void* showing = nullptr;       // the size whose glyphs the line counts: the last begun
    std::atomic<bool> cancelled{false};  // another size failed: stop at the next glyph
  };
  explicit SizeProgress(Shared& shared) : shared_(shared) {}

  void AddLine(const std::string& fontName) override;
  void SetRange(int32_t maximum) override;
  void Step() override;
  void PumpEvents() override;
  void ShowCounter(int32_t file, int32_t total, const std::string& what) override;

  const std::vector<std::string>& FontNames() const { return names_; }

 private:
  Shared& shared_;
  std::vector<std::string> names_;
  int32_t file_ = 0, total_ = 0;  // this size's file being written, as the line counts it
  std::string what_;
};

// Raised in a size whose work another size's failure made pointless.
class SizeCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

}  // namespace tarvik::cli
