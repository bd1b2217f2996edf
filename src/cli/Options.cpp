/*
 * Turns the argument strings of tarvik-cli into a ParseResult, which carries either the filled-in
 * Options or the text of the first error. Parser walks the arguments with one shared index, finds
 * each option in a table of definitions and lets Apply check and store its value. Size ranges are
 * only kept as text on the way, because turning them into points needs the final resolution,
 * whatever order the options came in. Once the arguments are read, Finish resolves those ranges
 * and tests the options against one another. Family name checks and the help and version texts,
 * which need no parser, stand at the end.
 */
#include "cli/Options.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "bdf/CharacterSets.h"
#include "core/FamilyName.h"
#include "core/MulDiv.h"
#include "core/Version.h"

namespace tarvik::cli {
namespace {

// These limits are also written out as words in UsageText, and the 8 to 72 in the message of
// SizesFromPixels as well, so a change here must be made there too.
constexpr int32_t kSizeLow = 8, kSizeHigh = 72;
// The upper bound serves twice: it limits what --pixels accepts, and CheckTallestGlyph holds every
// resolved size to it.
constexpr int32_t kPixelLow = 11, kPixelHigh = 96;
constexpr int32_t kExactPixelLow = 6, kExactPixelHigh = 96;  // the run's pixel-size range
constexpr int32_t kDpiLow = 24, kDpiHigh = 480;
// This is only the bound on what may be typed; the run itself may settle on fewer threads when the
// memory does not hold them.
constexpr int32_t kJobsHigh = 256;

// A whole decimal number without sign, or nothing.
std::optional<int32_t> ParseNumber(std::string_view text) {
  int32_t value = 0;
  // from_chars would accept a leading minus by itself, so signs are turned away first. Empty text
  // is caught here too, before its first character is looked at.
  if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: ec reports text with no digits or a number too big for 32 bits, while
  // the end pointer catches trailing text, as in "12px", where from_chars succeeds after the 2.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct Range {
  int32_t Low = 0, High = 0;
};

// MIN or MIN-MAX, each within [lowest, highest], MIN not above MAX.
std::optional<Range> ParseRange(const std::string& option, const std::string& text, int32_t lowest,
                                int32_t highest, const char* unit, std::string& error) {
  // Without a dash the position is npos, and substr(0, npos) then yields the whole text as the low
  // value, which also becomes the high one: "12" means 12 to 12.
  const size_t dash = text.find('-');
  const auto low = ParseNumber(std::string_view(text).substr(0, dash));
  const auto high = dash == std::string::npos ? low : ParseNumber(std::string_view(text).substr(dash + 1));
  // Half-written ranges end here, since ParseNumber refuses an empty piece: "9-" has no high value
  // and "-9" no low one. "9-19-20" fails as well, because its second piece is "19-20".
  if (!low || !high) {
    error = option + " takes MIN or MIN-MAX, not '" + text + "'";
    return std::nullopt;
  }
  // The limits are tested before the order, so "80-5" given as point sizes is reported as 80 being
  // out of range, not as a reversed range.
  for (int32_t v : {*low, *high}) {
    if (v < lowest || v > highest) {
      error = std::string(unit) + " " + std::to_string(v) + " is outside " + std::to_string(lowest) + " to " +
              std::to_string(highest);
      return std::nullopt;
    }
  }
  if (*low > *high) {
    error = "reversed range " + text + ": the first value must not exceed the second";
    return std::nullopt;
  }
  return Range{*low, *high};
}

// Every value here has a row in kOptionDefs and a case in Apply; a new option needs all three, and
// a line in UsageText.
enum class Id {
  Face,
  Bold,
  Italic,
  Sizes,
  Pixels,
  PixelSizes,
  Latin,
  NoLatin,
  Hangul,
  Unicode,
  Chars,
  LatinFace,
  FallbackFace,
  Ambiguous,
  BoxDrawing,
  ControlCodes,
  Encoding,
  Name,
  Output,
  Dpi,
  Hinting,
  EmbeddedBitmaps,
  Jobs,
  Quiet,
  Help,
  Version,
  Pcf,
  Otb,
  Install,
  Ttf,
  Uninstall,
  Style
};

// TakesValue decides how the parser reads on: with it set, the rest of a short cluster or the next
// argument is consumed as the value.
struct OptionDef {
  Id Which;
  char ShortName;  // 0: long only
  const char* LongName;
  bool TakesValue;
};

// Rows are found by name and tied to their action by Id, so their order carries no meaning as long
// as the names stay distinct.
constexpr OptionDef kOptionDefs[] = {
    {Id::Face, 'f', "face", true},
    {Id::Bold, 'b', "bold", false},
    {Id::Italic, 'i', "italic", false},
    {Id::Sizes, 's', "sizes", true},
    {Id::Pixels, 'p', "pixels", true},
    {Id::PixelSizes, 0, "pixel-sizes", true},
    {Id::Latin, 0, "latin", false},
    {Id::NoLatin, 0, "no-latin", false},
    {Id::Hangul, 0, "hangul", false},
    {Id::Unicode, 0, "unicode", false},
    {Id::Chars, 0, "chars", true},
    {Id::LatinFace, 0, "latin-face", true},
    {Id::FallbackFace, 0, "fallback-face", true},
    {Id::Ambiguous, 0, "ambiguous", true},
    {Id::BoxDrawing, 0, "box-drawing", true},
    {Id::ControlCodes, 0, "control-codes", false},
    {Id::Encoding, 0, "encoding", true},
    {Id::Name, 'n', "name", true},
    {Id::Output, 'o', "output", true},
    {Id::Dpi, 0, "dpi", true},
    {Id::Hinting, 0, "hinting", true},
    {Id::EmbeddedBitmaps, 0, "embedded-bitmaps", true},
    {Id::Jobs, 'j', "jobs", true},
    {Id::Quiet, 'q', "quiet", false},
    {Id::Help, 'h', "help", false},
    {Id::Version, 'V', "version", false},
    {Id::Pcf, 0, "pcf", false},
    {Id::Otb, 0, "otb", false},
    {Id::Install, 0, "install", false},
    {Id::Ttf, 0, "ttf", false},
    {Id::Uninstall, 0, "uninstall", true},
    {Id::Style, 0, "style", true},
};

// The whole name must match, so a shortened form such as "--out" is unknown rather than taken for
// --output.
const OptionDef* FindLong(std::string_view name) {
  for (const OptionDef& s : kOptionDefs)
    if (name == s.LongName) return &s;
  return nullptr;
}

const OptionDef* FindShort(char c) {
  for (const OptionDef& s : kOptionDefs)
    if (s.ShortName == c) return &s;
  return nullptr;
}

// Messages built with this name the long form even when the short one was typed: a lone "-s" is
// told that --sizes needs a value.
std::string Spelling(const OptionDef& s) { return std::string("--") + s.LongName; }

// Reads the arguments in order, one step per argument; the ranges are turned into point sizes
// at the end, once the resolution is known.
class Parser {
 public:
  // The arguments are held by reference, so the vector must outlive the parser.
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}
  ParseResult Run();

