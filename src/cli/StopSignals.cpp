/*
 * Replaces the handlers of three stop signals with one that records the signal number in a static
 * flag, which callers poll or turn into a RunCancelled exception. Destruction puts the earlier
 * handlers back. EndBy restores the default action and raises the signal again.
 */
#include "cli/StopSignals.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "core/EngineError.h"

namespace tarvik::cli {
namespace {

volatile std::sig_atomic_t gCaught = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPrevious[3];

void Note(int signal) { gCaught = signal; }

}  // namespace

StopSignals::StopSignals() {
  gCaught = 0;
  // Zeroed flags leave SA_RESTART off, so a signal can make a blocking call fail with EINTR.
  struct sigaction action {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &gPrevious[i]);
}

StopSignals::~StopSignals() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
}

int StopSignals::Caught() { return gCaught; }

const volatile std::sig_atomic_t* StopSignals::Flag() { return &gCaught; }

void StopSignals::ThrowIfCaught() {
  if (gCaught != 0) throw RunCancelled();
}

void StopSignals::EndBy(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  // While blocked, the signal would stay pending and raise would return.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  // Reached only if raise returns; SIGINT (2) gives status 130.
  _exit(128 + signal);
}

void StopSignals::HoldForTest(const char* phase) {
  const char* hold = std::getenv("TARVIK_TEST_HOLD_PHASE");
  const char* file = std::getenv("TARVIK_TEST_HOLD_FILE");
  if (!hold || !file || std::strcmp(hold, phase) != 0) return;
  std::ofstream(file) << getpid() << '\n';
  // The count allows 12000 sleeps of 5 ms.
  for (int waited = 0; gCaught == 0 && waited < 60000; waited += 5)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace tarvik::cli
