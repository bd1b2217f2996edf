// What the headless front end shows while it works: one progress line on a terminal,
// rewritten in place.
#pragma once
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "bdf/FontSettings.h"

namespace tarvik::cli {

class CliProgress : public ProgressSink {
 public:
  // `line` is where the progress line goes, or null for none; `family` names the fonts.
  CliProgress(std::ostream* line, std::string family) : line_(line), family_(std::move(family)) {}

  void FileBegun(int32_t file, int32_t total, int32_t size, FontKind kind) override;
  void FontBegun(const std::string& name, int32_t glyphs) override;
  void GlyphWritten() override;

  void SetFamily(std::string family) { family_ = std::move(family); }
  // The unit the sizes are shown in: "pt" (at start) or "px".
  void SetSizeUnit(std::string unit) { unit_ = std::move(unit); }
  // Clears the progress line, so that the next message starts on a clean line.
  void Finish();

 private:
  void Draw();

  std::ostream* line_;
  std::string family_;
  std::string what_;
  std::string unit_ = "pt";
  int32_t file_ = 0, total_ = 0, glyph_ = 0, glyphs_ = 0;
  std::chrono::steady_clock::time_point lastDraw_{};
  bool drawn_ = false;
};

}  // namespace tarvik::cli