 private:
  // Each step returns false when the parse should stop (an error, help, version or "--").
  bool Step();
  bool EndOfOptions();
  bool LongOption(const std::string& arg);
  bool ShortCluster(const std::string& arg);
  bool TakeNextValue(const OptionDef& def, std::string& value);
  bool Apply(const OptionDef& def, const std::string& value);
  bool StopFor(Options::Action action);
  // Returning false lets a caller record the reason and stop the parse in one return statement. As
  // every failure stops the parse, the first reason is the one reported.
  bool Fail(std::string reason) {
    result_.Error = std::move(reason);
    return false;
  }

  // The checks once every option is read.
  bool Finish();
  bool ResolveSizes();
  bool SizesFromPixels(const Range& pixels);
  bool CheckTallestGlyph();
  bool CheckSomethingToWrite();
  bool CheckUninstallAlone();

  const std::vector<std::string>& args_;
  // TakeNextValue moves this forward too, which is how an option's value escapes being read as an
  // option itself.
  size_t i_ = 0;  // the argument being read
  ParseResult result_;
  // The texts of the range options as typed. A repeated option overwrites the earlier text, so of
  // "-s 9 -s 12" only the 12 is ever parsed.
  std::optional<std::string> sizes_, pixels_, pixelSizes_;
  // Needed apart from the Dpi value, because a --dpi that repeats the default would otherwise look
  // like none at all, and --pixel-sizes refuses even that.
  bool dpiGiven_ = false;
  // Set for help and version only. It tells their early end from the one "--" causes, after which
  // the final checks must still run.
  bool stop_ = false;
};

ParseResult Parser::Run() {
  // A false from Step may mean an error, help or version, or a closing "--"; the next line tells
  // them apart.
  for (i_ = 0; i_ < args_.size(); ++i_)
    if (!Step()) break;
  // The result of Finish can be dropped, because a failing check has already put its reason into
  // result_.
  if (result_.ok() && !stop_) Finish();
  // A member is not moved on return by itself, hence the explicit move. It leaves the parser
  // spent, so Run is good for one call.
  return std::move(result_);
}

bool Parser::Step() {
  const std::string& arg = args_[i_];
  // This must come before the prefix test below, which "--" would pass as well, ending up as an
  // option with an empty name.
  if (arg == "--") return EndOfOptions();
  // Searching backwards from position 0 can match only at the very start, so this is a plain
  // prefix test.
  if (arg.rfind("--", 0) == 0) return LongOption(arg);
  // A lone "-" is too short for a cluster and falls through to the error below, as does an empty
  // argument.
  if (arg.size() > 1 && arg[0] == '-') return ShortCluster(arg);
  return Fail("unexpected argument '" + arg + "'");
}

// "--" ends the options; the program takes no operands, so nothing may follow it.
bool Parser::EndOfOptions() {
  // The result of Fail is ignored since the parse ends either way; only the recorded error makes
  // the difference.
  if (i_ + 1 < args_.size()) Fail("unexpected argument '" + args_[i_ + 1] + "'");
  return false;
}

// "--name", "--name=value" or "--name value".
bool Parser::LongOption(const std::string& arg) {
  const size_t eq = arg.find('=');
  // The length leaves out the two dashes: in "--dpi=96" the sign is at 5, so the name is the 3
  // characters from position 2.
  const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
  const OptionDef* def = FindLong(name);
  if (!def) return Fail("unknown option '--" + name + "'");
  std::string value;
  // An equals sign settles where the value is, even if nothing follows it: "--face=" has an empty
  // value, which Apply refuses, and the next argument is left alone. Only the first sign splits,
  // so "--output=a=b" names the directory "a=b".
  if (eq != std::string::npos) {
    if (!def->TakesValue) return Fail(Spelling(*def) + " takes no value");
    value = arg.substr(eq + 1);
  } else if (def->TakesValue && !TakeNextValue(*def, value)) {
    return false;
  }
  return Apply(*def, value);
}

// A cluster of short options: "-bi", "-s12", "-bs 12". An option with a value ends the cluster:
// the value is the rest of the argument, or else the next argument.
bool Parser::ShortCluster(const std::string& arg) {
  // Starts behind the dash. For "-bs12", b is applied at 1, then s at 2 takes "12" and leaves the
  // function, so the digits are never looked up as options.
  for (size_t k = 1; k < arg.size(); ++k) {
    const OptionDef* def = FindShort(arg[k]);
    if (!def) return Fail(std::string("unknown option '-") + arg[k] + "'");
    if (!def->TakesValue) {
      // Flags take effect one by one, so in "-bh" bold is already set when h stops the parse.
      if (!Apply(*def, {})) return false;
      continue;
    }
    std::string value;
    if (k + 1 < arg.size()) {
      // The rest is taken as it stands, with no equals sign removed: "-s=12" gives the value
      // "=12", which is then refused as a range.
      value = arg.substr(k + 1);
    } else if (!TakeNextValue(*def, value)) {
      return false;
    }
    return Apply(*def, value);
  }
  // Reached only when the cluster held nothing but flags.
  return true;
}

// The argument after the option is its value, whatever it looks like.
bool Parser::TakeNextValue(const OptionDef& def, std::string& value) {
  if (i_ + 1 >= args_.size()) return Fail(Spelling(def) + " needs a value");
  // Stepping the index first makes the loop in Run go on behind the value. In "--output --quiet"
  // the directory is therefore "--quiet" and the run is not quiet.
  value = args_[++i_];
  return true;
}

// Applies one option and checks its value.
bool Parser::Apply(const OptionDef& def, const std::string& value) {
  // Options are applied in the order given. Of a repeated one the last value stands, except for
  // --chars and --fallback-face, whose values add up.
  Options& o = result_.Parsed;
  switch (def.Which) {
    case Id::Face:
      if (value.empty()) return Fail("--face needs a family name or a font file");
      o.Face = value;
      // The run needs to know that a face was named, not just which: only a Latin family that was
      // asked for goes without the Hangul character set.
      o.FaceGiven = true;
      break;
    case Id::Bold: o.Bold = true; break;
    case Id::Italic: o.Italic = true; break;
    case Id::Sizes: sizes_ = value; break;
    case Id::Pixels: pixels_ = value; break;
    case Id::PixelSizes: pixelSizes_ = value; break;
    case Id::Latin: o.Latin = true; break;
    case Id::NoLatin: o.Latin = false; break;
    case Id::Hangul: o.Hangul = true; break;
    case Id::Unicode: o.Unicode = true; break;
    case Id::Chars:
      if (value.empty()) return Fail("--chars needs a UTF-8 text file or a named set");
      o.Chars.push_back(value);
      break;
    case Id::LatinFace:
      if (value.empty()) return Fail("--latin-face needs a family name or a font file");
      o.LatinFace = value;
      break;
    case Id::FallbackFace:
      if (value.empty()) return Fail("--fallback-face needs a family name or a font file");
      // The order is kept because it is the order in which the faces are asked for a character.
      o.FallbackFaces.push_back(value);
      break;
    case Id::Ambiguous:
      if (value != "narrow" && value != "wide")
        return Fail("--ambiguous takes narrow or wide, not '" + value + "'");
      o.Ambiguous = value == "wide" ? AmbiguousWidth::Wide : AmbiguousWidth::Narrow;
      break;
    case Id::BoxDrawing:
      if (value != "drawn" && value != "face")
        return Fail("--box-drawing takes drawn or face, not '" + value + "'");
      o.BoxDrawing = value == "face" ? LineGlyphSource::Face : LineGlyphSource::Drawn;
      break;
    case Id::ControlCodes: o.ControlCodes = true; break;
    case Id::Encoding:
      if (value != "0" && value != "1")
        return Fail("--encoding takes 0 (GL form) or 1 (GR form), not '" + value + "'");
      // The subtraction is sound because only "0" and "1" get this far.
      o.Encoding = value[0] - '0';
      break;
    case Id::Name:
      if (std::string why = FamilyNameError(value); !why.empty()) return Fail(why);
      o.Name = value;
      break;
    case Id::Output:
      if (value.empty()) return Fail("--output needs a directory");
      o.OutputDir = value;
      break;
    case Id::Dpi: {
      const auto dpi = ParseNumber(value);
      // The empty result must be tested first, as the comparisons after it read the number.
      if (!dpi || *dpi < kDpiLow || *dpi > kDpiHigh)
        return Fail("--dpi takes a resolution from " + std::to_string(kDpiLow) + " to " +
                    std::to_string(kDpiHigh) + ", not '" + value + "'");
      o.Dpi = *dpi;
      dpiGiven_ = true;
      break;
    }
    case Id::Jobs: {
      const auto jobs = ParseNumber(value);
      if (!jobs || *jobs < 1 || *jobs > kJobsHigh)
        return Fail("--jobs takes a number of threads from 1 to " + std::to_string(kJobsHigh) + ", not '" +
                    value + "'");
      o.Jobs = *jobs;
      break;
    }
    case Id::EmbeddedBitmaps:
      if (value != "use" && value != "ignore")
        return Fail("--embedded-bitmaps takes use or ignore, not '" + value + "'");
      o.EmbeddedBitmaps = value == "use";
      break;
    case Id::Hinting:
      if (const auto mode = HintingModeFromName(value)) {
        o.Hinting = *mode;
        break;
      }
      return Fail("--hinting takes font, auto or none, not '" + value + "'");
    case Id::Quiet: o.Quiet = true; break;
    case Id::Pcf: o.Pcf = true; break;
    // The OTB is made from the Unicode fonts, so asking for it writes them.
    case Id::Otb:
      o.Otb = true;
      // No option turns Unicode off again, so the place of --otb among the others does not matter.
      o.Unicode = true;
      break;
    case Id::Install:
      o.Install = true;
      o.Unicode = true;
      break;
    case Id::Ttf:
      o.Ttf = true;
      o.Unicode = true;
      break;
    case Id::Uninstall:
      if (std::string why = FamilyNameError(value); !why.empty()) return Fail("--uninstall: " + why);
      // Unlike help, this does not stop the parse, so --style may come after it. A later --help
      // still replaces the action.
      o.Asked = Options::Action::Uninstall;
      o.Uninstall = value;
      break;
    case Id::Style:
      // The two flags are bold, then italic. Without --style the field stays empty, which Finish
      // relies on to notice a --style given on its own.
      if (value == "regular")
        o.UninstallStyle = tarvik::FontStyle{false, false};
      else if (value == "bold")
        o.UninstallStyle = tarvik::FontStyle{true, false};
      else if (value == "italic")
        o.UninstallStyle = tarvik::FontStyle{false, true};
      else if (value == "bold-italic")
        o.UninstallStyle = tarvik::FontStyle{true, true};
      else
        return Fail("--style takes regular, bold, italic or bold-italic, not '" + value + "'");
      break;
    case Id::Help: return StopFor(Options::Action::Help);
    case Id::Version: return StopFor(Options::Action::Version);
  }
  // Reached by every case that stored its value; errors, help and version have returned false
  // before.
  return true;
}

// Help and version end the parse: the options after them are not read, nor the ranges checked.
bool Parser::StopFor(Options::Action action) {
  result_.Parsed.Asked = action;
  // Options before a help request have been checked already: "--bogus --help" is an error, while
  // "--help --bogus" shows the help.
  stop_ = true;
  return false;
}

bool Parser::Finish() {
  // An uninstall leaves here, so the kept range texts are not parsed on that path.
  if (result_.Parsed.Asked == Options::Action::Uninstall) return CheckUninstallAlone();
  if (result_.Parsed.UninstallStyle) return Fail("--style names the fonts --uninstall removes");
  // The sizes must come first, since CheckTallestGlyph reads the SizeMax they set. The chain stops
  // at the first failure, which keeps a later check from replacing its message.
  return ResolveSizes() && CheckTallestGlyph() && CheckSomethingToWrite();
}

// Uninstalling writes no font: an option that asks for one has no place beside it.
bool Parser::CheckUninstallAlone() {
  if (result_.Parsed.Install) return Fail("--install and --uninstall cannot be used together");
  return true;
}

// The point sizes, from --sizes or from --pixels, or the pixel sizes of --pixel-sizes (only
// one of them).
bool Parser::ResolveSizes() {
  Options& o = result_.Parsed;
  if (sizes_ && pixels_) return Fail("--sizes and --pixels cannot be used together");
  // At most one of the other two can be set by now, because the line above refused both together,
  // so the message names the right one.
  if (pixelSizes_ && (sizes_ || pixels_))
    return Fail(std::string("--pixel-sizes and ") + (sizes_ ? "--sizes" : "--pixels") +
                " cannot be used together");
  std::string error;
  if (pixelSizes_) {
    // This works wherever --dpi stood on the command line, because the check waits until all
    // arguments are read.
    if (dpiGiven_)
      return Fail("--pixel-sizes draws each font at exactly its pixels per em: --dpi has no part in it");
    const auto r =
        ParseRange("--pixel-sizes", *pixelSizes_, kExactPixelLow, kExactPixelHigh, "pixel size", error);
    if (!r) return Fail(error);
    o.SizeMin = r->Low;
    o.SizeMax = r->High;
    o.PixelSizes = true;
    // At 72 dpi a point is a pixel, so code that converts points gets the size back unchanged: 16
    // * 72 / 72 is 16.
    o.Dpi = 72;
    return true;
  }
  if (sizes_) {
    const auto r = ParseRange("--sizes", *sizes_, kSizeLow, kSizeHigh, "point size", error);
    if (!r) return Fail(error);
    o.SizeMin = r->Low;
    o.SizeMax = r->High;
  } else if (pixels_) {
    const auto r = ParseRange("--pixels", *pixels_, kPixelLow, kPixelHigh, "pixel height", error);
    if (!r) return Fail(error);
    return SizesFromPixels(*r);
  }
  // With no range option the default sizes stay, and the height check that follows still applies
  // to them: 19 points at 480 dpi would be 127 pixels, so --dpi 480 alone is refused.
  return true;
}

// A height picks the point size it rounds to, as the window's height boxes do.
bool Parser::SizesFromPixels(const Range& pixels) {
  Options& o = result_.Parsed;
  // MulDiv rounds to the nearest point: at 96 dpi, 14 pixels are 10.5 and 15 are 11.25, and both
  // become 11.
  o.SizeMin = MulDiv(pixels.Low, 72, o.Dpi);
  o.SizeMax = MulDiv(pixels.High, 72, o.Dpi);
  // A height within its own limits can still miss the point range once the resolution comes in: 11
  // pixels at 480 dpi round to 2 points, and 96 pixels at 24 dpi are 288.
  for (auto [height, size] : {std::pair{pixels.Low, o.SizeMin}, std::pair{pixels.High, o.SizeMax}})
    if (size < kSizeLow || size > kSizeHigh)
      return Fail(std::to_string(height) + " pixels at " + std::to_string(o.Dpi) + " dpi are " +
                  std::to_string(size) + " points, outside 8 to 72");
  return true;
}

// Point sizes reach up to the window's largest height, 96 pixels.
bool Parser::CheckTallestGlyph() {
  const Options& o = result_.Parsed;
  // Testing the largest size is enough, since SizeMin never exceeds it after a range was parsed.
  // At 96 dpi, 72 points are exactly 96 pixels and pass; at 120 dpi, 58 points make 97 and fail.
  if (const int32_t tallest = MulDiv(o.SizeMax, o.Dpi, 72); tallest > kPixelHigh)
    return Fail(std::to_string(o.SizeMax) + " points at " + std::to_string(o.Dpi) + " dpi are " +
                std::to_string(tallest) + " pixels; the largest height is " + std::to_string(kPixelHigh));
  return true;
}

bool Parser::CheckSomethingToWrite() {
  const Options& o = result_.Parsed;
  // Latin is on by default, so this is met only after --no-latin.
  if (!o.Latin && !o.Hangul && !o.Unicode)
    return Fail("nothing to write: --no-latin needs --hangul or --unicode");
  // The tests from here on look at the Unicode flag rather than at --unicode itself, so --otb,
  // --ttf or --install satisfy them too.
  if (!o.Chars.empty() && !o.Unicode) return Fail("--chars limits the Unicode font: it needs --unicode");
  if (o.LatinFace && !o.Unicode) return Fail("--latin-face draws the Unicode cell font: it needs --unicode");
  if (!o.FallbackFaces.empty() && !o.Unicode)
    return Fail("--fallback-face draws the Unicode cell font: it needs --unicode");
  return true;
}

}  // namespace

