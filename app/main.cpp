#include "app/console.h"
#include "app/main_window.h"
#include "app/save.h"
#include "app/startup.h"
#include "app/state.h"
#include "core/file_list.h"
#include "win/dialog.h"
#include "win/fault_guard.h"

// The whole program. A lone --help, -h, /? or --version prints its text and ends with 0
// before anything else starts. A console run makes no window: its status is what it
// returns. Any other start runs the main window, whose end code is the exit status; when
// that window cannot be had, the reason goes to standard error and the status is 2.
int main() {
    const std::string information = InformationAskedFor(CommandLineArguments(GetCommandLineW()));
    if (!information.empty()) {
        ConsoleWrite(information);
        return 0;
    }
    FileList = FileListFromCommandLine(GetCommandLineW());
    if (ChooseStartAction(FileList) == StartAction::ConsoleRun) {
        EndOnConsoleInterrupt();
        EndQuietlyOnUnguardedFault();
        // Without GDI+ no picture can be read: said like a window that cannot start.
        if (!StartPictureServices()) {
            ErrorLine("Cannot start: GDI+ could not be started");
            return 2;
        }
        // Its sources as typed: the run finds what each pattern stands for itself.
        return RunConsole(FileListAsTyped(GetCommandLineW()));
    }
    const char* failure = StartWindowServices();
    if (!failure) {
        MainWindow = CreateMainWindow();
        if (!MainWindow) failure = "the main window could not be created";
    }
    if (failure) {
        ErrorLine(std::string("Cannot start: ") + failure +
                  " (a window needs a display; a console run does not)");
        return 2;
    }
    // The console this program may have been given goes away once the window is there.
    FreeConsole();
    return RunModalDialog(MainWindow, MainProc);
}
