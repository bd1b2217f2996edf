// Small helpers shared by the engine and front-end tests.
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bdf/FontSource.h"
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

// The picture control a window would give the canvas.
struct CanvasHost : tarvik::RasterHost {
  int ImageWidth() const override { return 264; }
  int ImageHeight() const override { return 198; }
};

// Settings a test sets directly.
struct FixedSource : tarvik::FontSource {
  std::string family = "Mono", savePath = "/tmp";
  bool bold = false, italic = false, fixed = false, control = false;
  int32_t sizeMin = 9;
  int encoding = 0;
  std::string FamilyName() const override { return family; }
  bool BoldChecked() const override { return bold; }
  bool ItalicChecked() const override { return italic; }
  int32_t SizeMin() const override { return sizeMin; }
  int EncodingIndex() const override { return encoding; }
  bool ControlCodesChecked() const override { return control; }
  int32_t LatinGlyphCount() const override { return control ? 128 : 96; }
  bool FixedPitch() const override { return fixed; }
  std::string SavePath() const override { return savePath; }
};

}  // namespace testsupport