// The parser lives only for this expression, well within the life of the arguments it refers to.
ParseResult ParseOptions(const std::vector<std::string>& args) { return Parser(args).Run(); }

// An empty result means the name is good. Callers put it straight into their error, and
// --uninstall adds its own prefix to tell it from --name.
std::string FamilyNameError(const std::string& name) {
  switch (CheckFamilyName(name)) {
    case FamilyNameFault::None: return {};
    case FamilyNameFault::Empty: return "the family name is empty";
    case FamilyNameFault::LeadingSpace: return "the family name must not start with a space";
    // Leaves the switch for the message below, which also gives the function a return on every
    // path.
    case FamilyNameFault::BadCharacter: break;
  }
  return "\"" + name +
         "\" cannot be a family name (it is also the file name): use ASCII letters and digits only";
}

bool IsWindowsKoreanFamily(const std::string& faceName) { return FindKoreanFamily(faceName) != nullptr; }

std::string DefaultFamilyName(const std::string& faceName) {
  // The Korean families come first because their names may have no ASCII letters to keep; the
  // table supplies a Latin name instead.
  if (const KoreanFamily* korean = FindKoreanFamily(faceName)) return korean->LatinName;
  std::string name;
  // Bytes that a family name may not hold are dropped, so "DejaVu Sans" becomes "DejaVuSans". A
  // name with none left comes back empty, and the caller has to check for that.
  for (char c : faceName)
    if (IsFamilyNameByte(c)) name += c;
  return name;
}

