/*
 * Tests for TTimerEx, a timer that ticks either through the main thread's event loop or from a
 * worker thread. The TickLog records the thread id of each tick, so tests can check whether the
 * handler ran on the main thread. Waits that serve the event loop (QTest::qWait and qWaitFor) are
 * what deliver ticks to the main thread. Plain sleeps leave the event loop idle, so only a handler
 * the worker calls itself can run during them. The later tests switch threaded mode and free the
 * timer while its worker sleeps or ticks, then check that no tick escapes afterwards.
 */
#include "controls/media/timer_ex.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lumeno {
namespace {

// Ticks with the thread each ran on.
struct TickLog {
    // Guards threads, because with thread-safe delivery the handler runs on the worker while the
    // test thread reads Count or AllOn.
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    // The returned handler captures this, so the log must still exist whenever the timer can call
    // it.
    TNotifyEvent Handler()
    {
        return [this](TObject*) {
            std::lock_guard lock(mutex);
            threads.push_back(std::this_thread::get_id());
        };
    }
    std::size_t Count()
    {
        std::lock_guard lock(mutex);
        return threads.size();
    }
    // Also true for an empty log, so callers first wait for a count of at least one.
    bool AllOn(std::thread::id id)
    {
        std::lock_guard lock(mutex);
        for (auto t : threads)
            if (t != id)
                return false;
        return true;
    }
};

void Wait(int ms)
{
    QTest::qWait(ms);
}

// qWaitFor serves the event loop while polling, so ticks queued for the main thread run during the
// wait.
bool WaitFor(const std::function<bool()>& done, int ms = 3000)
{
    return QTest::qWaitFor(done, ms);
}

TEST(TimerEx, DefaultsAndWindowTimerTicksOnMainThread)
{
    TTimerEx timer;
    EXPECT_TRUE(timer.Enabled());
    // The default interval is 1000, so each test shortens it to get several ticks within the wait.
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_FALSE(timer.Threaded());
    EXPECT_EQ(timer.ThreadPriority(), TThreadPriority::tpNormal);
    TickLog log;
    timer.SetInterval(10);
    timer.SetOnTimer(log.Handler());
    ASSERT_TRUE(WaitFor([&] { return log.Count() >= 3; }));
    EXPECT_TRUE(log.AllOn(std::this_thread::get_id()));
}

TEST(TimerEx, ThreadedTicksAreDeliveredOnMainThreadUnlessThreadSafe)
{
    const auto main = std::this_thread::get_id();
    {
        TTimerEx timer;
        TickLog log;
        timer.SetInterval(10);
        timer.SetThreaded(true);
        timer.SetOnTimer(log.Handler());
        ASSERT_TRUE(WaitFor([&] { return log.Count() >= 3; }));
        // Without thread-safe delivery, a worker's ticks still reach the handler on the main
        // thread.
        EXPECT_TRUE(log.AllOn(main));
    }
    TTimerEx timer;
    TickLog log;
    timer.SetInterval(10);
    timer.SetThreaded(true);
    timer.SetThreadSafe(true);
    timer.SetOnTimer(log.Handler());
    // No event processing needed: the worker calls the handler itself.
    for (int i = 0; i < 300 && log.Count() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(log.Count(), 3u);
    // The mutex is taken directly because front() reads the vector, and the worker may still be
    // appending to it.
    std::lock_guard lock(log.mutex);
    EXPECT_NE(log.threads.front(), main);
}

TEST(TimerEx, NoIntervalNoHandlerOrDisabledNeverFires)
{
    // Each of the three timers fails to fire for its own reason: interval 0, disabled, or no
    // OnTimer handler. All three share one log, so a single count of 0 covers them all.
    for (bool threaded : {false, true}) {
        TickLog log;
        TTimerEx zero;
        zero.SetThreaded(threaded);
        zero.SetInterval(0);
        zero.SetOnTimer(log.Handler());
        TTimerEx disabled;
        disabled.SetThreaded(threaded);
        disabled.SetInterval(5);
        disabled.SetOnTimer(log.Handler());
        disabled.SetEnabled(false);
        TTimerEx noHandler;
        noHandler.SetThreaded(threaded);
        noHandler.SetInterval(5);
        // Serves events for 80 ms, so even queued main-thread ticks would have shown up by now.
        Wait(80);
        EXPECT_EQ(log.Count(), 0u) << "threaded " << threaded;
        // and a disabled timer comes back
        disabled.SetEnabled(true);
        EXPECT_TRUE(WaitFor([&] { return log.Count() >= 1; }));
    }
}

TEST(TimerEx, SwitchingThreadedOffMidSleepDoesNotFireFromTheOldWorker)
{
    TTimerEx timer;
    TickLog log;
    // With thread-safe delivery on, a stray tick from the old worker would carry a thread id other
    // than the main one.
    timer.SetThreadSafe(true); // worker ticks would show up on another thread
    timer.SetThreaded(true);
    timer.SetInterval(120);
    timer.SetOnTimer(log.Handler());
    Wait(40);
    // Switches threaded mode off 40 ms into the worker's 120 ms sleep, before that worker's first
    // tick is due.
    timer.SetThreaded(false);
    ASSERT_TRUE(WaitFor([&] { return log.Count() >= 2; }));
    EXPECT_TRUE(log.AllOn(std::this_thread::get_id()));

    // and back on: the new worker takes over
    timer.SetThreaded(true);
    const std::size_t before = log.Count();
    // Polls for up to 2 s with plain sleeps and no event loop, so only a worker that calls the
    // handler directly can raise the count.
    for (int i = 0; i < 400 && log.Count() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(log.Count(), before);
}

// A threaded timer ticking every millisecond, each tick taking busyMs.
std::unique_ptr<TTimerEx> BusyThreadedTimer(bool threadSafe, std::atomic<int>& ticks, int busyMs)
{
    auto timer = std::make_unique<TTimerEx>();
    timer->SetThreaded(true);
    timer->SetThreadSafe(threadSafe);
    timer->SetInterval(1);
    // ticks is captured by reference, so the caller's atomic must outlive the timer. The handler
    // sleeps busyMs so that each tick takes real time on the worker.
    timer->SetOnTimer([&ticks, busyMs](TObject*) {
        ++ticks;
        std::this_thread::sleep_for(std::chrono::milliseconds(busyMs));
    });
    return timer;
}

TEST(TimerEx, FreeingTheOwnerStopsTicksOnEveryPath)
{
    // The counter is shared by both loop rounds. Each round compares only against its own
    // snapshot, seen.
    std::atomic<int> ticks{0};
    for (bool threadSafe : {false, true}) {
        auto timer = BusyThreadedTimer(threadSafe, ticks, 2);
        // A plain sleep serves no events, so in the non-thread-safe round the worker's ticks pile
        // up in the event queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // ticks queue up unprocessed
        timer.reset();
        const int seen = ticks;
        Wait(30); // queued ticks of the freed timer must be dropped
        // A further plain sleep, so that a still-running worker in the thread-safe round would
        // have time to tick.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(ticks, seen);
    }
}

// Switching the threaded mode off, or freeing the timer, while its thread
// ticks returns once a tick in progress on that thread ended, and leaves no
// thread behind.
TEST(TimerEx, StoppingTheWorkerEndsItsThreadAtOnce)
{
    // Baseline thread count, taken before any worker exists. Each of the four combinations must
    // return to it.
    const int threads = test::ThreadCount();
    for (const bool threadSafe : {false, true}) {
        for (const bool free : {false, true}) {
            std::atomic<int> ticks{0};
            auto timer = BusyThreadedTimer(threadSafe, ticks, 5);
            // In the non-thread-safe rounds, this wait's event serving is what runs the queued
            // ticks.
            ASSERT_TRUE(WaitFor([&] { return ticks >= 2; }));
            QElapsedTimer clock;
            clock.start();
            if (free)
                timer.reset();
            else
                timer->SetThreaded(false);
            // Allows 500 ms, well above the 5 ms a tick in progress takes, so the stop must not
            // wait for the next interval or a long join.
            EXPECT_LT(clock.elapsed(), 500) << threadSafe << free;
            EXPECT_TRUE(WaitFor([&] { return test::ThreadCount() == threads; }, 1000)) << threadSafe << free;
        }
    }
}

} // namespace
} // namespace lumeno
