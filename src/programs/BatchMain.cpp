// tarvik-batch [--lock-fd=N] SCRIPT: runs a batch script that Tarvik wrote (see
// BatchInterpreter.h). A run that starts it passes the descriptor of the output
// directory's lock with --lock-fd, so the lock goes on until the join is done.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/BatchInterpreter.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnStopSignal(int) { gStop = 1; }

int Usage() {
  std::cerr << "usage: tarvik-batch [--lock-fd=N] SCRIPT\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  tarvik::BatchOptions options;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--lock-fd=", 0) == 0) {
      char* end = nullptr;
      const long fd = std::strtol(arg.c_str() + 10, &end, 10);
      if (end == arg.c_str() + 10 || *end != '\0' || fd < 0 || fd > 65535) return Usage();
      options.InheritedLock = static_cast<int>(fd);
    } else if (script.empty() && !arg.empty()) {
      script = arg;
    } else {
      return Usage();
    }
  }
  if (script.empty()) return Usage();

  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
  options.Stop = &gStop;
  return tarvik::RunBatchScript(script, std::cerr, options) == 0 ? 0 : 1;
}
