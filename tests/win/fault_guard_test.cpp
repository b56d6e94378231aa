// Faults inside guarded work end the work, not the process: on each thread for itself, in
// nested guards, again and again, and after a C++ exception has passed through a guard.
#include "win/fault_guard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <new>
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

// Run alone by the test below, each in a process of its own (a guard left naming a frame
// that is gone would resume there, and the process would not end well): faults outside any
// guard and in an outer one, before and after a C++ exception left a guard.
TEST(FaultGuard, DISABLED_UnguardedFault) {
    EndQuietlyOnUnguardedFault();
    ReadNowhere();
}

TEST(FaultGuard, DISABLED_UnguardedFaultAfterAnExceptionLeftAGuard) {
    EndQuietlyOnUnguardedFault();
    try {
        RunGuarded([] { throw std::bad_alloc(); });
    } catch (const std::bad_alloc&) {}
    ReadNowhere();
}

TEST(FaultGuard, DISABLED_FaultInTheOuterGuardAfterAnExceptionLeftTheInnerOne) {
    EndQuietlyOnUnguardedFault();
    bool thrown = false, outerGoesOn = false;
    EXPECT_FALSE(RunGuarded([&] {
        try {
            RunGuarded([] { throw std::bad_alloc(); });
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        outerGoesOn = true;
        ReadNowhere();
    }));
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(outerGoesOn);
}

struct ChildRun {
    bool ended = false;
    DWORD status = 0;
    std::string output;
};

// Runs one test of this program in a process of its own. Its few lines fit the pipe: it is
// awaited first, so that a debugger holding it cannot stall the test.
ChildRun RunAlone(const std::string& test) {
    ChildRun run;
    wchar_t self[MAX_PATH];
    if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) return run;
    std::wstring command = std::wstring(L"\"") + self +
                           L"\" --gtest_also_run_disabled_tests --gtest_filter=" +
                           std::wstring(test.begin(), test.end());
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = writeEnd;
    start.hStdError = writeEnd;
    PROCESS_INFORMATION child{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &start, &child);
    CloseHandle(writeEnd);
    if (started) {
        run.ended = WaitForSingleObject(child.hProcess, 30000) == WAIT_OBJECT_0;
        if (!run.ended) TerminateProcess(child.hProcess, 1);
        char buffer[4096];
        DWORD read = 0;
        while (run.ended && PeekNamedPipe(readEnd, nullptr, 0, nullptr, &read, nullptr) &&
               read > 0 && ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr))
            run.output.append(buffer, read);
        GetExitCodeProcess(child.hProcess, &run.status);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    CloseHandle(readEnd);
    return run;
}

// A fault no guard catches ends the process with the fault's code as its status, with no
// crash text and no debugger (which would wait for an answer); one inside a guard ends only
// the guarded work. A C++ exception that left a guard earlier changes neither.
TEST(FaultGuard, EachFaultEndsWhatItShouldInAProcessOfItsOwn) {
    const struct {
        const char* test;
        DWORD status;
    } cases[] = {
        {"DISABLED_UnguardedFault", EXCEPTION_ACCESS_VIOLATION},
        {"DISABLED_UnguardedFaultAfterAnExceptionLeftAGuard", EXCEPTION_ACCESS_VIOLATION},
        {"DISABLED_FaultInTheOuterGuardAfterAnExceptionLeftTheInnerOne", 0}, // it passed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test);
        const ChildRun run = RunAlone(std::string("FaultGuard.") + c.test);
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(run.status, c.status) << std::hex << run.status;
        EXPECT_EQ(run.output.find("nhandled"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.test), std::string::npos) << run.output; // it ran
    }
}

} // namespace
