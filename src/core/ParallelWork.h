// Work spread over threads, with one way to fail: the only place in the program that starts
// threads.
//
// - WorkPool: threads that live as long as the pool, so that what each keeps of its own
//   (thread_local caches of opened faces) serves every run given to it; the calling thread
//   takes part in each run as participant 0.
// - MakeInOrder: items made chunk by chunk on every participant and handed to the caller in
//   item order, at most a bounded number of chunks ahead of it.
// - ForEachInOrder: tasks begun in a chosen order (the largest first, say), one at a time on
//   each participant.
// - SerialQueue: tasks that wait rather than compute, one after another on a thread beside.
//
// Failures: the first failure in item order is raised once every participant has stopped;
// no further work is begun after a failure. A thread the system will not start leaves the
// work to fewer threads; with none started, the calling thread does it all.
#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace tarvik {

// A font of fewer glyphs than this is over before other threads would have opened its faces:
// it is made on the calling thread alone.
inline constexpr size_t kItemsWorthThreads = 512;

// How many chunks each participant may make ahead of the caller that takes them in order:
// enough that none waits for the caller, few enough that the results made ahead stay small.
inline constexpr size_t kChunksAheadPerThread = 4;

class WorkPool {
 public:
  // `threads` participants wanted, the calling thread among them: threads - 1 are started
  // (fewer when the system gives no more).
  explicit WorkPool(int threads);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // The participants, the calling thread included: at least 1.
  int Threads() const { return static_cast<int>(threads_.size()) + 1; }

  // Runs body(p) on every started thread (p = 1 .. Threads() - 1) and body(0) on the calling
  // thread, and returns once every one has returned. What a body raises is raised then (the
  // caller's before the others'). Not to be called from a body.
  void Run(const std::function<void(int)>& body);

 private:
  void Serve(int participant);

  std::mutex mutex_;
  std::condition_variable wake_;  // the threads: a run to join, or the end
  std::condition_variable done_;  // the caller: a thread has left the run
  std::vector<std::thread> threads_;
  const std::function<void(int)>* body_ = nullptr;
  std::exception_ptr failure_;
  uint64_t round_ = 0;
  int busy_ = 0;
  bool stop_ = false;
};

// For tests: at most `limit` further threads start, as if the system had no more; a negative
// limit lifts it.
void LimitThreadStartsForTest(int limit);

// Runs `beside` on a thread of its own while `meanwhile` runs on the calling thread, and
// returns once both have ended. Without a thread, `beside` runs first, then `meanwhile`.
// Each runs even when the other fails; the failure of `beside` is raised before that of
// `meanwhile`.
void RunBeside(const std::function<void()>& beside, const std::function<void()>& meanwhile);

// Tasks run one after another, in the order posted, on a thread of its own: work that
// waits (for the disk, say) rather than computes, so that the threads that compute keep
// their cores. The thread starts with the first task; without one to be had, each task runs
// at once on the thread that posts it.
class SerialQueue {
 public:
  SerialQueue() = default;
  ~SerialQueue();  // what is posted still runs; its failures are dropped
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  void Post(std::function<void()> task);
  // Returns once every task posted so far has run, raising the first failure among them
  // (each task runs even when one before it failed).
  void Drain();

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable posted_;  // the thread: a task, or the end
  std::condition_variable idle_;    // Drain: the queue is empty and no task runs
  std::vector<std::function<void()>> tasks_;
  std::exception_ptr failure_;
  std::thread thread_;
  bool started_ = false;
  bool running_ = false;
  bool stop_ = false;
};

// The participants of a for-each that have no item left lend themselves to the ordered runs
// (MakeInOrder) of the items still going, so that the last items do not keep the others
// waiting: each then makes chunks of a run beside its owner, as a participant of its own.
class IdleHelp {
 public:
  // A run that helpers may join: `work` makes chunks until none is left to claim, and must
  // not raise.
  struct Offer {
    const std::function<void()>* Work = nullptr;
    int Inside = 0;      // helpers in it now
    bool Spent = false;  // a helper found nothing more to claim
  };
  // The owner of a run: helpers may join it from now on.
  void Open(Offer& offer);
  // The owner: no helper joins any more; returns once those in it have left.
  void Close(Offer& offer);
  // The for-each's participants that may help (the chunks a run may make ahead grow with them).
  int Threads() const { return threads_; }

  // For ForEachInOrder: `participants` begin their items.
  void Begin(int participants);
  // A participant has no item left.
  void Leave();
  // A participant that has left helps the runs offered until no participant has an item.
  void HelpWhileBusy();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Offer*> offers_;
  int busy_ = 0;  // participants still on their items
  int threads_ = 1;
};

// Which chunk of an ordered run each participant makes, and when the caller may take one.
class ChunkOrder {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  ChunkOrder(size_t chunks, size_t ahead) : made_(chunks, 0), ahead_(ahead) {}

