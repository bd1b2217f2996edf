// The parallel-work component: results in order, one failure policy, fewer threads when the
// system gives none.
#include "core/ParallelWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tarvik {
namespace {

// Lets only `limit` threads start while it lives (negative: no limit).
struct ThreadStarts {
  // Sets a limit shared by the whole process. The tests create this object before the pool or
  // queue, so the limit already holds when threads are asked for.
  explicit ThreadStarts(int limit) { LimitThreadStartsForTest(limit); }
  // Goes back to no limit rather than to the previous value, so two of these must not be nested.
  ~ThreadStarts() { LimitThreadStartsForTest(-1); }
};

// Carries the item's number, so a test can tell which of several failures reached the caller.
struct ItemFailed : std::runtime_error {
  explicit ItemFailed(size_t i) : std::runtime_error("item " + std::to_string(i)), item(i) {}
  size_t item;
};

struct Threads {
  int wanted;
  int startable;  // negative: as many as asked
  // The caller counts as one, so this is the smaller of wanted and startable + 1: with 8 wanted
  // and 3 startable, 3 + 1 = 4; with 0 startable, the caller alone.
  int participants;
};

const Threads kThreads[] = {{1, -1, 1}, {2, -1, 2}, {8, -1, 8}, {8, 3, 4}, {8, 0, 1}};

TEST(ParallelWorkTest, ItemsReachTheCallerInOrderOnAsManyThreadsAsStart) {
  const std::thread::id caller = std::this_thread::get_id();
  for (const Threads& t : kThreads) {
    SCOPED_TRACE(std::to_string(t.wanted) + " wanted, " + std::to_string(t.startable) + " startable");
    const ThreadStarts starts(t.startable);
    WorkPool pool(t.wanted);
    ASSERT_EQ(pool.Threads(), t.participants);
    constexpr size_t kCount = 5000;
    // Guards the two sets, which several participants fill at once.
    std::mutex mutex;
    std::set<std::thread::id> makers;
    std::set<int> states;
    std::vector<size_t> taken;
    MakeInOrder(
        pool, kCount,
        [&](int participant) {
          const std::lock_guard<std::mutex> lock(mutex);
          // insert gives false for a number already present, so a participant whose state is made
          // twice in one run fails here.
          EXPECT_TRUE(states.insert(participant).second) << "a second state for " << participant;
          // Participant 0 is the calling thread, and no other number may run on it.
          EXPECT_EQ(participant == 0, std::this_thread::get_id() == caller);
          return participant;
        },
        [&](int&, size_t i) {
          const std::lock_guard<std::mutex> lock(mutex);
          makers.insert(std::this_thread::get_id());
          return i * 3;
        },
        [&](size_t result) {
          EXPECT_EQ(std::this_thread::get_id(), caller);
          // Needs no lock, because results are handed over on the calling thread only, as the line
          // above checks.
          taken.push_back(result);
        });
    ASSERT_EQ(taken.size(), kCount);
    for (size_t i = 0; i < kCount; ++i) ASSERT_EQ(taken[i], i * 3);
    // An upper bound, not an equality: a participant may find no items left by the time it starts.
    EXPECT_LE(makers.size(), static_cast<size_t>(t.participants));
    if (t.participants == 1) {
      EXPECT_EQ(makers, std::set<std::thread::id>{caller});
    }
  }
}

// The threads of a pool serve every run given to it: what each keeps of its own lasts.
TEST(ParallelWorkTest, APoolsThreadsServeEveryRun) {
  WorkPool pool(4);
  std::mutex mutex;
  std::set<std::thread::id> threads;
  for (int run = 0; run < 5; ++run)
    pool.Run([&](int) {
      const std::lock_guard<std::mutex> lock(mutex);
      threads.insert(std::this_thread::get_id());
    });
  // Exactly four means that each participant took part at some time and that later runs brought in
  // no new threads.
  EXPECT_EQ(threads.size(), 4u);
}

TEST(ParallelWorkTest, TheFirstFailureInItemOrderIsRaisedOnceEveryThreadHasStopped) {
  constexpr size_t kCount = 100000;
  struct Case {
    const char* name;
    std::set<size_t> makeFails;
    // Item numbers stop at kCount - 1, so kCount itself is never matched.
    size_t takeFails;  // kCount: never
    // Also the number of items taken before the failure. With item 3000 failing to be made and the
    // taker set to fail at 5000, the taker gets 0 to 2999 and never reaches 5000.
    size_t raised;
  } cases[] = {
      {"two items fail", {7000, 3000}, kCount, 3000},
      {"an item fails before the taker does", {3000}, 5000, 3000},
      {"the taker fails first", {3000}, 1000, 1000},
      {"the first item fails", {0}, kCount, 0},
  };
  for (const Threads& t : kThreads) {
    const ThreadStarts starts(t.startable);
    WorkPool pool(t.wanted);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(pool.Threads()) + " threads");
      std::atomic<int> inMake{0};
      // Counts items begun, failing ones included, to check below how far the makers run ahead of
      // the taker.
      std::atomic<size_t> made{0};
      size_t taken = 0;
      try {
        MakeInOrder(
            pool, kCount, [](int) { return 0; },
            [&](int&, size_t i) {
              ++inMake;
              ++made;
              const bool fails = c.makeFails.count(i) != 0;
              // Lowered before the throw, so a failed item does not look as if it were still being
              // made.
              --inMake;
              if (fails) throw ItemFailed(i);
              return i;
            },
            [&](size_t i) {
              if (i == c.takeFails) throw ItemFailed(i);
              ASSERT_EQ(i, taken++);
            });
        ADD_FAILURE() << "no failure raised";
      } catch (const ItemFailed& e) {
        EXPECT_EQ(e.item, c.raised);
        EXPECT_EQ(inMake.load(), 0) << "an item was still being made";
      }
      // The taker throws before it counts, so the failing item is not included: raised at 1000
      // means 0 to 999 were taken.
      EXPECT_EQ(taken, c.raised);
      // Nothing is begun past the chunks that may be made ahead of the taker.
      EXPECT_LE(made.load(), c.raised + (kChunksAheadPerThread + 1) * 64 * pool.Threads());
    }
    // The pool is whole after a failure.
    size_t taken = 0;
    MakeInOrder(
        pool, 1000, [](int) { return 0; }, [](int&, size_t i) { return i; },
        [&](size_t i) { EXPECT_EQ(i, taken++); });
    EXPECT_EQ(taken, 1000u);
  }
}

