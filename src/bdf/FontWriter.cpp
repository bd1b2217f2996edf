#include "bdf/FontWriter.h"

#include "bdf/FontName.h"
#include "bdf/GlyphEncoder.h"
#include "platform/TextFile.h"

namespace tarvik {

// The header lines that differ between the two kinds of font.
struct FontWriter::Header {
  int32_t size = 0;
  int32_t pixelHeight = 0;
  bool bold = false;
  bool italic = false;
  bool latin = true;
};

FontWriter::FontWriter(Rasterizer& raster, MetricsProbe& probe, const FontSource& source)
    : raster_(raster), probe_(probe), source_(source) {}

std::string FontWriter::FileStem(const Header& h) const {
  std::string stem = source_.FamilyName() + std::to_string(h.size) + (h.latin ? 'e' : 'h');
  if (h.bold) stem += 'b';
  if (h.italic) stem += 'i';
  return JoinPath(source_.SavePath(), stem);
}

std::string FontWriter::FontName(const Header& h) const {
  return h.latin ? LatinFontName(source_, probe_.MinMetrics, source_.FixedPitch())
                 : HangulFontName(source_, probe_.MinMetrics, source_.FixedPitch());
}

void FontWriter::WriteFont(const Header& h, int32_t glyphs, const DrawAll& drawAll) {
  raster_.SelectEdgeFinders(h.italic);
  BodyFileName = FileStem(h) + "_body.bdf";
  progress_->AddLine(FontName(h));
  TextFileWriter body(BodyFileName);
  progress_->SetRange(glyphs);
  // Each record goes to the file as soon as it is made; the window stays alive in between.
  drawAll([&] {
    body.WriteLine(GlyphRecord);
    progress_->Step();
    progress_->PumpEvents();
  });
  body.WriteLine("ENDFONT");
  body.Close();

  HeaderFileName = FileStem(h) + ".bdf";
  WriteHeader(h);
  AddBatchLines();
}

void FontWriter::WriteLatinFont(int32_t size, int32_t pixelHeight, bool bold, bool italic) {
  WriteFont(Header{size, pixelHeight, bold, italic, true}, source_.LatinGlyphCount(), [&](const Emit& emit) {
    const int32_t first = source_.ControlCodesChecked() ? 0 : 32;
    for (int32_t code = first; code <= 127; ++code) {
      raster_.RenderLatinGlyph(static_cast<uint8_t>(code));
      GlyphRecord = EncodeLatinGlyph(raster_, code);
      emit();
    }
  });
}

void FontWriter::WriteHangulFont(int32_t size, int32_t pixelHeight, bool bold, bool italic) {
  const int offset = source_.EncodingIndex() == 0 ? 0x80 : 0;
  WriteFont(Header{size, pixelHeight, bold, italic, false}, 9024, [&](const Emit& emit) {
    for (int row = 0xA1; row <= 0xFE; ++row) {
      // Rows of KS X 1001 left unassigned or for user-defined characters.
      const bool fillRow = (row >= 0xAD && row <= 0xAF) || row == 0xC9 || row == 0xFE;
      for (int cell = 0xA0; cell <= 0xFF; ++cell) {
        if (fillRow || cell == 0xA0 || cell == 0xFF)
          raster_.RenderHangulGlyph(0xA1, 0xA1);  // the ideographic space
        else
          raster_.RenderHangulGlyph(static_cast<uint8_t>(row), static_cast<uint8_t>(cell));
        GlyphRecord = EncodeHangulGlyph(raster_, (row - offset) * 256 + (cell - offset));
        emit();
      }
    }
  });
}

void FontWriter::WriteHeader(const Header& h) {
  const FontMetrics& m = probe_.MinMetrics;
  const bool fixed = source_.FixedPitch();
  TextFileWriter file(HeaderFileName);
  file.WriteLine("STARTFONT 2.1");
  file.WriteLine("FONT " + FontName(h));
  file.WriteLine("SIZE " + std::to_string(h.pixelHeight) + " 72 72");
  FontBoxWidth = h.latin ? raster_.MaxCellRight - raster_.MinBbxXOff - 39 : raster_.MaxCellRight - 39;
  file.WriteLine("FONTBOUNDINGBOX " + std::to_string(FontBoxWidth) + " " + std::to_string(h.pixelHeight) +
                 " 0 " + std::to_string(-m.Descent));
  file.WriteLine("STARTPROPERTIES 17");
  file.WriteLine("FOUNDRY \"MS Windows\"");
  file.WriteLine("FAMILY_NAME \"" + source_.FamilyName() + "\"");
  file.WriteLine(h.bold ? "WEIGHT_NAME \"bold\"" : "WEIGHT_NAME \"medium\"");
  file.WriteLine(h.italic ? "SLANT \"i\"" : "SLANT \"r\"");
  file.WriteLine("SETWIDTH_NAME \"normal\"");
  file.WriteLine("ADD_STYLE_NAME \"\"");
  file.WriteLine("PIXEL_SIZE " + std::to_string(h.pixelHeight));
  file.WriteLine("POINT_SIZE " + std::to_string(h.size * 10));
  file.WriteLine("RESOLUTION_X 72");
  file.WriteLine("RESOLUTION_Y 72");
  if (h.latin) {
    file.WriteLine(fixed ? "SPACING \"m\"" : "SPACING \"p\"");
    file.WriteLine("AVERAGE_WIDTH " + std::to_string(m.AveCharWidth * 10));
    file.WriteLine("CHARSET_REGISTRY \"iso8859\"");
    file.WriteLine("CHARSET_ENCODING \"1\"");
    file.WriteLine("DEFAULT_CHAR 32");
  } else {
    const int index = source_.EncodingIndex();
    const int offset = index == 0 ? 0x80 : 0;
    file.WriteLine("SPACING \"c\"");
    file.WriteLine("AVERAGE_WIDTH " + std::to_string(m.MaxCharWidth * 10));
    file.WriteLine("CHARSET_REGISTRY \"ksc5601.1987\"");
    file.WriteLine("CHARSET_ENCODING \"" + std::to_string(index) + "\"");
    file.WriteLine("DEFAULT_CHAR " + std::to_string((0xA1 - offset) * 257));
  }
  file.WriteLine("FONT_ASCENT " + std::to_string(m.Ascent));
  file.WriteLine("FONT_DESCENT " + std::to_string(m.Descent));
  file.WriteLine("ENDPROPERTIES");
  file.WriteLine("CHARS " + std::to_string(h.latin ? source_.LatinGlyphCount() : 9024));
  file.Close();
}

void FontWriter::AddBatchLines() {
  HeaderFileName = BareFileName(HeaderFileName);
  BodyFileName = BareFileName(BodyFileName);
  BatchLines.push_back("copy " + HeaderFileName + "+" + BodyFileName + " " + HeaderFileName);
  BatchLines.push_back("del " + BodyFileName);
}

}  // namespace tarvik
