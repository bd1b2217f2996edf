// Over every outline face the project's dependencies install: the Unicode font of each, at
// two sizes, holds every character of its character map (read with FreeType) but the
// controls, surrogates and noncharacters, or names it as left out; a cell font (a
// fixed-pitch face) may leave out only what takes no terminal width or has no design that
// fits its column.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "TestSupport.h"
#include "bdf/BdfFont.h"
#include "bdf/UnicodeRepertoire.h"
#include "run/GenerationRun.h"

using namespace tarvik;
namespace fs = std::filesystem;

namespace {

// The faces of the packages tools/install-deps.sh installs, as fontconfig lists them.
std::vector<std::string> InstalledFaces() {
  const auto list = testsupport::RunCommand("fc-list --format '%{file}\\n' :scalable=true");
  std::set<std::string> files;
  for (const std::string& file : testsupport::Lines(list.output))
    for (const char* dir : {"/truetype/dejavu/", "/truetype/nanum/", "/truetype/baekmuk/",
                            "/truetype/unfonts-core/", "/opentype/PowerlineSymbols"})
      if (file.rfind("/usr/share/fonts", 0) == 0 && file.find(dir) != std::string::npos) files.insert(file);
  return {files.begin(), files.end()};
}

// The character map of the file's first face, as FreeType reads it.
std::vector<char32_t> CharacterMap(const std::string& file) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<char32_t> chars;
  if (FT_Init_FreeType(&library) != 0) return chars;
  if (FT_New_Face(library, file.c_str(), 0, &face) == 0) {
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
      chars.push_back(static_cast<char32_t>(c));
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return chars;
}

// The codes of a font's glyphs, read from its two halves by the program's BDF reader.
std::set<char32_t> Encodings(const FontFiles& font) {
  std::set<char32_t> codes;
  const std::string text = testsupport::ReadFile(font.Header) + testsupport::ReadFile(font.Body);
  for (const BdfGlyph& glyph : ParseBdfFont(text, font.Font).Glyphs) codes.insert(glyph.Code);
  return codes;
}

}  // namespace

TEST(WholeCharacterMap, EveryInstalledFaceAtTwoSizes) {
  const std::vector<std::string> faces = InstalledFaces();
  if (faces.empty()) GTEST_SKIP() << "none of the dependencies' faces is installed";
  const fs::path dir = testsupport::MakeTempDir("tarvik-cmap");
  std::cout << "[ coverage ] face | size | cmap characters | held | no fitting design | no terminal width\n";
  for (const std::string& file : faces) {
    const std::vector<char32_t> cmap = CharacterMap(file);
    std::set<char32_t> wanted;
    for (const char32_t c : cmap)
      if (!IsExcludedCharacter(c)) wanted.insert(c);
    for (const int32_t size : {9, 16}) {
      SCOPED_TRACE(file + " " + std::to_string(size) + " pt");
      fs::remove_all(dir / "out");
      fs::create_directories(dir / "out");
      RunRequest request;
      request.Face.Name = file;
      request.Font.Family = "Face";
      request.Font.Directory = (dir / "out").string();
      request.SizeMin = request.SizeMax = size;
      request.Latin = false;
      request.Unicode = true;
      request.Threads = 4;
      request.Font.FixedPitch = FaceIsFixedPitch(request);
      NullProgress progress;
      GenerationRun run(request, progress);
      run.WriteFonts();
      const std::vector<FontFiles> fonts = run.FinishedFonts();
      ASSERT_EQ(fonts.size(), 1u);
      const FontFiles& font = fonts.front();
      ASSERT_TRUE(font.UnicodeCoverage);
      const Coverage& coverage = *font.UnicodeCoverage;
      const std::set<char32_t> held = Encodings(font);
      const std::set<char32_t> noFit(coverage.NoFittingDesign.begin(), coverage.NoFittingDesign.end());
      const std::set<char32_t> noWidth(coverage.NoWidth.begin(), coverage.NoWidth.end());
      if (!request.Font.FixedPitch) {
        EXPECT_TRUE(noFit.empty() && noWidth.empty());
      }
      size_t missing = 0;
      for (const char32_t c : wanted)
        if (!held.count(c) && !noFit.count(c) && !noWidth.count(c) && ++missing <= 5)
          ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c) << " is neither held nor named";
      EXPECT_EQ(coverage.Glyphs, static_cast<int32_t>(held.size()));
      std::cout << "[ coverage ] " << fs::path(file).filename().string() << " | " << size << " | "
                << wanted.size() << " | " << held.size() << " | " << noFit.size() << " | " << noWidth.size()
                << "\n";
    }
  }
  fs::remove_all(dir);
}