TEST(ParallelWorkTest, AStateThatCannotBeMadeFailsTheRun) {
  WorkPool pool(3);
  size_t taken = 0;
  // Every participant's state maker throws, so whichever failure is raised, no item can be made or
  // taken. The lambda spells out its int result because a body that only throws would be deduced
  // as void.
  EXPECT_THROW(
      MakeInOrder(
          pool, 2000, [](int participant) -> int { throw ItemFailed(static_cast<size_t>(participant)); },
          [](int&, size_t i) { return i; }, [&](size_t) { ++taken; }),
      ItemFailed);
  EXPECT_EQ(taken, 0u);
}

TEST(ParallelWorkTest, TasksBeginInTheOrderGivenAndStopAfterAFailure) {
  const std::vector<size_t> order = {5, 4, 3, 2, 1, 0};
  {
    // One thread: exactly the order given, and nothing after the first failure.
    const ThreadStarts starts(0);
    // With no thread startable, the pool of four comes down to the caller, so begun needs no lock.
    WorkPool pool(4);
    std::vector<size_t> begun;
    ForEachInOrder(pool, order, [&](size_t i) {
      begun.push_back(i);
      return true;
    });
    EXPECT_EQ(begun, order);
    begun.clear();
    try {
      ForEachInOrder(pool, order, [&](size_t i) -> bool {
        begun.push_back(i);
        // Both 4 and 1 would fail, but 4 comes earlier in the order given and stops the run, so 1
        // is never begun.
        if (i == 4 || i == 1) throw ItemFailed(i);
        return true;
      });
      ADD_FAILURE() << "no failure raised";
    } catch (const ItemFailed& e) {
      EXPECT_EQ(e.item, 4u);
    }
    EXPECT_EQ(begun, (std::vector<size_t>{5, 4}));
    // A task that says so ends its thread's share of the items.
    begun.clear();
    ForEachInOrder(pool, order, [&](size_t i) {
      begun.push_back(i);
      return false;
    });
    EXPECT_EQ(begun, std::vector<size_t>{5});
  }
  // Several threads: of the items that failed, the first in item order is raised, once
  // every task begun has ended.
  std::vector<size_t> many(200);
  // Runs from 199 down to 0, so the order of beginning is the reverse of item order.
  for (size_t i = 0; i < many.size(); ++i) many[i] = many.size() - 1 - i;
  std::mutex mutex;
  std::set<size_t> failed;
  std::atomic<int> running{0};
  try {
    // Takes a thread count here in place of a pool. Every task throws, so no thread gets to a
    // second one.
    ForEachInOrder(6, many, [&](size_t i) {
      ++running;
      {
        const std::lock_guard<std::mutex> lock(mutex);
        failed.insert(i);
      }
      --running;
      throw ItemFailed(i);
    });
    ADD_FAILURE() << "no failure raised";
  } catch (const ItemFailed& e) {
    EXPECT_EQ(running.load(), 0);
    // The set is sorted, so its first element is the lowest number begun: if 199, 198 and 197 ran,
    // 197 is raised, though it began last.
    EXPECT_EQ(e.item, *failed.begin());
    EXPECT_LE(failed.size(), 6u);  // at most one begun on each thread
  }
}

