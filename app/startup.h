// Start-up services, the choice of run mode and the drop intake.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

// Collects dropped names into FileList.
class DropFileC {
  public:
    // Appends path + ListSeparator to FileList; the window is not used.
    void AppendFile(HWND window, const std::string& path);
};

// COM for the thread and the common control classes; false when either failed.
bool StartComAndControls();
// GDI+, started once and never shut down; false when it could not be started.
bool StartPictureServices();
// Both, for a start with a window: nullptr, or the reason the window cannot be run.
const char* StartWindowServices();

// The arguments of a UTF-16 command line, as typed.
std::vector<std::u16string> CommandLineArguments(const wchar_t* commandLine);

// FileList from a UTF-16 command line, each picture name holding "*" or "?" replaced by the
// files of its folder that it matches (ExpandPatterns).
std::string FileListFromCommandLine(const wchar_t* commandLine);

// FileList from a UTF-16 command line with every name as typed, patterns included: a console
// run finds the files of its sources itself (RunConsole).
std::string FileListAsTyped(const wchar_t* commandLine);

// WM_INITDIALOG of the main window: drop target, cleared views, then the run mode.
void OnMainInitDialog(HWND window);

// WM_DROPFILES: the dropped names replace FileList; one loads, several make a batch.
void OnDropFiles(HWND window, HDROP drop);
