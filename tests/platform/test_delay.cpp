// The program's one wait: how it ends, and that a thread that finishes wakes it at once.
#include "platform/delay.h"

#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace zenir;

namespace {

TEST(WaitInEvents, EndsWhenDoneTimedOutOrCancelled)
{
    QElapsedTimer clock;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    clock.start();
    EXPECT_EQ(waitInEvents(200, [] { return false; }), WaitEnd::TimedOut);
    EXPECT_GE(clock.elapsed(), 199);
    EXPECT_GT(ticks, 5) << "the program's timers run during the wait";

    // Asked again after each event, so a timer of the program can end it.
    bool finished = false;
    QTimer::singleShot(50, [&] { finished = true; });
    clock.restart();
    EXPECT_EQ(waitInEvents(5000, [&] { return finished; }), WaitEnd::Done);
    EXPECT_LT(clock.elapsed(), 2000);

    clock.restart();
    EXPECT_EQ(waitInEvents(5000, {}, [&] { return clock.elapsed() >= 100; }), WaitEnd::Cancelled);
    EXPECT_LT(clock.elapsed(), 2000);

    // Done comes first: a wait that is already over is not cancelled, nor timed out.
    EXPECT_EQ(waitInEvents(0, [] { return true; }, [] { return true; }), WaitEnd::Done);
}

TEST(WaitInEvents, AnotherThreadWakesItAtOnce)
{
    // Without cancelled() the wait would sleep through its whole bound unless woken.
    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> done{false};
        QElapsedTimer clock;
        clock.start();
        std::thread worker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            done = true;
            wakeWait();
        });
        EXPECT_EQ(waitInEvents(10000, [&] { return done.load(); }), WaitEnd::Done);
        worker.join();
        EXPECT_LT(clock.elapsed(), 1000) << "round " << round;
    }
}

} // namespace
