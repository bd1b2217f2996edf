/*
 * Threads are started and given work here, and what a task raises is carried back to the thread
 * that waits for it. WorkPool runs one body on all its participants per round, and both RunBeside
 * and ForEachInOrder are built on it; SerialQueue keeps a single thread for posted tasks.
 * ChunkOrder and IdleHelp start no threads: they decide who makes which chunk and when an idle
 * participant may join another's run. Shared state changes under each object's mutex, while tasks
 * run with it released.
 */
#include "core/ParallelWork.h"

#include <atomic>
#include <system_error>
#include <utility>

namespace tarvik {
namespace {

std::atomic<int> startsLeft{-1};  // threads that may still start; negative: no limit

// Takes one start from the test's limit, if one is set.
bool MayStart() {
  // A failed exchange reloads `left` and the test is made again. After a successful one `left`
  // still holds the old count, so a limit of 1 admits one thread and refuses the next.
  int left = startsLeft.load();
  while (left >= 0)
    if (left == 0 || startsLeft.compare_exchange_weak(left, left - 1)) return left != 0;
  return true;
}

}  // namespace

void LimitThreadStartsForTest(int limit) { startsLeft = limit; }

WorkPool::WorkPool(int threads) {
  for (int p = 1; p < threads; ++p) {
    // Stopping at the first refusal keeps the participant numbers without gaps, from 1 to
    // Threads() - 1.
    if (!MayStart()) break;
    try {
      threads_.emplace_back([this, p] { Serve(p); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the work is shared among those that started
    }
  }
}

WorkPool::~WorkPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // Joined with the mutex released, since each thread needs it to see stop_.
  for (std::thread& thread : threads_) thread.join();
}

void WorkPool::Run(const std::function<void(int)>& body) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    body_ = &body;
    failure_ = nullptr;
    busy_ = static_cast<int>(threads_.size());
    ++round_;
  }
  wake_.notify_all();
  std::exception_ptr failure;
  try {
    body(0);
  } catch (...) {
    // Held back rather than raised here: the other threads may still be using `body`, which is
    // kept by pointer, so Run must not return before busy_ reaches 0.
    failure = std::current_exception();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return busy_ == 0; });
  body_ = nullptr;
  if (!failure) failure = failure_;
  failure_ = nullptr;
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
}

void WorkPool::Serve(int participant) {
  // round_ also starts at 0, so a thread that first gets here after Run has made it 1 still joins
  // that round.
  uint64_t seen = 0;
  for (;;) {
    const std::function<void(int)>* body = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || round_ != seen; });
      if (stop_) return;
      seen = round_;
      body = body_;
    }
    std::exception_ptr failure;
    try {
      (*body)(participant);
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (failure && !failure_) failure_ = failure;
      --busy_;
    }
    done_.notify_one();
  }
}

void RunBeside(const std::function<void()>& beside, const std::function<void()>& meanwhile) {
  WorkPool pool(2);
  std::exception_ptr besideFailed, meanwhileFailed;
  const std::function<void(int)> body = [&](int participant) {
    try {
      participant == 0 ? meanwhile() : beside();
    } catch (...) {
      (participant == 0 ? meanwhileFailed : besideFailed) = std::current_exception();
    }
  };
  // `body` catches everything itself, so both functions run whichever fails, and the order of the
  // rethrows below is fixed.
  if (pool.Threads() == 2) {
    pool.Run(body);
  } else {
    body(1);  // no thread to be had: this one does both, `beside` first
    body(0);
  }
  if (besideFailed) std::rethrow_exception(besideFailed);
  if (meanwhileFailed) std::rethrow_exception(meanwhileFailed);
}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  posted_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SerialQueue::Post(std::function<void()> task) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!started_) {
    // Starting is tried once; if it fails, thread_ stays unjoinable and every later task runs on
    // its poster's thread.
    started_ = true;
    if (MayStart()) {
      try {
        thread_ = std::thread([this] { Serve(); });
      } catch (const std::system_error&) {
      }
    }
  }
  if (!thread_.joinable()) {
    // No thread: the task runs here, now, its failure kept for Drain as the thread's would be.
    lock.unlock();
    try {
      task();
    } catch (...) {
      lock.lock();
      if (!failure_) failure_ = std::current_exception();
    }
    return;
  }
  tasks_.push_back(std::move(task));
  lock.unlock();
  posted_.notify_one();
}

void SerialQueue::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty queue is not enough, because Serve moves a whole batch out of it before running the
  // tasks.
  idle_.wait(lock, [&] { return tasks_.empty() && !running_; });
  std::exception_ptr failure = std::exchange(failure_, nullptr);
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
}

