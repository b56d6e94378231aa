#include "app/console.h"

#include "app/picture.h"
#include "app/save.h"
#include "app/state.h"
#include "core/file_list.h"
#include "core/ids.h"
#include "core/paths.h"
#include "win/dialog.h"
#include "win/text.h"

#include <commctrl.h>

namespace {
HANDLE ConsoleOutput = nullptr; // cached standard output, none at start
bool ConsoleCreated = false;
} // namespace

bool ConsoleWrite(const std::string& text) {
    if (!ConsoleOutput) ConsoleOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    if (ConsoleOutput == INVALID_HANDLE_VALUE) {
        ConsoleCreated = true;
        FreeConsole();
        if (AllocConsole()) ConsoleOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    }
    if (ConsoleOutput == INVALID_HANDLE_VALUE || ConsoleOutput == nullptr) return ConsoleCreated;
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(ConsoleOutput, &mode)) {
        // A real console reads UTF-16 whatever its own code page.
        const std::wstring wide = AnsiToWide(text);
        WriteConsoleW(ConsoleOutput, wide.data(), static_cast<DWORD>(wide.size()), &written,
                      nullptr);
    } else {
        // Redirected to a file or a pipe: the text's own bytes.
        WriteFile(ConsoleOutput, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    return ConsoleCreated;
}

void OnConsoleRun(HWND window) {
    const int64_t requested = ReadConsoleThreshold(NameAt(FileList, 2));
    HWND slider = GetDlgItem(window, IDC_THRESHOLD);
    SendMessageW(slider, TBM_SETPOS, TRUE, static_cast<LPARAM>(ClampThreshold(requested)));
    const int applied = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));

    CurrentFile = NameAt(FileList, 1);
    Gdiplus::GpImage* picture = LoadPicture(CurrentFile);
    if (!picture || !AcceptPicture(window, picture, false)) {
        ConsoleWrite("Error loading " + CurrentFile);
        EndDialogRun(window, 1);
        return;
    }
    PumpOneMessage(10);

    std::string target = NameAt(FileList, 3);
    if (target.empty()) target = TargetName(CurrentFile);
    // Written only under the very name asked for: a name too long for the program's
    // buffers is a failure, not a file under a cut name.
    const std::string fileName = WritableName(target, AnsiIsUtf8());
    const bool saved =
        !fileName.empty() &&
        SaveWindowBitmap(fileName.c_str(), GetDlgItem(window, IDC_RESULT_VIEW), BI_RGB, 1) == 1;
    if (saved) {
        ConsoleWrite("Successfully created " + target + " with threshold " +
                     std::to_string(applied));
        EndDialogRun(window, 0);
    } else {
        ConsoleWrite("Error converting " + CurrentFile);
        EndDialogRun(window, 2);
    }
}
