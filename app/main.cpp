#include "app/main_window.h"
#include "app/save.h"
#include "app/startup.h"
#include "app/state.h"
#include "core/file_list.h"
#include "win/dialog.h"

// The whole program: the main window's run, whose end code is the exit status.
int main() {
    StartComAndControls();
    FileList = FileListFromCommandLine(GetCommandLineW());
    if (AsksForConsoleRun(FileList))
        EndOnConsoleInterrupt();
    else
        FreeConsole();
    StartPictureServices();
    MainWindow = CreateMainWindow();
    if (!MainWindow) return 1;
    return RunModalDialog(MainWindow, MainProc);
}
