// SIGINT, SIGTERM and SIGHUP during a run: the handler only notes the signal, which the
// run's stop request reads; the run stops at its next safe point (the next glyph while
// writing, the next line of the join, the next font or step while fonts are made ready),
// takes its working files away and then ends by that signal.
#pragma once
#include <csignal>

namespace tarvik::cli {

// Installs the handlers for its lifetime.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that came, or 0.
  static int Caught();
  // The flag the handler sets, for code that polls it (the join).
  static const volatile std::sig_atomic_t* Flag();
  // Raises RunCancelled when a signal came.
  static void ThrowIfCaught();
  // Ends the process by `signal`, as if it had not been caught.
  [[noreturn]] static void EndBy(int signal);
  // For tests only: when the environment's TARVIK_TEST_HOLD_PHASE names `phase`, makes the file
  // TARVIK_TEST_HOLD_FILE and waits there (at most a minute) for a stop signal, so that a
  // test can send one while the run is in that phase. Without the variable it does nothing.
  static void HoldForTest(const char* phase);
};

}  // namespace tarvik::cli
