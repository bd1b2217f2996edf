// SIGINT, SIGTERM and SIGHUP while a run writes: the handler only notes the signal, which
// the run's stop request reads; the run stops at its next glyph (RunCancelled), takes its
// working files away and then ends by that signal.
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
};

}  // namespace tarvik::cli