void SerialQueue::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    posted_.wait(lock, [&] { return stop_ || !tasks_.empty(); });
    if (tasks_.empty()) return;  // stopped, and nothing is left to run
    std::vector<std::function<void()>> batch;
    batch.swap(tasks_);
    // Set under the same lock as the swap, so Drain cannot see an empty queue and an idle thread
    // in between.
    running_ = true;
    lock.unlock();
    for (std::function<void()>& task : batch) {
      try {
        task();
      } catch (...) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
    }
    lock.lock();
    running_ = false;
    if (tasks_.empty()) idle_.notify_all();
  }
}

size_t ChunkOrder::Claim() {
  std::unique_lock<std::mutex> lock(mutex_);
  // With ahead_ 4 and nothing taken, chunks 0 to 3 are given out; chunk 4 waits until Taken(0)
  // moves the window.
  room_.wait(lock, [&] { return ended_ || next_ >= made_.size() || next_ < taken_ + ahead_; });
  return Claimable() ? next_++ : kNone;
}

size_t ChunkOrder::AwaitOrClaim(size_t c) {
  std::unique_lock<std::mutex> lock(mutex_);
  ready_.wait(lock, [&] { return made_[c] || Claimable(); });
  return made_[c] ? kNone : next_++;
}

void ChunkOrder::Made(size_t c) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    made_[c] = 1;
  }
  ready_.notify_one();
}

void ChunkOrder::Taken(size_t c) {
  bool room = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    taken_ = c + 1;
    room = Claimable();
  }
  if (room) room_.notify_one();
}

void ChunkOrder::End() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
  }
  // All are woken: some may still sleep although another participant has claimed the last chunk.
  room_.notify_all();
}

void IdleHelp::Open(Offer& offer) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    offers_.push_back(&offer);
  }
  changed_.notify_all();
}

// The offer must be open. Waiting for Inside to reach 0 keeps it and its Work alive until the
// helpers are out.
void IdleHelp::Close(Offer& offer) {
  std::unique_lock<std::mutex> lock(mutex_);
  offers_.erase(std::find(offers_.begin(), offers_.end(), &offer));
  changed_.wait(lock, [&] { return offer.Inside == 0; });
}

void IdleHelp::Begin(int participants) {
  std::lock_guard<std::mutex> lock(mutex_);
  busy_ = participants;
  threads_ = participants;
}

void IdleHelp::Leave() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --busy_;
  }
  changed_.notify_all();
}

void IdleHelp::HelpWhileBusy() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Offer* offer = nullptr;
    changed_.wait(lock, [&] {
      for (Offer* open : offers_)
        if (!open->Spent) offer = open;
      return offer || busy_ == 0;
    });
    if (!offer) return;
    // Counted under the lock that found the offer, so Close cannot return before this helper
    // leaves.
    ++offer->Inside;
    lock.unlock();
    (*offer->Work)();
    lock.lock();
    offer->Spent = true;
    if (--offer->Inside == 0) changed_.notify_all();  // its owner may be closing it
  }
}

void ForEachInOrder(WorkPool& pool, const std::vector<size_t>& order, const std::function<bool(size_t)>& task,
                    IdleHelp* help) {
  size_t items = 0;
  // Failures are indexed by item, not by position: an order of {5, 2} needs 6 slots, and item 2's
  // failure is raised before item 5's.
  for (size_t item : order) items = std::max(items, item + 1);
  std::vector<std::exception_ptr> failures(items);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  if (help) help->Begin(pool.Threads());
  pool.Run([&](int) {
    bool retired = false;
    for (size_t k; !retired && !failed.load() && (k = next++) < order.size();) {
      const size_t item = order[k];
      try {
        retired = !task(item);
      } catch (...) {
        failures[item] = std::current_exception();
        failed = true;
      }
    }
    if (!help) return;
    // Reached by every participant, even after a failure, since the task's exceptions are caught
    // above; otherwise busy_ would not reach 0 and helpers would wait forever.
    help->Leave();
    if (!retired) help->HelpWhileBusy();
  });
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

void ForEachInOrder(int threads, const std::vector<size_t>& order, const std::function<void(size_t)>& task) {
  // An empty order asks for 0 threads, which starts none, and the calling thread finds nothing to
  // do.
  WorkPool pool(std::min<int>(threads, static_cast<int>(order.size())));
  ForEachInOrder(pool, order, [&](size_t item) {
    task(item);
    return true;
  });
}

}  // namespace tarvik
