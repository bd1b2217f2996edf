#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/FileNames.h"

using namespace tarvik;

namespace {

std::string Describe(const FontFileName& n) {
  return MakeFontFileName(n) + " (file " + std::to_string(static_cast<int>(n.File)) + ", size " +
         std::to_string(n.Size) + (n.PixelSize ? " px" : "") + ", kind " +
         std::to_string(static_cast<int>(n.Kind)) + (n.Wide ? " wide" : "") + (n.Bold ? " bold" : "") +
         (n.Italic ? " italic" : "") + ")";
}

// Every name a run of `family` can write: each of one size's files over every kind, size
// unit, width and style, and the family's OTB and pixel TrueType fonts over every width and
// style.
std::vector<FontFileName> EveryName(const std::string& family) {
  std::vector<FontFileName> names;
  const FontFile sizeFiles[] = {FontFile::Bdf, FontFile::Header,  FontFile::Body,        FontFile::Whole,
                                FontFile::Pcf, FontFile::SizeOtb, FontFile::SizeTrueType};
  for (const bool bold : {false, true})
    for (const bool italic : {false, true})
      for (const bool wide : {false, true}) {
        for (const FontFile file : sizeFiles)
          for (const FontKind kind : {FontKind::Latin, FontKind::Hangul, FontKind::Unicode})
            for (const bool px : {false, true})
              for (const int32_t size : {1, 9, 10, 72, 96, 999}) {
                if (wide && kind != FontKind::Unicode) continue;  // only a cell font is wide
                const bool outline = file == FontFile::SizeOtb || file == FontFile::SizeTrueType;
                if (outline && kind != FontKind::Unicode) continue;
                names.push_back({file, family, size, px, kind, wide, bold, italic});
              }
        names.push_back({FontFile::FamilyOtb, family, 0, false, FontKind::Unicode, wide, bold, italic});
        for (const int32_t pixels : {6, 16, 96})
          names.push_back(
              {FontFile::PixelTrueType, family, pixels, false, FontKind::Unicode, wide, bold, italic});
      }
  return names;
}

}  // namespace

TEST(FileNames, EveryNameARunWritesParsesBackToWhatMadeIt) {
  // A family that ends in digits: only the family given tells them from the size.
  for (const std::string family : {"gulim", "Tvk2"}) {
    const std::vector<FontFileName> names = EveryName(family);
    for (const FontFileName& name : names) {
      const std::optional<FontFileName> parsed = ParseFontFileName(family, MakeFontFileName(name));
      ASSERT_TRUE(parsed.has_value()) << Describe(name);
      EXPECT_EQ(*parsed, name) << Describe(name) << " came back as " << Describe(*parsed);
    }
    // No two of them share a name.
    std::vector<std::string> made;
    for (const FontFileName& name : names) made.push_back(MakeFontFileName(name));
    std::sort(made.begin(), made.end());
    EXPECT_EQ(std::adjacent_find(made.begin(), made.end()), made.end());
  }
}

TEST(FileNames, NamesAreSpeltAsUsersKnowThem) {
  using F = FontFile;
  using K = FontKind;
  const std::vector<std::pair<FontFileName, std::string>> cases = {
      {{F::Bdf, "gulim", 9, false, K::Latin, false, true, false}, "gulim9eb.bdf"},
      {{F::Header, "gulim", 10, false, K::Hangul, false, false, true}, "gulim10hi_head.part"},
      {{F::Body, "gulim", 10, false, K::Hangul, false, true, true}, "gulim10hbi_body.part"},
      {{F::Whole, "f", 12, false, K::Unicode, false, false, false}, "f12u_font.part"},
      {{F::Bdf, "f", 16, true, K::Unicode, true, true, true}, "f16pxuwbi.bdf"},
      {{F::Pcf, "f", 16, true, K::Latin, false, false, false}, "f16pxe.pcf.gz"},
      {{F::SizeOtb, "f", 12, false, K::Unicode, true, false, false}, "f12uw.otb"},
      {{F::SizeTrueType, "f", 12, false, K::Unicode, false, false, true}, "f12ui.ttf"},
      {{F::FamilyOtb, "f", 0, false, K::Unicode, true, true, false}, "f-wide-bold.otb"},
      {{F::FamilyOtb, "f", 0, false, K::Unicode, false, false, false}, "f.otb"},
      {{F::PixelTrueType, "f", 16, false, K::Unicode, true, true, true}, "f-wide-16px-bolditalic.ttf"},
      {{F::PixelTrueType, "f", 13, false, K::Unicode, false, false, true}, "f-13px-italic.ttf"},
  };
  for (const auto& [name, spelt] : cases) EXPECT_EQ(MakeFontFileName(name), spelt);
}

