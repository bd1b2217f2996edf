#include "cli/Progress.h"

namespace tarvik::cli {
namespace {
// A terminal needs no more than about twenty updates a second.
constexpr auto kRedrawEvery = std::chrono::milliseconds(50);
constexpr size_t kWidth = 79;

const char* KindName(FontKind kind) {
  switch (kind) {
    case FontKind::Latin: return "Latin";
    case FontKind::Hangul: return "Hangul";
    case FontKind::Unicode: break;
  }
  return "Unicode";
}
}  // namespace

void CliProgress::FileBegun(int32_t file, int32_t total, int32_t size, FontKind kind) {
  file_ = file;
  total_ = total;
  what_ = family_ + " " + std::to_string(size) + " " + unit_ + " " + KindName(kind);
}

void CliProgress::FontBegun(const std::string& /*name*/, int32_t glyphs) {
  glyphs_ = glyphs;
  glyph_ = 0;
  Draw();
}

void CliProgress::GlyphWritten() {
  ++glyph_;
  if (!line_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDraw_ >= kRedrawEvery || glyph_ == glyphs_) Draw();
}

void CliProgress::Draw() {
  if (!line_) return;
  lastDraw_ = std::chrono::steady_clock::now();
  drawn_ = true;
  std::string text = "[" + std::to_string(file_) + "/" + std::to_string(total_) + "] " + what_ + "  " +
                     std::to_string(glyph_) + "/" + std::to_string(glyphs_) + " glyphs";
  // A line that wrapped could not be rewritten in place.
  if (text.size() > kWidth) text.resize(kWidth);
  // Carriage return and erase-to-end-of-line: the line is rewritten in place.
  *line_ << "\r\033[K" << text << std::flush;
}

void CliProgress::Finish() {
  if (line_ && drawn_) *line_ << "\r\033[K" << std::flush;
  drawn_ = false;
}

}  // namespace tarvik::cli
