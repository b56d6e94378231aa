// Running a piece of work that calls into code the program does not control (the picture
// decoder) so that a fault inside it ends the work, not the process.
#pragma once
#include <type_traits>
#include <utility>

// Runs work(context) on the calling thread. True when it ran to its end; false when a
// fault inside it (an access violation, an in-page error, an illegal instruction, an
// integer division by zero) was caught and the work abandoned where it stood: what it had
// allocated or locked by then stays so. Each thread has its own guard; guards nest.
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
