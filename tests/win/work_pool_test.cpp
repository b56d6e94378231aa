// The work pool waits for its work, unless told to leave it: a thread stuck in work must not
// hold the end of the pool, nor of the process.
#include "win/work_pool.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

TEST(WorkPool, EndsOnceItsWorkIsDone) {
    std::atomic<int> done{0};
    {
        WorkPool pool(2);
        for (int i = 0; i < 3; ++i)
            pool.Run([&done] {
                Sleep(150);
                ++done;
            });
    }
    EXPECT_EQ(done.load(), 3);
}

// Stuck work is left behind: the pool ends at once, and the thread, let go later, comes
// back into what the pool shared with it.
TEST(WorkPool, LeftWorkDoesNotHoldItsEnd) {
    const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(release);
    auto returned = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> quick{false};
    ULONGLONG ended = 0;
    // Should the pool wait for the stuck work after all, this lets it go after 3 s, so that
    // the test fails instead of hanging.
    std::thread watchdog([release] {
        if (WaitForSingleObject(release, 3000) == WAIT_TIMEOUT) SetEvent(release);
    });
    {
        WorkPool pool(2);
        pool.Run([release, returned] {
            WaitForSingleObject(release, INFINITE);
            returned->store(true);
        });
        pool.Run([&quick] { quick = true; });
        const ULONGLONG start = GetTickCount64();
        while (!quick && GetTickCount64() - start < 5000) pool.Wait(false, 50);
        ASSERT_TRUE(quick);
        // Nothing more finishes: the wait ends at its timeout.
        const ULONGLONG before = GetTickCount64();
        pool.Wait(false, 200);
        EXPECT_GE(GetTickCount64() - before, 150u);
        pool.LeaveUnfinished();
        ended = GetTickCount64();
    }
    EXPECT_LT(GetTickCount64() - ended, 1000u);
    EXPECT_FALSE(returned->load());
    SetEvent(release);
    watchdog.join();
    const ULONGLONG start = GetTickCount64();
    while (!returned->load() && GetTickCount64() - start < 5000) Sleep(10);
    EXPECT_TRUE(returned->load());
    Sleep(50); // the thread's last steps, after the work
    CloseHandle(release);
}

// Run in a child process: a pool left with work that never ends, and the process ending.
TEST(WorkPool, DISABLED_StuckWorkLeftAtTheEnd) {
    static const HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    WorkPool pool(1);
    pool.Run([] { WaitForSingleObject(never, INFINITE); });
    Sleep(100);
    pool.LeaveUnfinished();
    wchar_t name[64] = {};
    if (GetEnvironmentVariableW(L"WORK_POOL_LEFT", name, 64) > 0)
        if (HANDLE left = OpenEventW(EVENT_MODIFY_STATE, FALSE, name)) {
            SetEvent(left); // the pool is left, the process is to end
            CloseHandle(left);
        }
}

TEST(WorkPool, AProcessEndsWithStuckWorkLeft) {
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    std::wstring command = std::wstring(L"\"") + self +
                           L"\" --gtest_also_run_disabled_tests "
                           L"--gtest_filter=WorkPool.DISABLED_StuckWorkLeftAtTheEnd";
    const std::wstring name = L"duskmoor-work-pool-left-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE left = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_TRUE(left);
    SetEnvironmentVariableW(L"WORK_POOL_LEFT", name.c_str());
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &start, &child));
    const bool ended = WaitForSingleObject(child.hProcess, 30000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(child.hProcess, 1);
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    EXPECT_EQ(WaitForSingleObject(left, 0), WAIT_OBJECT_0); // the child ran the pool
    CloseHandle(left);
    EXPECT_TRUE(ended);
    EXPECT_EQ(status, 0u);
}

} // namespace
