// Running a piece of work that calls into code its caller does not control, so that a fault
// inside it ends the work, not the process.
#pragma once
#include <type_traits>
#include <utility>

// Runs work(context) on the calling thread. True when it ran to its end; false when a
// fault inside it (an access violation, an in-page error, an illegal instruction, an
// integer division by zero) was caught and the work abandoned where it stood. The guard
// releases nothing of what the work held then: whether to give that up or leave it is the
// caller's decision, since only the caller knows what the work touches. A C++ exception is
// no fault: it passes through to the caller, and the guard is gone once it has. Each thread
// has its own guards; they nest.
bool RunGuarded(void (*work)(void*), void* context);

// The same for any callable.
template <typename Work> bool RunGuarded(Work&& work) {
    using W = std::remove_reference_t<Work>;
    return RunGuarded([](void* c) { (*static_cast<W*>(c))(); },
                      const_cast<void*>(static_cast<const void*>(&work)));
}

// From now on a fault that no guard catches ends the process at once with the fault's code
// as its status: no crash dialog, no debugger, nothing written.
void EndQuietlyOnUnguardedFault();
