// Small helpers shared by the engine and front-end tests.
#pragma once
#include <iconv.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bdf/FontSettings.h"
#include "raster/Rasterizer.h"
#include "run/GenerationRun.h"

namespace testsupport {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A new private directory under /tmp whose name starts with `prefix`; raises when none can be made.
inline std::filesystem::path MakeTempDir(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory like " + pattern);
  return pattern;
}

// The names in a directory, sorted; none when it does not exist.
inline std::vector<std::string> Listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  if (std::filesystem::is_directory(dir))
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct CommandResult {
  int status = -1;
  std::string output;  // standard output and error together
};

inline CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  r.status = pclose(p);
  return r;
}

// A font at a pixel height. The default character set asks for the named family itself; the
// Hangul set would trade a family without Hangul for one that has it.
// What bdftopcf said of a font but the one line it prints for each character above U+FFFF,
// which no PCF can hold: a Unicode font holds every character of its face, all planes.
inline std::string BdftopcfComplaints(const std::string& said) {
  std::string rest;
  for (const std::string& line : Lines(said))
    if (line.find("has encoding too large") == std::string::npos) rest += line + "\n";
  return rest;
}

inline tarvik::LogicalFont FontAtPixels(const std::string& face, int pixels, bool italic = false) {
  tarvik::LogicalFont font;
  font.Name = face;
  tarvik::SetPixelHeight(font, pixels);
  font.Italic = italic;
  font.CharSet = tarvik::kDefaultCharset;
  return font;
}

// The engine as a front end holds it: probe, running extents and rasterizer.
struct Engine {
  explicit Engine(const tarvik::CanvasSettings& canvas = {}, tarvik::RasterObserver* observer = nullptr)
      : raster(probe, extents, canvas, observer) {}
  tarvik::MetricsProbe probe;
  tarvik::RunningExtents extents;
  tarvik::Rasterizer raster;

  // The state a run puts the engine in for one size: `face` at `pixels` at both ends of the
  // range, and the edge finders of its slant.
  void PrepareSize(const std::string& face, int pixels, bool italic = false) {
    const tarvik::LogicalFont font = FontAtPixels(face, pixels, italic);
    raster.PrepareSize(font, font, font);
    raster.SelectEdgeFinders(italic);
  }
};

// Settings a test sets directly: family "Mono", written into /tmp.
inline tarvik::FontSettings TestSettings() {
  tarvik::FontSettings settings;
  settings.Family = "Mono";
  settings.Directory = "/tmp";
  return settings;
}

// A font collection of whole TrueType files: each file's bytes laid down in turn, its table
// offsets moved by where it lies.
inline void WriteCollection(const std::filesystem::path& out,
                            const std::vector<std::filesystem::path>& fonts) {
  std::vector<std::string> files;
  for (const std::filesystem::path& f : fonts) files.push_back(ReadFile(f));
  const auto put32 = [](std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
  };
  const auto get = [](const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
  };
  std::string ttc("ttcf\0\1\0\0", 8);
  ttc.resize(12 + 4 * files.size());
  put32(ttc, 8, static_cast<uint32_t>(files.size()));
  for (size_t i = 0; i < files.size(); ++i) {
    while (ttc.size() % 4 != 0) ttc += '\0';
    const auto base = static_cast<uint32_t>(ttc.size());
    put32(ttc, 12 + 4 * i, base);
    std::string font = files[i];
    const uint32_t tables = get(font, 4, 2);
    for (uint32_t t = 0; t < tables; ++t) put32(font, 12 + 16 * t + 8, get(font, 12 + 16 * t + 8, 4) + base);
    ttc += font;
  }
  std::ofstream(out, std::ios::binary) << ttc;
}

// Every GR code pair of KS X 1001 that glibc's iconv decodes on its own (EUC-KR), by its code
// (lead << 8 | trail): the reference the code page's own table is checked against.
inline std::map<int, char32_t> KsX1001ByIconv() {
  std::map<int, char32_t> chars;
  iconv_t cd = iconv_open("UTF-32LE", "EUC-KR");
  if (cd == reinterpret_cast<iconv_t>(-1)) return chars;
  for (int lead = 0xA1; lead <= 0xFE; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      unsigned char out[8] = {};
      char* inp = in;
      char* outp = reinterpret_cast<char*>(out);
      size_t inLeft = 2, outLeft = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && outLeft == 4)
        chars[lead << 8 | trail] = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    }
  iconv_close(cd);
  return chars;
}

// A run of NanumGothic into `dir` as the family "Nanum", at `sizeMin`-`sizeMax` points, of the
// kinds a RunRequest makes by default.
inline tarvik::RunRequest NanumRequest(const std::filesystem::path& dir, int32_t sizeMin, int32_t sizeMax) {
  tarvik::RunRequest r;
  r.Face.Name = "NanumGothic";
  r.Face.CharSet = tarvik::kHangeulCharset;
  r.Font.Family = "Nanum";
  r.Font.Directory = dir.string();
  r.SizeMin = sizeMin;
  r.SizeMax = sizeMax;
  return r;
}

}  // namespace testsupport
