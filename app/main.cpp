#include "app/startup_win.h"

int main() {
    return ProgramMain();
}
