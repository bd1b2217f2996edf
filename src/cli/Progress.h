// What the headless front end shows while it works: one progress line on a terminal,
// rewritten in place, and the record of the fonts started, for the closing list.
#pragma once
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "bdf/FontSource.h"
#include "cli/StopSignals.h"

namespace tarvik::cli {

class CliProgress : public ProgressSink {
 public:
  // `line` is where the progress line goes, or null for none.
  explicit CliProgress(std::ostream* line) : line_(line) {}

  void AddLine(const std::string& fontName) override;
  void SetRange(int32_t maximum) override;
  void Step() override;
  // A stop signal ends the run here, between two glyphs.
  void PumpEvents() override { StopSignals::ThrowIfCaught(); }

  // File `file` of `total` begins; `what` says which family and size it is.
  void ShowCounter(int32_t file, int32_t total, const std::string& what);
  // Clears the progress line, so that the next message starts on a clean line.
  void Finish();

  // The XLFD name of every font started, in order.
  const std::vector<std::string>& FontNames() const { return names_; }

 private:
  void Draw();

  std::ostream* line_;
  std::vector<std::string> names_;
  std::string what_, kind_;
  int32_t file_ = 0, total_ = 0, glyph_ = 0, glyphs_ = 0;
  std::chrono::steady_clock::time_point lastDraw_{};
  bool drawn_ = false;
};

}  // namespace tarvik::cli
