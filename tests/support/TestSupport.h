// Small helpers shared by the engine and front-end tests.
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bdf/FontSettings.h"
#include "raster/Rasterizer.h"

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

}  // namespace testsupport