// A participant of a for-each with no item left makes chunks of the runs that the others'
// items still have going; their results reach each run's owner in order all the same.
TEST(ParallelWorkTest, ThreadsWithNoItemLeftHelpTheRunsStillGoing) {
  WorkPool pool(2);
  ASSERT_EQ(pool.Threads(), 2);
  // The same object goes to the outer for-each and to the run inside its item; that is what links
  // the idle participant to the chunks still to be made.
  IdleHelp help;
  std::mutex mutex;
  std::condition_variable helped;
  bool helperMade = false;
  std::thread::id helperState;
  std::vector<size_t> taken;
  std::thread::id owner;
  ForEachInOrder(
      pool, {0},
      [&](size_t) {
        // Either participant may get the single item, so the owner is recorded rather than assumed
        // to be the caller.
        owner = std::this_thread::get_id();
        // A pool of one has no second thread of its own, so a participant other than 0 in this run
        // must be a helper.
        WorkPool alone(1);
        MakeInOrder(
            alone, 4000,
            [&](int participant) {
              if (participant != 0) helperState = std::this_thread::get_id();
              return participant;
            },
            [&](int& participant, size_t i) {
              // The wait below releases this mutex, which lets the helper get in and set the flag.
              // Without that wait the owner could finish all 4000 items before anyone joined.
              std::unique_lock<std::mutex> lock(mutex);
              if (participant != 0) {
                helperMade = true;
                helped.notify_all();
              } else if (i == 0) {
                // The owner's first item waits for the other participant to join.
                EXPECT_TRUE(helped.wait_for(lock, std::chrono::seconds(60), [&] { return helperMade; }));
              }
              return i;
            },
            [&](size_t i) { taken.push_back(i); }, &help);
        return true;
      },
      &help);
  EXPECT_TRUE(helperMade);
  // An id that was never set would also differ from the owner, so this means something only
  // together with the check on helperMade.
  EXPECT_NE(helperState, owner);
  ASSERT_EQ(taken.size(), 4000u);
  for (size_t i = 0; i < taken.size(); ++i) ASSERT_EQ(taken[i], i);
}

