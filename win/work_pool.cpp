/*
 * Runs work on a fixed set of threads fed from one locked queue, and reports the processor count
 * and the free memory. Run queues a piece, a thread in Serve takes the oldest one and runs it
 * outside the lock, then signals the event that Wait sleeps on. The state both sides use lives in
 * Shared, which is freed by its last holder, pool or thread.
 */
#include "win/work_pool.h"

int ProcessorCount() {
    const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return count > 0 ? static_cast<int>(count) : 1;
}

int64_t AvailablePhysicalMemory() {
    MEMORYSTATUSEX status{};
    // The call fails unless the size is filled in first.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return static_cast<int64_t>(status.ullAvailPhys);
}

WorkPool::Shared::~Shared() {
    if (finished) CloseHandle(finished);
}

WorkPool::WorkPool(int threads) : shared_(std::make_shared<Shared>()) {
    // Resets itself when a wait takes it: two pieces finishing before one Wait leave a single
    // signal, so returns must not be counted as pieces.
    shared_->finished = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    for (int i = 0; i < threads; ++i) {
        // Each thread holds the shared part for as long as it runs, so that a thread left in
        // unfinished work never reaches freed memory when it comes back.
        auto* hold = new std::shared_ptr<Shared>(shared_);
        if (HANDLE thread = CreateThread(nullptr, 0, Serve, hold, 0, nullptr))
            threads_.push_back(thread);
        else
            delete hold;
    }
}

WorkPool::~WorkPool() {
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        // Set under the lock, or a thread between its check and its sleep could miss the wake-up.
        shared_->ending = true;
        if (leave_) shared_->queue.clear();
    }
    shared_->ready.notify_all();
    for (HANDLE thread : threads_) {
        if (!leave_) WaitForSingleObject(thread, INFINITE);
        // Closing the handle does not stop a thread that still runs.
        CloseHandle(thread);
    }
}

void WorkPool::Run(std::function<void()> work) {
    if (threads_.empty()) {
        work();
        if (shared_->finished) SetEvent(shared_->finished);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->queue.push_back(std::move(work));
    }
    shared_->ready.notify_one();
}

void WorkPool::Wait(bool messages, DWORD timeoutMs) {
    HANDLE finished = shared_->finished;
    if (!finished) return;
    if (messages)
        MsgWaitForMultipleObjectsEx(1, &finished, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    else
        WaitForSingleObject(finished, timeoutMs);
}

void WorkPool::LeaveUnfinished() {
    leave_ = true;
}

DWORD WINAPI WorkPool::Serve(void* hold) {
    const std::unique_ptr<std::shared_ptr<Shared>> owner(
        static_cast<std::shared_ptr<Shared>*>(hold));
    Shared& self = **owner;
    for (;;) {
        // Made anew each round, so what the work captured is released before the thread sleeps
        // again.
        std::function<void()> work;
        {
            std::unique_lock<std::mutex> lock(self.lock);
            self.ready.wait(lock, [&self] { return self.ending || !self.queue.empty(); });
            if (self.queue.empty()) return 0; // ending, and nothing left to do
            work = std::move(self.queue.front());
            self.queue.pop_front();
        }
        work();
        SetEvent(self.finished);
    }
}
