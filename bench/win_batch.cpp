// One batch run, in-process: the main window with the FileList of the arguments and Save
// pressed once. Prints the milliseconds the run took. Every file must convert (a failure
// would show the "Log" box, which nothing here closes).
#include "bench/batch_window.h"
#include "core/file_list.h"
#include "app/state.h"
#include "app/startup.h"
#include "win/dialog.h"
#include "core/ids.h"
#include "app/main_window.h"
#include "win/text.h"

#include <cstdio>

int main() {
    int refused = 0;
    HWND window = OpenBatchWindow("win_batch", refused);
    if (!window) return refused;

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_SAVE, 0), 0);
    QueryPerformanceCounter(&end);
    const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                      static_cast<double>(frequency.QuadPart);
    const std::string status = WindowTextOf(GetDlgItem(window, IDC_STATUS));
    std::printf("%.1f ms (%s)\n", ms, status.c_str());
    EndDialogRun(window, 0);
    return status.find("/ 0 are ko") == std::string::npos ? 1 : 0;
}