  // The next chunk for a participant to make, once it is no more than `ahead` chunks past
  // the caller's; kNone when every chunk is given out or the run has ended.
  size_t Claim();
  // The caller, waiting for chunk `c`: kNone once it is made, else a chunk the caller is to
  // make itself (it would otherwise wait while one could be made).
  size_t AwaitOrClaim(size_t c);
  void Made(size_t c);
  void Taken(size_t c);
  // No further chunk is given out.
  void End();
  size_t Chunks() const { return made_.size(); }

 private:
  bool Claimable() const { return !ended_ && next_ < made_.size() && next_ < taken_ + ahead_; }

  std::mutex mutex_;
  std::condition_variable room_;   // the participants: a chunk may be claimed, or the end
  std::condition_variable ready_;  // the caller: a chunk made
  std::vector<char> made_;
  size_t ahead_;
  size_t next_ = 0;
  size_t taken_ = 0;
  bool ended_ = false;
};

// Makes items 0 .. count - 1 on the pool's participants and hands each result to take(result)
// on the calling thread, in item order, as soon as it and all before it are made. Each
// participant makes its items with a state of its own, made on its thread by
// makeState(participant) when it first has an item to make, and dropped there at the end of
// the run: make(state, i) makes item i. The first failure in item order (of makeState, make
// or take) is raised once every participant has stopped; no chunk is begun after it.
// With `help`, participants of a for-each that have no item left may join the run as well.
template <class MakeState, class Make, class Take>
void MakeInOrder(WorkPool& pool, size_t count, MakeState&& makeState, Make&& make, Take&& take,
                 IdleHelp* help = nullptr) {
  using State = decltype(makeState(0));
  using Result = decltype(make(std::declval<State&>(), size_t{0}));
  struct Chunk {
    std::vector<Result> Made;
    std::exception_ptr Error;
  };
  // Builds the state in place: it need not be movable.
  struct Build {
    MakeState& Maker;
    int Participant;
    operator State() const { return Maker(Participant); }
  };
  const auto threads = static_cast<size_t>(pool.Threads());
  // Chunks small enough to share the work evenly, large enough to be cheap to hand out.
  const size_t size = std::clamp<size_t>(count / (threads * 16), 8, 64);
  // A helper needs no more than a chunk in hand and one made: it comes when the others are
  // done, and the results it makes ahead are held until the caller takes them.
  const size_t helpers = help ? static_cast<size_t>(help->Threads()) : 0;
  ChunkOrder order((count + size - 1) / size, kChunksAheadPerThread * threads + 2 * helpers);
  std::vector<Chunk> chunks(order.Chunks());
  const auto makeChunk = [&](std::optional<State>& state, int participant, size_t c) {
    Chunk& chunk = chunks[c];
    try {
      if (!state) state.emplace(Build{makeState, participant});
      const size_t first = c * size, last = std::min(count, first + size);
      chunk.Made.reserve(last - first);
      for (size_t i = first; i < last; ++i) chunk.Made.push_back(make(*state, i));
    } catch (...) {
      chunk.Error = std::current_exception();
    }
    order.Made(c);
  };
  const std::function<void()> helperWork = [&] {
    std::optional<State> state;
    for (size_t c; (c = order.Claim()) != ChunkOrder::kNone;) makeChunk(state, static_cast<int>(threads), c);
  };
  IdleHelp::Offer offer{&helperWork};
  if (help) help->Open(offer);
  std::exception_ptr failure;
  pool.Run([&](int participant) {
    std::optional<State> state;
    if (participant != 0) {
      for (size_t c; (c = order.Claim()) != ChunkOrder::kNone;) makeChunk(state, participant, c);
      return;
    }
    try {
      for (size_t c = 0; c < order.Chunks(); ++c) {
        for (size_t mine; (mine = order.AwaitOrClaim(c)) != ChunkOrder::kNone;) makeChunk(state, 0, mine);
        Chunk chunk = std::move(chunks[c]);
        order.Taken(c);
        for (Result& result : chunk.Made) take(result);
        if (chunk.Error) std::rethrow_exception(chunk.Error);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    order.End();
  });
  if (help) help->Close(offer);
  if (failure) std::rethrow_exception(failure);
}

// Runs task(item) for every item of `order`, begun in that order, one at a time on each of
// the pool's participants. A participant whose task returns false takes no further item
// (the others go on). The first failure in item order (the items' own, not `order`) is
// raised once every participant has stopped; no item is begun after a failure. With `help`,
// a participant with no item left helps the ordered runs that the others' tasks offer it.
void ForEachInOrder(WorkPool& pool, const std::vector<size_t>& order, const std::function<bool(size_t)>& task,
                    IdleHelp* help = nullptr);

// The same on a pool of its own of up to `threads` participants, never more than the items.
void ForEachInOrder(int threads, const std::vector<size_t>& order, const std::function<void(size_t)>& task);

}  // namespace tarvik