std::string UsageText() {
  std::string sets = "\nNamed sets for --chars (a file of the same name is read as ./NAME):\n";
  // The list is built from the same table that defines the sets, so a new set shows up in the help
  // by itself.
  for (const CharacterSet& set : CharacterSets()) {
    std::string line = std::string("  ") + set.Name;
    // Pads to column 25 so that the descriptions line up. A name too long for that still gets one
    // space: a line of 30 characters grows to 31.
    line.resize(std::max<size_t>(line.size() + 1, 25), ' ');
    sets += line + set.Description + "\n";
  }
  sets += "\n";
  std::string text = R"(Usage: tarvik-cli [OPTIONS]
Makes X11 BDF bitmap fonts from an installed outline font: for every point size, a Latin
font (ISO 8859-1), a Hangul font over the whole KS X 1001 table (9024 glyphs) and/or a
Unicode font (ISO 10646-1) with every character the face has.

  -f, --face FACE        family name, or a path to a font file (default: the window's default face, 굴림)
  -b, --bold             bold style
  -i, --italic           italic style
  -s, --sizes MIN[-MAX]  point sizes, 8 to 72 (default 9-19)
  -p, --pixels MIN[-MAX] pixel heights instead of point sizes, 11 to 96, each rounded to a point
                         size at --dpi (below)
      --pixel-sizes MIN[-MAX]
                         exact pixel sizes instead of point sizes, 6 to 96 (no --dpi): each font
                         drawn at exactly that many pixels per em and named with "px" after the
                         size, NAME16pxe.bdf, NAME16pxu.bdf ...; its XLFD pixel field and
                         PIXEL_SIZE are the size (a cell font's: its cell height at that em)
      --latin            write the Latin font (on by default)
      --no-latin         do not write the Latin font
      --hangul           also write the Hangul font
      --unicode          also write the Unicode font: every character the face maps, all planes
                         (not the controls, surrogates and noncharacters), the characters of
                         KS X 1001 as the Hangul font draws them
                         (with --no-latin and no --hangul, the only kind)
      --chars FILE|SET   the Unicode font holds only these characters (and the space), for
                         devices with little memory: those of a UTF-8 text file, or a named set
                         (below); may be given more than once for their union
      --latin-face FACE  make the Unicode font a cell font for terminals (as it is for a fixed-pitch
                         face) whose one-column characters FACE draws (family name or font file),
                         the face itself the two-column ones (below)
      --fallback-face FACE
                         a face the cell font takes a character from when neither the face nor
                         the Latin face has a design that fits its cells (symbols, Powerline and
                         Nerd Font icons); repeatable, asked in the order given
      --ambiguous narrow|wide
                         a cell font's East Asian Ambiguous characters (‘ ’ … → ° × Greek,
                         Cyrillic, box drawing) take one column (narrow, default, as wcwidth()) or
                         two (wide, for xterm -cjk_width); the wide font is named NAMEsizeuw.bdf
                         and "wide" in its XLFD add-style field
      --box-drawing drawn|face
                         a cell font's box drawing, blocks and Braille: drawn from the cell so that
                         they join (drawn, default) or the faces' own glyphs (face)
      --control-codes    Latin font with codes 0x00-0x1F (128 glyphs)
      --encoding 0|1     Hangul code form: 0 = GL (ksc5601.1987-0, default), 1 = GR
  -n, --name NAME        output family name (default: the face name, romanised as the window does,
                         without the characters a family name may not hold: DejaVu Sans gives DejaVuSans)
  -o, --output DIR       output directory (default: the current directory; made when missing)
      --dpi N            screen resolution in pixels per inch (default 96)
      --hinting MODE     how outlines meet the pixel grid: font (the face's own hints, default),
                         auto (FreeType's auto-hinter) or none (unhinted outlines)
      --embedded-bitmaps use|ignore
                         an outline face's embedded bitmap strikes: drawn at the sizes they
                         serve (use, the default, as the system draws them) or left aside for
                         the outlines at every size (ignore)
  -j, --jobs N           threads that draw glyphs (default: one per core available, as many as
                         fit in the memory the process may take; more are never started)
  -q, --quiet            no progress
      --pcf              also write each font as NAME.pcf.gz (bdftopcf) and a fonts.dir (mkfontdir)
      --otb              also write the Unicode font, and all its sizes as one OpenType bitmap font
                         for GTK and Pango: NAME.otb, NAME-bold.otb, NAME-wide.otb ... (family
                         "Tarvik NAME", "Tarvik NAME Wide" for the wide cell font)
      --install          the PCF fonts, one OTB and one pixel-outline TrueType font for each size,
                         under the family "Tarvik NAME" ("Tarvik NAME Wide" for the wide cell
                         font; the TrueType fonts "Tarvik NAME 16px Outline" ...), installed for
                         you into $XDG_DATA_HOME/fonts/tarvik/NAME (~/.local/share/fonts/tarvik/NAME)
                         beside the other styles, widths and sizes installed before, with a
                         fontconfig rule that lets the family's OTB fonts through, and fontconfig's cache
      --uninstall NAME   remove exactly what --install put in place for the family NAME
      --style STYLE      with --uninstall: only the fonts of STYLE (regular, bold, italic or
                         bold-italic), every width and size
      --ttf              also write the Unicode font, and of each size a TrueType font whose
                         outlines are its pixels, with its bitmaps embedded: NAME-16px.ttf,
                         NAME-16px-bold.ttf ... (family "Tarvik NAME 16px Outline"), for programs
                         that take outline fonts only and for device converters such as lv_font_conv
  -h, --help, -V, --version
@SETS@
A pixel height (-p) chooses the point size it rounds to (14 and 15 pixels are both 11 points
at 96 dpi); the fonts are drawn and named at that point size. For every pixel size, 14 and
18 too, use --pixel-sizes: --pixel-sizes 9-30 writes 22 sizes. Files are named NAME, the size,
e (Latin), h (Hangul) or u (Unicode), then b and i for the style: gulim9e.bdf, gulim12hb.bdf,
gulim12u.bdf. The Unicode font of a fixed-pitch face, or of any face with --latin-face, is
a cell font for terminals (SPACING "c"): every character takes the columns wcwidth() gives it,
one column the width of the Latin face's "0", its ink inside them; PIXEL_SIZE is the cell's
height, which holds both faces. Its bold (-b) keeps the regular font's cells, for xterm -fb.
xterm -u8 -fn NAME uses it as its normal and its wide font, Hangul in two cells.

Exit status: 0 when every font was written (and made ready or installed when asked), 1 when
the work failed (the fonts written so far stay), 2 for a usage error.
SIGINT, SIGTERM or SIGHUP stops the run at its next safe point (the next glyph, font, join
or step), every file whole as it was or made anew; it then ends by that signal (status
128 + N in a shell).
)";
  // The 7 covers the six characters of the marker and its line break. The marker must stay in the
  // text above on a line of its own, because replace throws when find returns npos.
  text.replace(text.find("@SETS@\n"), 7, sets);
  return text;
}

// The pieces are joined at compile time, so TARVIK_VERSION has to be a string literal.
std::string VersionText() { return "tarvik-cli " TARVIK_VERSION "\n"; }

}  // namespace tarvik::cli
