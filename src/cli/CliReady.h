// What tarvik-cli makes of a run's finished fonts (--pcf, --otb, --install) and --uninstall.
#pragma once
#include <ostream>
#include <string>
#include <utility>

#include "cli/Options.h"
#include "run/ReadyFonts.h"

namespace tarvik::cli {

// Makes the fonts ready as the options ask. Each file made goes to `out`, one a line (the
// file, a tab, what it is), then for an installation where it went and how to add it to
// a running X server. A failing tool is reported on `err` by name with what it said; the
// fonts made so far stay. Returns the exit status.
// What `ahead` made of the fonts while they were drawn is taken as it is.
int MakeFontsReady(const Options& options, const RunFonts& fonts, std::ostream& out, std::ostream& err,
                   const ReadyAhead* ahead = nullptr);

// What the options ask to make of the fonts.
ReadyRequest ReadyRequestOf(const Options& options);

// Refuses, before anything is written, what making the fonts ready would only fail at
// after the fonts were made: a family name too long for an OTB's XLFD names or for an
// install, no directory to install into. Returns the exit status and why (kExitOk: none).
std::pair<int, std::string> CheckReadyRequest(const Options& options, const std::string& family);

// Removes what --install put in place for the family the options name; says what it
// removed on `out`, why it could not on `err`. Returns the exit status.
int RunUninstall(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace tarvik::cli