TEST(ParallelWorkTest, WorkBesideTheCallerRunsOnAThreadOrElseFirst) {
  const std::thread::id caller = std::this_thread::get_id();
  for (const int startable : {-1, 0}) {
    SCOPED_TRACE(startable);
    const ThreadStarts starts(startable);
    std::vector<std::string> ran;
    std::mutex mutex;
    std::thread::id besideOn;
    RunBeside(
        [&] {
          besideOn = std::this_thread::get_id();
          const std::lock_guard<std::mutex> lock(mutex);
          ran.push_back("beside");
        },
        [&] {
          const std::lock_guard<std::mutex> lock(mutex);
          ran.push_back("meanwhile");
        });
    EXPECT_EQ(ran.size(), 2u);
    // With no thread to be had, the first function runs on the caller.
    EXPECT_EQ(besideOn == caller, startable == 0);
    if (startable == 0) {
      // The order is fixed only when the caller runs both; on two threads either may record first.
      EXPECT_EQ(ran, (std::vector<std::string>{"beside", "meanwhile"}));
    }
    try {
      // Both sides fail, and the failure of the first function is the one raised, with or without
      // a second thread.
      RunBeside([] { throw ItemFailed(1); }, [] { throw ItemFailed(2); });
      ADD_FAILURE() << "no failure raised";
    } catch (const ItemFailed& e) {
      EXPECT_EQ(e.item, 1u);
    }
  }
}

TEST(ParallelWorkTest, QueuedTasksRunInOrderBesideThePosterAndDrainRaisesTheFirstFailure) {
  const std::thread::id caller = std::this_thread::get_id();
  for (const int startable : {-1, 0}) {
    SCOPED_TRACE(startable);
    const ThreadStarts starts(startable);
    // Declared before the things its tasks refer to, so it is destroyed after them; the tasks must
    // therefore be drained before the scope ends.
    SerialQueue queue;
    std::mutex mutex;
    std::vector<int> ran;
    std::set<std::thread::id> on;
    for (int i = 0; i < 50; ++i)
      queue.Post([&, i] {
        const std::lock_guard<std::mutex> lock(mutex);
        ran.push_back(i);
        on.insert(std::this_thread::get_id());
        // Thrown after the task has recorded itself, so 7 and 30 still appear in ran.
        if (i == 7 || i == 30) throw ItemFailed(static_cast<size_t>(i));
      });
    try {
      queue.Drain();
      ADD_FAILURE() << "no failure raised";
    } catch (const ItemFailed& e) {
      EXPECT_EQ(e.item, 7u);
    }
    std::vector<int> all(50);
    for (int i = 0; i < 50; ++i) all[static_cast<size_t>(i)] = i;
    EXPECT_EQ(ran, all) << "every task runs, in order, a failure before it or not";
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(*on.begin() == caller, startable == 0);
    // A drained queue takes more work, and its failures are those since the last drain.
    queue.Post([&] { ran.push_back(50); });
    // Raises nothing, so the failure of task 30, which the first drain passed over in favour of 7,
    // is not kept for later.
    EXPECT_NO_THROW(queue.Drain());
    EXPECT_EQ(ran.back(), 50);
  }
}

TEST(ParallelWorkTest, AQueueEndingRunsWhatWasPosted) {
  std::atomic<int> ran{0};
  {
    SerialQueue queue;
    for (int i = 0; i < 20; ++i) queue.Post([&] { ++ran; });
  }
  // ran is declared outside the queue's block, so it is still alive while the queue's destructor
  // finishes the tasks; no Drain is called.
  EXPECT_EQ(ran.load(), 20);
}

}  // namespace
}  // namespace tarvik
