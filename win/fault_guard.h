// Running a piece of work that calls into code the program does not control (the picture
// decoder) so that a fault inside it ends the work, not the process.
#pragma once
#include <type_traits>
#include <utility>

// Runs work(context) on the calling thread. True when it ran to its end; false when a
// fault inside it was caught and the work was abandoned.
bool RunGuarded(void (*work)(void*), void* context);

// The same for any callable.
template <typename Work> bool RunGuarded(Work&& work) {
    using W = std::remove_reference_t<Work>;
    return RunGuarded([](void* c) { (*static_cast<W*>(c))(); },
                      const_cast<void*>(static_cast<const void*>(&work)));
}
