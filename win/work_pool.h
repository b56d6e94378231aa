// A few threads that run the work a thread hands to them, and that thread's wait for it.
#pragma once
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The number of processors the system runs threads on (at least 1).
int ProcessorCount();

// The physical memory available now, in bytes (0 when the system does not tell).
int64_t AvailablePhysicalMemory();

class WorkPool {
  public:
    explicit WorkPool(int threads);
    // Every piece of work handed out is finished before the threads end, unless the pool
    // was told to leave the unfinished work.
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Runs the work on one of the threads, as soon as one is free (on the calling thread,
    // at once, when the system gave no thread at all).
    void Run(std::function<void()> work);

    // Returns once a piece of work has finished since the last return (at once when one
    // has), with messages once the calling thread has input waiting, or after the timeout.
    void Wait(bool messages, DWORD timeoutMs = INFINITE);

    // The pool ends without waiting for the work still running: a thread stuck in it is
    // left to end on its own, holding what the pool shares with it until then. Work not
    // begun yet is dropped. What such work writes into must outlive the pool (share it).
    void LeaveUnfinished();

  private:
    struct Shared {
        std::mutex lock;
        std::condition_variable ready;
        std::deque<std::function<void()>> queue;
        bool ending = false;
        HANDLE finished = nullptr; // set as each piece of work ends
        ~Shared();
    };
    static DWORD WINAPI Serve(void* shared);

    std::shared_ptr<Shared> shared_;
    std::vector<HANDLE> threads_;
    bool leave_ = false;
};
