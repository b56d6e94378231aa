#include "win/fault_guard.h"

#include <windows.h>

#include <csetjmp>

namespace {

// One per RunGuarded call in progress, linked to the one it runs inside on the same thread.
struct Guard {
    std::jmp_buf resume;
    Guard* outer;
};

// The innermost guard of each thread, in a slot of its own: a fault resumes in a guard of
// the thread it happened on, never in another thread's.
DWORD GuardSlot() {
    static const DWORD slot = TlsAlloc();
    return slot;
}

bool IsFault(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT: return true;
    // A stack overflow leaves no stack safe to resume on; a breakpoint or a C++ exception is
    // its own handlers' to deal with.
    default: return false;
    }
}

// Seen first for every exception of the process: a fault on a thread inside a guard
// resumes where that guard began; anything else goes on as if this were not here.
LONG CALLBACK OnException(EXCEPTION_POINTERS* exception) {
    Guard* guard = static_cast<Guard*>(TlsGetValue(GuardSlot()));
    if (!guard || !IsFault(exception->ExceptionRecord->ExceptionCode))
        return EXCEPTION_CONTINUE_SEARCH;
    std::longjmp(guard->resume, 1);
}

// Makes a guard the thread's innermost for as long as it lives. Given back in a destructor,
// the outer guard is the innermost again however the work ends: were a C++ exception to
// leave the slot naming this guard, a later fault, even one outside any guard, would resume
// in a frame that no longer exists.
class Installed {
  public:
    Installed(DWORD slot, Guard& guard) : slot_(slot), guard_(guard) {
        guard_.outer = static_cast<Guard*>(TlsGetValue(slot_));
        TlsSetValue(slot_, &guard_);
    }
    ~Installed() { TlsSetValue(slot_, guard_.outer); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

  private:
    DWORD slot_;
    Guard& guard_;
};

// Runs work inside a guard; kept out of line so that its frame is the one resumed.
__declspec(noinline) bool RunInside(Guard& guard, void (*work)(void*), void* context) {
    if (setjmp(guard.resume) != 0) return false;
    work(context);
    return true;
}

LONG WINAPI EndAtOnce(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

bool RunGuarded(void (*work)(void*), void* context) {
    static const PVOID handler = AddVectoredExceptionHandler(1, OnException);
    const DWORD slot = GuardSlot();
    if (!handler || slot == TLS_OUT_OF_INDEXES) { // no guard to be had: run unguarded
        work(context);
        return true;
    }
    Guard guard;
    const Installed installed(slot, guard);
    return RunInside(guard, work, context);
}

void EndQuietlyOnUnguardedFault() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndAtOnce);
}
