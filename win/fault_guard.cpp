#include "win/fault_guard.h"

bool RunGuarded(void (*work)(void*), void* context) {
    work(context);
    return true;
}
