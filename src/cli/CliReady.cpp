#include "cli/CliReady.h"

#include "cli/CliRun.h"
#include "cli/StopSignals.h"
#include "core/EngineError.h"
#include "core/StopRequest.h"
#include "platform/TextFile.h"
#include "run/Install.h"
#include "run/ReadyFonts.h"

namespace tarvik::cli {
namespace {

// A tool's failure names the tool and what it said; a file's names the file.
std::string Explain(const std::exception& error) {
  if (const auto* io = dynamic_cast<const IoError*>(&error))
    return "cannot write " + io->Path() + ": " + io->Reason();
  return error.what();
}

const char* StepName(ReadyStep step) {
  switch (step) {
    case ReadyStep::Pcf: return "pcf";
    case ReadyStep::Otb: return "otb";
    case ReadyStep::TrueType: return "ttf";
    case ReadyStep::Install: return "install";
  }
  return "";
}

// Ends the process by the stop signal that came, after saying where it stopped.
[[noreturn]] void EndByStop(std::ostream& err, const std::string& where) {
  err << "tarvik-cli: stopped by signal " << StopSignals::Caught() << ' ' << where << '\n';
  err.flush();
  StopSignals::EndBy(StopSignals::Caught());
}

}  // namespace

ReadyRequest ReadyRequestOf(const Options& o) {
  ReadyRequest request;
  request.Pcf = o.Pcf;
  request.Otb = o.Otb;
  request.Install = o.Install;
  request.Ttf = o.Ttf;
  return request;
}

int MakeFontsReady(const Options& o, const RunFonts& fonts, std::ostream& out, std::ostream& err,
                   const ReadyAhead* ahead) {
  ReadyFonts ready;
  const StopRequest stop(StopSignals::Flag());
  const char* step = "";
  try {
    ready = MakeReady(
        fonts, ReadyRequestOf(o), &stop,
        [&](ReadyStep s) {
          step = StepName(s);
          StopSignals::HoldForTest(step);
        },
        ahead);
  } catch (const std::exception& error) {
    // A tool ended by the same signal (a terminal's ^C reaches the whole group) failed only for it.
    if (StopSignals::Caught() != 0)
      EndByStop(err, std::string("while making the fonts ready (") + step +
                         "); every file is whole, as it was or made anew; the fonts stay in " +
                         fonts.Directory + (o.Install ? ", and an earlier installation as it was" : ""));
    err << "tarvik-cli: " << Explain(error) << "; the fonts written so far stay in " << fonts.Directory
        << '\n';
    return kExitFailure;
  }
  for (const PcfLeftOut& left : ready.LeftOutOfPcf)
    err << "tarvik-cli: warning: the PCF fonts of " << left.Bdf << " leave out " << left.Chars.size()
        << (left.Chars.size() == 1 ? " character" : " characters")
        << " above U+FFFF, which PCF cannot hold (the BDF font has them): " << CharacterRanges(left.Chars)
        << '\n';
  for (const std::string& pcf : ready.Pcf) out << JoinPath(fonts.Directory, pcf) << "\tPCF\n";
  if (!ready.Pcf.empty()) out << JoinPath(fonts.Directory, "fonts.dir") << "\tfonts.dir\n";
  if (!ready.Otb.empty()) out << JoinPath(fonts.Directory, ready.Otb) << "\tOpenType bitmap\n";
  for (const std::string& ttf : ready.Ttf) out << JoinPath(fonts.Directory, ttf) << "\tTrueType\n";
  if (!ready.InstallDirectory.empty()) {
    for (const std::string& f : ready.InstalledPcf)
      out << JoinPath(ready.InstallX11Directory, f) << "\tPCF\n";
    for (const std::string& f : ready.InstalledOtb)
      out << JoinPath(ready.InstallDirectory, f) << "\tOpenType bitmap\n";
    for (const std::string& f : ready.InstalledTtf)
      out << JoinPath(ready.InstallDirectory, f) << "\tTrueType\n";
    if (!ready.KeptFonts.empty())
      out << "Kept " << ready.KeptFonts.size()
          << " font files installed before (other styles, widths or sizes).\n";
    out << "Installed into " << ready.InstallDirectory << " (fontconfig rule " << ready.Rule << ").\n"
        << "Family name: \"" << ready.InstalledFamily << "\" (for example \"" << ready.InstalledFamily
        << " 16px\" in GTK)\n"
        << "To use the fonts in a running X server: xset +fp " << ready.InstallX11Directory
        << "; xset fp rehash\n";
  }
  out.flush();
  if (StopSignals::Caught() != 0) EndByStop(err, "after the fonts were made ready");
  return kExitOk;
}

std::pair<int, std::string> CheckReadyRequest(const Options& o, const std::string& family) {
  // An XLFD name holds at most 254 characters (the X server's and the BDF readers' limit), and
  // the OTB is made of the same fonts. Besides the
  // family, a name of ours holds at most 62: "-MS Windows-", the weight, slant and width,
  // the pixel and point sizes, the resolution, spacing, average width and registry.
  // An installation's fonts carry the family with "Tarvik " before it.
  constexpr size_t kXlfdLimit = 254, kXlfdBesidesFamily = 62;
  // The wide cell font's carry " Wide" after it.
  const std::string installed = InstalledFamilyName({});
  const size_t added =
      o.Ambiguous == AmbiguousWidth::Wide ? WideFamilyName(installed).size() : installed.size();
  const size_t longest = family.size() + (o.Install ? added : 0);
  if ((o.Install || (o.Otb && o.Unicode)) && longest + kXlfdBesidesFamily > kXlfdLimit)
    return {kExitUsage,
            "the family name is too long for an OpenType bitmap font: " + std::to_string(family.size()) +
                " characters, at most " +
                std::to_string(kXlfdLimit - kXlfdBesidesFamily - (longest - family.size())) +
                " (a font's XLFD name holds at most " + std::to_string(kXlfdLimit) + " characters)"};
  if (!o.Install) return {kExitOk, {}};
  try {
    InstallDirectory(family);
    FontconfigRulePath(family);
  } catch (const InstallError& e) {
    return {kExitFailure, std::string(e.what()) + "; nothing was written"};
  }
  return {kExitOk, {}};
}

int RunUninstall(const Options& o, std::ostream& out, std::ostream& err) {
  const StopSignals stopSignals;
  StopSignals::HoldForTest("uninstall");
  if (StopSignals::Caught() != 0) EndByStop(err, "before anything was removed");
  try {
    const Installation removed = UninstallFonts(o.Uninstall, o.UninstallStyle);
    out << "Removed " << removed.Fonts.size() << " font files of " << o.Uninstall << " from "
        << removed.Directory;
    if (!removed.Rule.empty()) out << " and the fontconfig rule " << removed.Rule;
    if (!removed.Kept.empty()) out << "; " << removed.Kept.size() << " font files of other styles stay";
    out << ".\nIf their directory is on a running X server's font path: xset -fp " << removed.X11Directory
        << "; xset fp rehash\n";
  } catch (const std::exception& error) {
    err << "tarvik-cli: " << Explain(error) << '\n';
    return kExitFailure;
  }
  // The removal is not cut short; a stop that came during it is heard once it is done.
  if (StopSignals::Caught() != 0) EndByStop(err, "after the uninstall was done");
  return kExitOk;
}

}  // namespace tarvik::cli
