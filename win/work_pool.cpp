#include "win/work_pool.h"

int ProcessorCount() {
    const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return count > 0 ? static_cast<int>(count) : 1;
}

WorkPool::WorkPool(int threads) : finished_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
}

WorkPool::~WorkPool() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        ending_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : threads_) t.join();
    if (finished_) CloseHandle(finished_);
}

void WorkPool::Run(std::function<void()> work) {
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

void WorkPool::Serve() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock<std::mutex> hold(lock_);
            ready_.wait(hold, [this] { return ending_ || !queue_.empty(); });
            if (queue_.empty()) return; // ending, and nothing left to do
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
        SetEvent(finished_);
    }
}
