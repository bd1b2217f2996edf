/*
 * Runs a one-size, Unicode-only generation in memory and copies the resulting font into plain
 * pixel rows that can be looked up by code. The run hands its font to a sink, which converts it
 * and adds the last glyph's record before the sample is returned.
 */
#include "run/GlyphSample.h"

#include "bdf/BdfWriter.h"

namespace tarvik {

bool SampleGlyph::Ink(int32_t x, int32_t y) const {
  // Tested before the cast to size_t, which would turn -1 into a huge index.
  if (y < 0 || y >= static_cast<int32_t>(Rows.size())) return false;
  const std::vector<bool>& row = Rows[static_cast<size_t>(y)];
  return x >= 0 && x < static_cast<int32_t>(row.size()) && row[static_cast<size_t>(x)];
}

// The pointer leads into this sample's map, so it must not outlive the sample.
const SampleGlyph* GlyphSample::Find(char32_t code) const {
  const auto it = Glyphs.find(code);
  return it == Glyphs.end() ? nullptr : &it->second;
}

GlyphSample SampleOf(const BdfFont& font) {
  GlyphSample sample;
  sample.Ascent = font.Ascent;
  sample.Descent = font.Descent;
  for (const BdfGlyph& g : font.Glyphs) {
    SampleGlyph glyph;
    glyph.Code = g.Code;
    glyph.DWidth = g.Advance;
    glyph.Width = g.Width, glyph.Height = g.Height, glyph.XOff = g.XOff, glyph.YOff = g.YOff;
    glyph.Rows.assign(static_cast<size_t>(g.Height), std::vector<bool>(static_cast<size_t>(g.Width)));
    for (int32_t y = 0; y < g.Height; ++y)
      for (int32_t x = 0; x < g.Width; ++x)
        glyph.Rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = g.Ink(x, y);
    sample.Glyphs[g.Code] = std::move(glyph);
  }
  return sample;
}

GlyphSample SampleGlyphs(const RunRequest& request, int32_t size, const std::u32string& characters) {
  RunRequest r = request;
  r.Latin = false;
  r.Hangul = false;
  r.Unicode = true;
  r.SizeMin = size;
  r.SizeMax = size;
  // One size on one thread keeps the sink from running concurrently, so it fills the sample
  // without a lock.
  r.Threads = 1;
  r.SizesAtOnce = false;
  r.WholeFonts = true;
  r.Font.Family = "sample";  // the names only: the glyphs do not hold it
  r.Font.Characters = characters;
  NullProgress quiet;
  GenerationRun run(r, quiet);
  GlyphSample sample;
  // The record of the font's last glyph (the highest code), as the BDF writer writes it.
  run.SetFontSink([&](const BdfFont& font, const FontFiles&) {
    // Replaces the whole sample, so a font handed on twice leaves nothing of the first.
    sample = SampleOf(font);
    if (font.Glyphs.empty()) return;
    const BdfGlyph& last = font.Glyphs.back();
    SampleGlyph& glyph = sample.Glyphs.at(last.Code);
    glyph.Record = GlyphRecordText(last, kShortGlyphNames);
    glyph.SWidth = last.SWidth;
  });
  run.WriteToMemory(true);
  run.WriteFonts();
  return sample;
}

}  // namespace tarvik
