/*
 * Gets sample glyphs by running a real generation of one Unicode font at one size and parsing the
 * text it wrote. SampleGlyphs narrows a copy of the request, runs it in a temporary directory and
 * hands the joined font halves to ReadGlyphRecords. That parser walks the text line by line and
 * unpacks bitmap rows through HexRow, and Ink and Find then query the result.
 */
#include "run/GlyphSample.h"

#include <filesystem>
#include <sstream>

#include "platform/WholeFile.h"

namespace tarvik {
namespace {

std::vector<bool> HexRow(const std::string& hex, int32_t width) {
  std::vector<bool> row(static_cast<size_t>(width > 0 ? width : 0), false);
  for (int32_t x = 0; x < width; ++x) {
    const size_t digit = static_cast<size_t>(x / 4);
    // A row with too few digits keeps its remaining pixels clear.
    if (digit >= hex.size()) break;
    const int value = std::stoi(hex.substr(digit, 1), nullptr, 16);
    // The leftmost pixel is the digit's high bit: 'A' is 1010, so x = 0 and x = 2 are set, x = 1
    // and x = 3 are not.
    row[static_cast<size_t>(x)] = (value >> (3 - x % 4)) & 1;
  }
  return row;
}

}  // namespace

bool SampleGlyph::Ink(int32_t x, int32_t y) const {
  if (y < 0 || y >= static_cast<int32_t>(Rows.size())) return false;
  const std::vector<bool>& row = Rows[static_cast<size_t>(y)];
  return x >= 0 && x < static_cast<int32_t>(row.size()) && row[static_cast<size_t>(x)];
}

const SampleGlyph* GlyphSample::Find(char32_t code) const {
  const auto it = Glyphs.find(code);
  return it == Glyphs.end() ? nullptr : &it->second;
}

GlyphSample ReadGlyphRecords(const std::string& bdf) {
  GlyphSample sample;
  std::istringstream in(bdf);
  std::string line;
  SampleGlyph glyph;
  bool inChar = false, inBitmap = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (!inChar) {
      if (key == "FONT_ASCENT") words >> sample.Ascent;
      if (key == "FONT_DESCENT") words >> sample.Descent;
      if (key == "STARTCHAR") {
        // Starts from defaults, so a record that lacks a field does not inherit the previous
        // glyph's.
        glyph = SampleGlyph();
        glyph.Record = line;
        inChar = true;
        inBitmap = false;
      }
      continue;
    }
    glyph.Record += '\n' + line;
    // Tested before the bitmap branch, which would otherwise take ENDCHAR for a row of hex digits.
    if (key == "ENDCHAR") {
      sample.Glyphs[glyph.Code] = glyph;
      inChar = false;
    } else if (inBitmap) {
      // Needs the width from BBX, so BBX has to come before BITMAP.
      glyph.Rows.push_back(HexRow(key, glyph.Width));
    } else if (key == "ENCODING") {
      long code = 0;
      words >> code;
      glyph.Code = static_cast<char32_t>(code);
    } else if (key == "SWIDTH") {
      words >> glyph.SWidth;
    } else if (key == "DWIDTH") {
      words >> glyph.DWidth;
    } else if (key == "BBX") {
      words >> glyph.Width >> glyph.Height >> glyph.XOff >> glyph.YOff;
    } else if (key == "BITMAP") {
      inBitmap = true;
    }
  }
  return sample;
}

GlyphSample SampleGlyphs(const RunRequest& request, int32_t size, const std::u32string& characters) {
  const PrivateDirectory directory(std::filesystem::temp_directory_path().string());
  RunRequest r = request;
  r.Latin = false;
  r.Hangul = false;
  r.Unicode = true;
  r.SizeMin = size;
  r.SizeMax = size;
  r.Threads = 1;
  r.SizesAtOnce = false;
  r.Font.Directory = directory.Path();
  r.Font.Family = "sample";  // file names only: the records do not hold it
  r.Font.Characters = characters;
  NullProgress quiet;
  GenerationRun run(r, quiet);
  run.WriteFonts();
  GlyphSample sample;
  // One size and one kind leave at most one font here, so the assignment overwrites no earlier
  // sample.
  for (const FontFiles& font : run.Fonts()) {
    sample = ReadGlyphRecords(ReadWholeFile(font.Header) + ReadWholeFile(font.Body));
    RemoveFileIfPresent(font.Header);
    RemoveFileIfPresent(font.Body);
  }
  return sample;
}

}  // namespace tarvik
