#include "win/work_pool.h"

int ProcessorCount() {
    const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return count > 0 ? static_cast<int>(count) : 1;
}

WorkPool::WorkPool(int threads) : finished_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    for (int i = 0; i < threads; ++i)
        if (HANDLE thread = CreateThread(nullptr, 0, Serve, this, 0, nullptr))
            threads_.push_back(thread);
}

WorkPool::~WorkPool() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        ending_ = true;
    }
    ready_.notify_all();
    for (HANDLE thread : threads_) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    if (finished_) CloseHandle(finished_);
}

void WorkPool::Run(std::function<void()> work) {
    if (threads_.empty()) {
        work();
        if (finished_) SetEvent(finished_);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.push_back(std::move(work));
    }
    ready_.notify_one();
}

void WorkPool::Wait(bool messages) {
    if (!finished_) return;
    if (messages)
        MsgWaitForMultipleObjectsEx(1, &finished_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    else
        WaitForSingleObject(finished_, INFINITE);
}

DWORD WINAPI WorkPool::Serve(void* pool) {
    WorkPool& self = *static_cast<WorkPool*>(pool);
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock<std::mutex> hold(self.lock_);
            self.ready_.wait(hold, [&self] { return self.ending_ || !self.queue_.empty(); });
            if (self.queue_.empty()) return 0; // ending, and nothing left to do
            work = std::move(self.queue_.front());
            self.queue_.pop_front();
        }
        work();
        SetEvent(self.finished_);
    }
}
