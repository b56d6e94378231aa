// Faults inside guarded work end the work, not the process: on each thread for itself, in
// nested guards, and again and again.
#include "win/fault_guard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

volatile int* volatile Nowhere = nullptr; // every read and write of it happens

int ReadNowhere() {
    return *Nowhere;
}

TEST(FaultGuard, WorkThatEndsRunsWhole) {
    int steps = 0;
    EXPECT_TRUE(RunGuarded([&] { steps = 2; }));
    EXPECT_EQ(steps, 2);
}

TEST(FaultGuard, AFaultEndsTheWorkWhereItStands) {
    int before = 0, after = 0;
    EXPECT_FALSE(RunGuarded([&] {
        before = 1;
        after = ReadNowhere();
        after = 2;
    }));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    // A write and an integer division by zero too, one after the other.
    EXPECT_FALSE(RunGuarded([] { *Nowhere = 5; }));
    volatile int zero = 0;
    EXPECT_FALSE(RunGuarded([&] { before = 7 / zero; }));
    EXPECT_TRUE(RunGuarded([] {}));
}

TEST(FaultGuard, NestedGuardsEachCatchTheirOwn) {
    bool inner = true, outerGoesOn = false;
    EXPECT_TRUE(RunGuarded([&] {
        inner = RunGuarded([] { ReadNowhere(); });
        outerGoesOn = true;
    }));
    EXPECT_FALSE(inner);
    EXPECT_TRUE(outerGoesOn);
    EXPECT_FALSE(RunGuarded([] {
        RunGuarded([] {});
        ReadNowhere(); // the outer guard, restored after the inner one ended
    }));
}

TEST(FaultGuard, ThreadsFaultingAtOnceEachResumeInTheirOwnGuard) {
    constexpr int kThreads = 6, kRounds = 200;
    std::atomic<int> caught{0}, finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                if ((i + t) % 2) {
                    if (!RunGuarded([] { ReadNowhere(); })) ++caught;
                } else {
                    if (RunGuarded([] { Sleep(0); })) ++finished;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(caught + finished, kThreads * kRounds);
    EXPECT_EQ(caught, kThreads * kRounds / 2);
}

} // namespace
