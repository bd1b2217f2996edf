#include "bdf/CellFont.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "bdf/GlyphEncoder.h"
#include "bdf/UnicodeRepertoire.h"
#include "platform/TerminalWidth.h"
#include "platform/TextEngine.h"

namespace tarvik {
namespace {

constexpr char32_t kSpace = U' ';

// Characters whose advance is a face's full-width advance, the first one the face has.
constexpr char32_t kFullWidthSamples[] = {0xAC00 /* 가 */, 0x3000 /* ideographic space */, 0x4E00 /* 一 */,
                                          0xFF21 /* Ａ */};

LogicalFont Upright(LogicalFont font) {
  font.Bold = font.Italic = font.Underline = font.StrikeOut = false;
  return font;
}

int32_t FullWidthAdvance(RealizedFont& font) {
  for (const char32_t c : kFullWidthSamples)
    if (font.HasCharacter(c)) return font.CodeGlyph(c).Advance;
  return 0;
}

// The ink columns of a glyph's middle row: the thickness of a vertical stem.
int32_t MiddleRowInk(const GlyphImage& g) {
  if (g.Rows == 0) return 0;
  int32_t ink = 0;
  for (int c = 0; c < g.Width; ++c) ink += g.InkAt(g.Rows / 2, c) ? 1 : 0;
  return ink;
}

// A light line: as thick as the face's own "│", else as the stem of its "l".
int32_t LightLineOf(RealizedFont& latin) {
  int32_t line = 0;
  if (latin.HasCharacter(0x2502)) line = MiddleRowInk(latin.CodeGlyph(0x2502));
  if (line == 0 && latin.HasCharacter(U'l')) line = MiddleRowInk(latin.CodeGlyph(U'l'));
  return std::max(1, line);
}

struct InkBox {
  int32_t left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool Empty() const { return right < left; }
};

InkBox InkOf(const GlyphImage& g) {
  InkBox box{g.Width, g.Rows, -1, -1};
  for (int r = 0; r < g.Rows; ++r)
    for (int c = 0; c < g.Width; ++c)
      if (g.InkAt(r, c)) {
        box.left = std::min(box.left, c), box.right = std::max(box.right, c);
        box.top = std::min(box.top, r), box.bottom = std::max(box.bottom, r);
      }
  if (box.right < 0) return InkBox{};
  return box;
}

// Where ink of `length` pixels starting at `at` goes in `room` pixels: where it is when it
// fits, else moved in by as little as it takes; ink longer than the room stays where it is
// and is cut at both edges.
int32_t FitInside(int32_t at, int32_t length, int32_t room) {
  if (length > room) return at;
  return std::clamp(at, 0, room - length);
}

// The face's glyph in its cells: its advance centred in the columns (an odd pixel to the
// right), its baseline on the cell's; ink that would leave the cells is moved in, and cut
// at the cells' edges only where it is larger than the cells (synthetic bold's extra column
// on a glyph that filled its cell, an overhang on both sides).
void PlaceGlyph(const GlyphImage& g, int32_t span, const CellGeometry& cell, std::vector<uint8_t>& pixels) {
  const InkBox ink = InkOf(g);
  if (ink.Empty()) return;
  const int32_t pen = (span - g.Advance) / 2;
  const int32_t inkWidth = ink.right - ink.left + 1, inkHeight = ink.bottom - ink.top + 1;
  const int32_t left = FitInside(pen + g.Left + ink.left, inkWidth, span);
  const int32_t top = FitInside(cell.Ascent - g.Top + ink.top, inkHeight, cell.Height);
  for (int32_t r = std::max(0, -top); r < inkHeight && top + r < cell.Height; ++r)
    for (int32_t c = std::max(0, -left); c < inkWidth && left + c < span; ++c)
      if (g.InkAt(ink.top + r, ink.left + c))
        pixels[static_cast<size_t>(top + r) * static_cast<size_t>(span) + static_cast<size_t>(left + c)] = 1;
}

void PlaceLineGlyph(const CellBitmap& drawn, int32_t span, int32_t height, std::vector<uint8_t>& pixels) {
  for (int32_t r = 0; r < std::min(height, drawn.Height); ++r)
    for (int32_t c = 0; c < std::min(span, drawn.Width); ++c)
      if (drawn.At(r, c))
        pixels[static_cast<size_t>(r) * static_cast<size_t>(span) + static_cast<size_t>(c)] = 1;
}

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

CellPlan PlanCell(const LogicalFont& main, const LogicalFont& latin, const FontSettings& settings) {
  CellPlan plan;
  plan.latin = latin;
  plan.main = main;
  plan.ambiguous = settings.Ambiguous;
  plan.lineGlyphs = settings.LineGlyphs;
  const std::shared_ptr<RealizedFont> latinFace = Realize(Upright(latin));
  const char32_t sample = latinFace->HasCharacter(kCellWidthSample) ? kCellWidthSample : kSpace;
  const int32_t width = std::max(1, latinFace->CodeGlyph(sample).Advance);
  // The main face shrinks, once for the whole font, until its full-width glyphs fit two columns.
  std::shared_ptr<RealizedFont> mainFace = Realize(Upright(plan.main));
  for (int32_t ppem = PixelHeight(plan.main); ppem > 1 && FullWidthAdvance(*mainFace) > 2 * width;) {
    SetPixelHeight(plan.main, --ppem);
    mainFace = Realize(Upright(plan.main));
  }
  const FontMetrics& l = latinFace->Metrics();
  const FontMetrics& m = mainFace->Metrics();
  plan.cell.Width = width;
  plan.cell.Ascent = std::max({1, l.Ascent, m.Ascent});
  plan.cell.Height = plan.cell.Ascent + std::max({0, l.Descent, m.Descent});
  plan.cell.LightLine = LightLineOf(*Realize(latin));
  return plan;
}

int32_t CellColumns(char32_t code, AmbiguousWidth ambiguous) {
  const int width = TerminalWidth(code);
  if (width == 1 && ambiguous == AmbiguousWidth::Wide && IsEastAsianAmbiguous(code)) return 2;
  return width;
}

std::vector<CellChar> CellRepertoire(const CellPlan& plan, const std::optional<std::u32string>& only,
                                     CellCounts* counts) {
  std::vector<char32_t> codes;
  if (only) {
    codes.assign(only->begin(), only->end());
  } else {
    for (const UnicodeChar& c : UnicodeRepertoire([](char32_t) { return true; })) codes.push_back(c.code);
    for (char32_t c = 0x2500; c <= 0x259F; ++c) codes.push_back(c);
    for (char32_t c = 0x2800; c <= 0x28FF; ++c) codes.push_back(c);
  }
  codes.push_back(kSpace);
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

  CellCounts tally;
  // Decided on the upright regular faces, so that every style of a size holds the same characters.
  const std::shared_ptr<RealizedFont> latin = Realize(Upright(plan.latin));
  const std::shared_ptr<RealizedFont> main = Realize(Upright(plan.main));
  // A one-column design: its advance nearer one column than two.
  const auto narrow = [&](RealizedFont& face, char32_t c) {
    return 2 * face.CodeGlyph(c).Advance < 3 * plan.cell.Width;
  };
  std::vector<CellChar> chars;
  chars.reserve(codes.size());
  for (const char32_t code : codes) {
    const int32_t columns = CellColumns(code, plan.ambiguous);
    if (columns <= 0) continue;
    CellChar c{code, columns, CellSource::Latin};
    const bool inLatin = latin->HasCharacter(code), inMain = main->HasCharacter(code);
    if (IsLineGlyph(code) && plan.lineGlyphs == LineGlyphSource::Drawn) {
      c.source = CellSource::Line;
    } else if (columns == 2) {
      if (!inMain && !inLatin) continue;
      c.source = inMain ? CellSource::Main : CellSource::Latin;
    } else if (inLatin && narrow(*latin, code)) {
      c.source = CellSource::Latin;
    } else if (inMain && narrow(*main, code)) {
      c.source = CellSource::Main;
    } else if (code != kSpace) {
      // Only a full-width design: a terminal with a fallback font takes it from there.
      if (inLatin || inMain) ++tally.wideDesignLeftOut;
      continue;
    }
    ++(c.source == CellSource::Latin ? tally.latin : c.source == CellSource::Main ? tally.main : tally.line);
    chars.push_back(c);
  }
  if (counts) *counts = tally;
  return chars;
}

CellGlyph MakeCellGlyph(const CellPlan& plan, const CellChar& c) {
  const int32_t span = c.columns * plan.cell.Width, height = plan.cell.Height;
  std::vector<uint8_t> pixels(static_cast<size_t>(span) * static_cast<size_t>(height), 0);
  if (c.source == CellSource::Line) {
    PlaceLineGlyph(DrawLineGlyph(c.code, plan.cell, c.columns), span, height, pixels);
  } else {
    const std::shared_ptr<RealizedFont> face =
        Realize(c.source == CellSource::Latin ? plan.latin : plan.main);
    PlaceGlyph(face->CodeGlyph(c.code), span, plan.cell, pixels);
  }
  const auto at = [&](int32_t r, int32_t col) {
    return pixels[static_cast<size_t>(r) * static_cast<size_t>(span) + static_cast<size_t>(col)] != 0;
  };
  InkBox box{span, height, -1, -1};
  for (int32_t r = 0; r < height; ++r)
    for (int32_t col = 0; col < span; ++col)
      if (at(r, col)) {
        box.left = std::min(box.left, col), box.right = std::max(box.right, col);
        box.top = std::min(box.top, r), box.bottom = std::max(box.bottom, r);
      }
  // A glyph without ink is one blank pixel on the baseline: every BDF reader takes that.
  const bool blank = box.right < 0;
  if (blank) box = InkBox{0, plan.cell.Ascent - 1, 0, plan.cell.Ascent - 1};

  Glyph glyph;
  glyph.DWidth = span;
  glyph.SWidth = (span * 1000 + height / 2) / height;
  glyph.BbxWidth = box.right - box.left + 1;
  glyph.BbxHeight = box.bottom - box.top + 1;
  glyph.BbxXOff = box.left;
  glyph.BbxYOff = plan.cell.Ascent - 1 - box.bottom;
  CellGlyph made{span,          glyph.BbxWidth, glyph.BbxHeight,
                 glyph.BbxXOff, glyph.BbxYOff,  HangulRecordHead(glyph, static_cast<int32_t>(c.code))};
  const int32_t bytes = (glyph.BbxWidth + 7) / 8;
  made.record.reserve(made.record.size() + static_cast<size_t>((bytes * 2 + 1) * glyph.BbxHeight) + 8);
  for (int32_t r = box.top; r <= box.bottom; ++r) {
    for (int32_t b = 0; b < bytes; ++b) {
      uint8_t byte = 0;
      for (int32_t k = 0; k < 8; ++k) {
        const int32_t col = box.left + b * 8 + k;
        if (!blank && col <= box.right && at(r, col)) byte |= BitMask[k];
      }
      made.record += kHex[byte >> 4];
      made.record += kHex[byte & 0x0F];
    }
    made.record += '\n';
  }
  made.record += "ENDCHAR";
  return made;
}

void MakeCellGlyphs(const CellPlan& plan, const std::vector<CellChar>& items, int threads,
                    const std::function<void(CellGlyph&)>& take) {
  // A font of a few glyphs is over before workers would have opened their faces.
  constexpr size_t kWorthWorkers = 512, kChunk = 64;
  if (threads <= 1 || items.size() < kWorthWorkers) {
    for (const CellChar& c : items) {
      CellGlyph made = MakeCellGlyph(plan, c);
      take(made);
    }
    return;
  }
  struct Chunk {
    std::vector<CellGlyph> glyphs;
    std::exception_ptr error;
    bool ready = false;
  };
  const size_t count = (items.size() + kChunk - 1) / kChunk;
  const size_t ahead = 4 * static_cast<size_t>(threads);  // chunks made ahead of the taker at most
  std::vector<Chunk> chunks(count);
  std::mutex mutex;
  std::condition_variable changed;
  size_t next = 0, taken = 0;
  bool cancel = false;
  const auto work = [&] {
    for (;;) {
      size_t c = 0;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return cancel || next >= count || next < taken + ahead; });
        if (cancel || next >= count) return;
        c = next++;
      }
      Chunk chunk;
      try {
        for (size_t i = c * kChunk; i < std::min(items.size(), (c + 1) * kChunk); ++i)
          chunk.glyphs.push_back(MakeCellGlyph(plan, items[i]));
      } catch (...) {
        chunk.error = std::current_exception();
      }
      chunk.ready = true;
      {
        std::lock_guard<std::mutex> lock(mutex);
        chunks[c] = std::move(chunk);
      }
      changed.notify_all();
    }
  };
  std::vector<std::thread> workers;
  const auto stopWorkers = [&] {
    {
      std::lock_guard<std::mutex> lock(mutex);
      cancel = true;
    }
    changed.notify_all();
    for (std::thread& worker : workers) worker.join();
  };
  try {
    for (int t = 0; t < threads; ++t) workers.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: the glyphs are made by those that started.
    if (workers.empty()) throw;
  }
  try {
    for (size_t c = 0; c < count; ++c) {
      Chunk chunk;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return chunks[c].ready; });
        chunk = std::move(chunks[c]);
        taken = c + 1;
      }
      changed.notify_all();
      for (CellGlyph& made : chunk.glyphs) take(made);
      if (chunk.error) std::rethrow_exception(chunk.error);
    }
  } catch (...) {
    stopWorkers();
    throw;
  }
  stopWorkers();
}

}  // namespace tarvik
