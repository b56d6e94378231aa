// Faults inside guarded work end the work, not the process: on each thread for itself, in
// nested guards, and again and again.
#include "win/fault_guard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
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

// Run alone by the test below, in a process of its own: a fault outside any guard.
TEST(FaultGuard, DISABLED_UnguardedFault) {
    EndQuietlyOnUnguardedFault();
    ReadNowhere();
}

// A fault no guard catches ends the process with the fault's code as its status, with no
// crash text and no debugger (which would wait for an answer).
TEST(FaultGuard, AnUnguardedFaultEndsTheProcessQuietly) {
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    std::wstring command = std::wstring(L"\"") + self +
                           L"\" --gtest_also_run_disabled_tests "
                           L"--gtest_filter=FaultGuard.DISABLED_UnguardedFault";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = writeEnd;
    start.hStdError = writeEnd;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                               &start, &child));
    CloseHandle(writeEnd);
    // Its few lines fit the pipe: it is awaited first, so that a debugger holding it cannot
    // stall the test.
    const bool ended = WaitForSingleObject(child.hProcess, 30000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(child.hProcess, 1);
    std::string output;
    char buffer[4096];
    DWORD read = 0;
    while (ended && PeekNamedPipe(readEnd, nullptr, 0, nullptr, &read, nullptr) && read > 0 &&
           ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr))
        output.append(buffer, read);
    CloseHandle(readEnd);
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    EXPECT_TRUE(ended);
    EXPECT_EQ(status, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_EQ(output.find("nhandled"), std::string::npos) << output;
    EXPECT_NE(output.find("DISABLED_UnguardedFault"), std::string::npos) << output; // it ran
}

} // namespace
