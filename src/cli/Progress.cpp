#include "cli/Progress.h"

namespace tarvik::cli {
namespace {
// A terminal needs no more than about twenty updates a second.
constexpr auto kRedrawEvery = std::chrono::milliseconds(50);
constexpr size_t kWidth = 79;
}  // namespace

void CliProgress::AddLine(const std::string& fontName) {
  names_.push_back(fontName);
  ShowFont(fontName);
}

void CliProgress::ShowFont(const std::string& fontName) {
  kind_ = fontName.find("-iso8859-") != std::string::npos ? "Latin" : "Hangul";
}

void CliProgress::SetRange(int32_t maximum) {
  glyphs_ = maximum;
  glyph_ = 0;
  Draw();
}

void CliProgress::Step() {
  ++glyph_;
  if (!line_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDraw_ >= kRedrawEvery || glyph_ == glyphs_) Draw();
}

void CliProgress::ShowCounter(int32_t file, int32_t total, const std::string& what) {
  file_ = file;
  total_ = total;
  what_ = what;
}

void CliProgress::Draw() {
  if (!line_) return;
  lastDraw_ = std::chrono::steady_clock::now();
  drawn_ = true;
  std::string text = "[" + std::to_string(file_) + "/" + std::to_string(total_) + "] " + what_ + " " + kind_ +
                     "  " + std::to_string(glyph_) + "/" + std::to_string(glyphs_) + " glyphs";
  // A line that wrapped could not be rewritten in place.
  if (text.size() > kWidth) text.resize(kWidth);
  // Carriage return and erase-to-end-of-line: the line is rewritten in place.
  *line_ << "\r\033[K" << text << std::flush;
}

void CliProgress::Finish() {
  if (line_ && drawn_) *line_ << "\r\033[K" << std::flush;
  drawn_ = false;
}

void SizeProgress::AddLine(const std::string& fontName) {
  names_.push_back(fontName);
  const std::lock_guard<std::mutex> lock(shared_.mutex);
  // The line shows this font from now on: its number, size and kind together.
  shared_.showing = this;
  shared_.line.ShowCounter(file_, total_, what_);
  shared_.line.ShowFont(fontName);
}

void SizeProgress::SetRange(int32_t maximum) {
  const std::lock_guard<std::mutex> lock(shared_.mutex);
  if (shared_.showing == this) shared_.line.SetRange(maximum);
}

void SizeProgress::Step() {
  const std::lock_guard<std::mutex> lock(shared_.mutex);
  if (shared_.showing == this) shared_.line.Step();
}

void SizeProgress::PumpEvents() {
  StopSignals::ThrowIfCaught();
  if (shared_.cancelled) throw SizeCancelled();
}

void SizeProgress::ShowCounter(int32_t /*file*/, int32_t total, const std::string& what) {
  const std::lock_guard<std::mutex> lock(shared_.mutex);
  file_ = ++shared_.filesBegun;
  total_ = total;
  what_ = what;
}

}  // namespace tarvik::cli
