// A stop asked for from outside a run (a button, a signal handler) and checked by the run
// between two glyphs. Asking only sets a flag, so a signal handler may do it, and any
// thread may ask while the run's threads check.
#pragma once
#include <atomic>
#include <csignal>

#include "core/EngineError.h"

namespace tarvik {

class StopRequest {
 public:
  StopRequest() = default;
  // Also counts as asked once `signalFlag` (set by a signal handler) is non-zero.
  explicit StopRequest(const volatile std::sig_atomic_t* signalFlag) : signal_(signalFlag) {}
  // Also counts as asked once `outer` (when given) is asked.
  explicit StopRequest(const StopRequest* outer) : outer_(outer) {}
  StopRequest(const StopRequest&) = delete;
  StopRequest& operator=(const StopRequest&) = delete;

  void Ask() { asked_.store(true, std::memory_order_relaxed); }
  bool Asked() const {
    return asked_.load(std::memory_order_relaxed) || (signal_ && *signal_ != 0) ||
           (outer_ && outer_->Asked());
  }
  // Raises RunCancelled when a stop was asked for.
  void ThrowIfAsked() const {
    if (Asked()) throw RunCancelled();
  }

 private:
  std::atomic<bool> asked_{false};
  const volatile std::sig_atomic_t* signal_ = nullptr;
  const StopRequest* outer_ = nullptr;
};

}  // namespace tarvik
