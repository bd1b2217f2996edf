// Helpers of the ready-font tests: a scratch directory, fonts made by tarvik-cli, BDF
// glyphs read back, PNG pictures read, and a private fontconfig configuration.
#pragma once
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include <png.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bdf/BdfFont.h"

namespace outputtest {

namespace fs = std::filesystem;
using testsupport::Lines;
using testsupport::ReadFile;

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A fresh directory, removed afterwards.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testsupport::MakeTempDir("tarvik-output-test"); }
  void TearDown() override { fs::remove_all(dir); }

  // Runs tarvik-cli with the arguments; returns its status and what it said.
  testsupport::CommandResult Cli(const std::vector<std::string>& args, const std::string& env = {}) {
    std::string command = env + " " + Quote(TARVIK_CLI_PATH) + " -q";
    for (const std::string& a : args) command += " " + Quote(a);
    testsupport::CommandResult r = testsupport::RunCommand(command + " </dev/null");
    r.status = WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1;
    return r;
  }

  fs::path dir;
};

// Sets environment variables for the test's life and puts the old values back.
class EnvironmentGuard {
 public:
  void Set(const std::string& name, const std::string& value) {
    const char* old = getenv(name.c_str());
    if (saved_.count(name) == 0) saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    setenv(name.c_str(), value.c_str(), 1);
  }
  ~EnvironmentGuard() {
    for (const auto& [name, value] : saved_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// A fontconfig configuration of its own: the user's font and conf.d directories under
// XDG_DATA_HOME and XDG_CONFIG_HOME, the cache under XDG_CACHE_HOME, any extra font
// directories, and a rule that rejects every bitmap font (as Debian's 70-no-bitmaps does)
// so that only an accepting rule lets ours through.
inline void WriteFontconfigFile(const fs::path& file, const std::vector<fs::path>& fontDirs = {}) {
  std::string text =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
      "  <dir prefix=\"xdg\">fonts</dir>\n  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n";
  for (const fs::path& d : fontDirs) text += "  <dir>" + d.string() + "</dir>\n";
  text +=
      "  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/conf.d</include>\n"
      "  <selectfont><rejectfont><pattern><patelt name=\"scalable\"><bool>false</bool></patelt>"
      "</pattern></rejectfont></selectfont>\n</fontconfig>\n";
  std::ofstream(file) << text;
}

// One glyph of a BDF font.
using BdfGlyph = tarvik::BdfGlyph;

// The glyphs of a BDF font by code, read by the program's BDF reader.
inline std::map<uint32_t, BdfGlyph> ReadBdfGlyphs(const fs::path& font) {
  std::map<uint32_t, BdfGlyph> glyphs;
  for (BdfGlyph& glyph : tarvik::ReadBdfFont(font.string()).Glyphs)
    glyphs[static_cast<uint32_t>(glyph.Code)] = std::move(glyph);
  return glyphs;
}

// The header's values of a BDF font, read by the program's BDF reader.
inline tarvik::BdfFont BdfHeader(const fs::path& font) { return tarvik::ReadBdfFont(font.string(), false); }

// Every character above U+FFFF that a face maps, from its character map.
inline std::u32string CharactersAboveBmp(const std::string& file) {
  std::u32string chars;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return chars;
  if (FT_New_Face(library, file.c_str(), 0, &face) == 0) {
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
      if (c > 0xFFFF) chars += static_cast<char32_t>(c);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return chars;
}

// A picture as rows of ink (true) and paper, cut to the box around its ink.
using Picture = std::vector<std::vector<bool>>;

inline Picture CropToInk(const Picture& p) {
  size_t top = p.size(), bottom = 0, left = SIZE_MAX, right = 0;
  for (size_t y = 0; y < p.size(); ++y)
    for (size_t x = 0; x < p[y].size(); ++x)
      if (p[y][x]) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  Picture cut;
  for (size_t y = top; y <= bottom && top < p.size(); ++y)
    cut.emplace_back(p[y].begin() + static_cast<long>(left), p[y].begin() + static_cast<long>(right) + 1);
  return cut;
}

// The text as the BDF glyphs say it is drawn: each glyph at the pen, the pen moved on by
// its advance, all on one baseline.
inline Picture DrawWithBdf(const std::map<uint32_t, BdfGlyph>& glyphs, const std::u32string& text) {
  int ascent = 0, descent = 0, width = 0;
  for (char32_t c : text) {
    const BdfGlyph& g = glyphs.at(static_cast<uint32_t>(c));
    ascent = std::max(ascent, g.Height + g.YOff);
    descent = std::max(descent, -g.YOff);
    width += g.Advance + std::max(0, g.Width + g.XOff - g.Advance);
  }
  Picture p(static_cast<size_t>(ascent + descent), std::vector<bool>(static_cast<size_t>(width + 64), false));
  int pen = 32;
  for (char32_t c : text) {
    const BdfGlyph& g = glyphs.at(static_cast<uint32_t>(c));
    for (int y = 0; y < g.Height; ++y)
      for (int x = 0; x < g.Width; ++x)
        if (g.Ink(x, y))
          p[static_cast<size_t>(ascent - g.YOff - g.Height + y)][static_cast<size_t>(pen + g.XOff + x)] =
              true;
    pen += g.Advance;
  }
  return p;
}

// A PNG picture with every dark pixel as ink; empty when the file cannot be read.
inline Picture ReadPngInk(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  Picture p(image.height, std::vector<bool>(image.width));
  for (size_t y = 0; y < image.height; ++y)
    for (size_t x = 0; x < image.width; ++x) p[y][x] = pixels[y * image.width + x] < 128;
  return p;
}

// The ink of one glyph, cut to its box, and where that box sits: left of the pen's origin
// by `left`, with its top `top` rows above the baseline.
struct GlyphInk {
  Picture ink;
  int left = 0, top = 0;
};

inline GlyphInk InkOf(const BdfGlyph& g) {
  Picture p(static_cast<size_t>(g.Height), std::vector<bool>(static_cast<size_t>(g.Width)));
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x) p[static_cast<size_t>(y)][static_cast<size_t>(x)] = g.Ink(x, y);
  GlyphInk out;
  int firstRow = -1, firstColumn = g.Width;
  for (int y = 0; y < g.Height; ++y)
    for (int x = 0; x < g.Width; ++x)
      if (p[static_cast<size_t>(y)][static_cast<size_t>(x)]) {
        if (firstRow < 0) firstRow = y;
        firstColumn = std::min(firstColumn, x);
      }
  out.ink = CropToInk(p);
  out.left = g.XOff + std::max(firstColumn, 0);
  out.top = g.Height + g.YOff - std::max(firstRow, 0);
  return out;
}

// True when the picture has ink wherever `ink` has, in the window at (x, y).
inline bool InkAt(const Picture& picture, const Picture& ink, int x, int y) {
  if (ink.empty() || y < 0 || x < 0 || y + static_cast<int>(ink.size()) > static_cast<int>(picture.size()))
    return false;
  for (size_t r = 0; r < ink.size(); ++r) {
    const auto& row = picture[static_cast<size_t>(y) + r];
    if (x + static_cast<int>(ink[r].size()) > static_cast<int>(row.size())) return false;
    for (size_t c = 0; c < ink[r].size(); ++c)
      if (ink[r][c] && !row[static_cast<size_t>(x) + c]) return false;
  }
  return true;
}

// Finds the glyphs of `text`, each exactly as its BDF bitmap, one after the other on one
// baseline in a picture that holds no other ink. Returns the pen advances the picture
// shows, or why it does not hold the glyphs.
inline std::string MatchGlyphsInOrder(const Picture& picture, const std::map<uint32_t, BdfGlyph>& glyphs,
                                      const std::u32string& text, std::vector<int>& advances) {
  Picture painted(picture.size(), std::vector<bool>(picture.empty() ? 0 : picture[0].size()));
  int baseline = -1, previousPen = -1, searchFrom = 0;
  for (char32_t c : text) {
    const GlyphInk g = InkOf(glyphs.at(static_cast<uint32_t>(c)));
    if (g.ink.empty()) {  // a space: its advance shows in the next glyph's place
      searchFrom += glyphs.at(static_cast<uint32_t>(c)).Advance;
      continue;
    }
    bool found = false;
    const int width = static_cast<int>(picture.empty() ? 0 : picture[0].size());
    for (int x = std::max(0, searchFrom + g.left - 2); x < width && !found; ++x) {
      for (int y = 0; y < static_cast<int>(picture.size()) && !found; ++y) {
        if (baseline >= 0 && y != baseline - g.top) continue;
        if (!InkAt(picture, g.ink, x, y)) continue;
        found = true;
        if (baseline < 0) baseline = y + g.top;
        const int pen = x - g.left;
        if (previousPen >= 0) advances.push_back(pen - previousPen);
        previousPen = pen;
        searchFrom = pen + glyphs.at(static_cast<uint32_t>(c)).Advance;
        for (size_t r = 0; r < g.ink.size(); ++r)
          for (size_t k = 0; k < g.ink[r].size(); ++k)
            if (g.ink[r][k]) painted[static_cast<size_t>(y) + r][static_cast<size_t>(x) + k] = true;
      }
    }
    if (!found) return "U+" + std::to_string(static_cast<uint32_t>(c)) + " is not drawn as its bitmap";
  }
  if (painted != picture) return "the picture holds ink that is no glyph's";
  return {};
}

inline std::string Show(const Picture& p) {
  std::string s;
  for (const auto& row : p) {
    for (bool ink : row) s += ink ? '#' : '.';
    s += '\n';
  }
  return s;
}

}  // namespace outputtest
