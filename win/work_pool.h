// A few threads that run the work a thread hands to them, and that thread's wait for it.
#pragma once
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// The number of processors the system runs threads on (at least 1).
int ProcessorCount();

class WorkPool {
  public:
    explicit WorkPool(int threads);
    // Every piece of work handed out is finished before the threads end.
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Runs the work on one of the threads, as soon as one is free (on the calling thread,
    // at once, when the system gave no thread at all).
    void Run(std::function<void()> work);

    // Returns once a piece of work has finished since the last return (at once when one
    // has) or, with messages, once the calling thread has input waiting.
    void Wait(bool messages);

  private:
    static DWORD WINAPI Serve(void* pool);

    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
    bool ending_ = false;
    HANDLE finished_ = nullptr; // set as each piece of work ends
    std::vector<HANDLE> threads_;
};
