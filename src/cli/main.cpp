// tarvik-cli: the generation run, driven by options.
#include <malloc.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/CliReady.h"
#include "cli/CliRun.h"
#include "cli/Options.h"

int main(int argc, char** argv) {
  using namespace tarvik::cli;
  // A font's body is held in memory until it is written, one at a time on each thread: every
  // large block is mapped on its own and given back when the font is written, so that the
  // run's memory is that of the fonts being written, not the sum of what the heap kept.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  const ParseResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.ok()) {
    std::cerr << "tarvik-cli: " << parsed.Error << "\nTry 'tarvik-cli --help' for more information.\n";
    return kExitUsage;
  }
  switch (parsed.Parsed.Asked) {
    case Options::Action::Help: std::cout << UsageText(); return kExitOk;
    case Options::Action::Version: std::cout << VersionText(); return kExitOk;
    case Options::Action::Uninstall: return RunUninstall(parsed.Parsed, std::cout, std::cerr);
    case Options::Action::Run: break;
  }
  const bool progressLine = !parsed.Parsed.Quiet && isatty(STDERR_FILENO);
  return RunGeneration(parsed.Parsed, std::cout, std::cerr, progressLine);
}