TEST(FileNames, AStrangersFilesAreNoneOfTheFamilys) {
  for (const char* name : {
           "gulim.bdf",              // no size
           "gulim12.bdf",            // no kind
           "gulim12x.bdf",           // no such kind
           "gulim012e.bdf",          // a size is never written with a leading zero
           "gulim0e.bdf",            //
           "gulim1000e.bdf",         // nor with four digits
           "gulim12pxpxe.bdf",       //
           "gulim12hw.bdf",          // only the Unicode font has a wide form
           "gulim12ew.pcf.gz",       //
           "gulim12eib.bdf",         // bold comes before italic
           "gulim12ebb.bdf",         //
           "gulim12ue.bdf",          //
           "gulim12e.otb",           // an OpenType or TrueType font maps Unicode
           "gulim12h.ttf",           //
           "gulim12e.BDF",           // endings are exact
           "gulim12e.bdf~",          //
           "gulim12e_head.bdf",      //
           "gulim12e.bdf.part",      // a working file, not a font's
           "gulim12e.pcf",           //
           "other12e.bdf",           // another family
           "Gulim12e.bdf",           //
           "gulimX12e.bdf",          //
           "gulim",                  //
           "",                       //
           "gulim-bold-italic.otb",  // the family's fonts spell the style in one word
           "gulim-wide-wide.otb",    //
           "gulim-.otb",             //
           "gulim-wide16px.ttf",     //
           "gulim-16.ttf",           //
           "gulim-px.ttf",           //
           "gulim-016px.ttf",        //
           "gulim-16px-bold.otb",    //
           "gulim-16px.otb",         //
           "gulim.ttf",              //
           "a.bat",                  //
           "fonts.dir",              //
       })
    EXPECT_FALSE(ParseFontFileName("gulim", name).has_value()) << name;
  EXPECT_FALSE(ParseFontFileName("", "12e.bdf").has_value());
}

TEST(FileNames, OneSizesOtherFilesFollowItsBdfName) {
  EXPECT_EQ(SizeFileName("f12uwb.bdf", FontFile::Pcf), "f12uwb.pcf.gz");
  EXPECT_EQ(SizeFileName("f12uwb.bdf", FontFile::SizeOtb), "f12uwb.otb");
  EXPECT_EQ(SizeFileName("f12uwb.bdf", FontFile::SizeTrueType), "f12uwb.ttf");
  EXPECT_EQ(SizeFileName("f12e.bdf", FontFile::Header), "f12e_head.part");
  EXPECT_EQ(SizeFileName("odd", FontFile::Pcf), "odd.pcf.gz");  // a name without the ending keeps it all
}

TEST(FileNames, WorkingFilesAreKnownByTheirEndingsAlone) {
  for (const char* name :
       {"x12e_head.part", "x12e_body.part", "x12e_font.part", "x12e.bdf.part", "x12e.pcf.gz.part",
        "x.otb.part", "x-16px.ttf.part", "fonts.dir.part", "anyone_else_head.part"})
    EXPECT_TRUE(IsWorkingFileName(name)) << name;
  for (const char* name : {"x12e.bdf", "x12e.pcf.gz", "x.otb", "a.bat", "fonts.dir", "_head.part",
                           ".otb.part", "notes.part", "x12e_head.part.bak", "x12e_head.par"})
    EXPECT_FALSE(IsWorkingFileName(name)) << name;
}
