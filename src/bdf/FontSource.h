// What the font writers read from the window (or from the headless front end's options)
// at the moment they need it, and where they report progress.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "raster/MetricsProbe.h"

namespace tarvik {

class FontSource {
 public:
  virtual ~FontSource() = default;
  virtual std::string FamilyName() const = 0;  // the output family name as typed
  virtual bool BoldChecked() const = 0;
  virtual bool ItalicChecked() const = 0;
  virtual int32_t SizeMin() const = 0;           // the minimum point size shown
  virtual int EncodingIndex() const = 0;         // 0: GL form, 1: GR form
  virtual bool ControlCodesChecked() const = 0;  // Latin font with codes 0x00..0x1F
  virtual int32_t LatinGlyphCount() const = 0;   // 96 or 128
  virtual bool FixedPitch() const = 0;
  virtual std::string SavePath() const = 0;  // output directory, no trailing separator
  // The characters the Unicode font is limited to, when it is (the space is always kept).
  virtual std::optional<std::u32string> UnicodeCharacters() const { return std::nullopt; }
};

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void AddLine(const std::string& line) = 0;  // one line per font file started
  virtual void SetRange(int32_t maximum) = 0;         // bar from 0 to maximum, at 0
  virtual void Step() = 0;                            // one glyph written
  virtual void PumpEvents() = 0;                      // let pending events run
};

// A sink that shows nothing.
class NullProgress : public ProgressSink {
 public:
  void AddLine(const std::string&) override {}
  void SetRange(int32_t) override {}
  void Step() override {}
  void PumpEvents() override {}
};

}  // namespace tarvik
