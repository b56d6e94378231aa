/*
 * Builds name lists from command lines and drops, and starts COM, the common controls and GDI+.
 * FileList must be filled before OnMainInitDialog runs, because the window's first action is
 * chosen from it; a later drop replaces the list. Both routes post a message for the loading or
 * the batch instead of calling it, so that work begins only after the current handler has
 * returned.
 */
#include "app/startup.h"

#include "app/batch.h"
#include "app/picture.h"
#include "app/state.h"
#include "core/controls.h"
#include "core/file_list.h"
#include "core/ids.h"
#include "core/name_patterns.h"
#include "win/canvas.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/guards.h"
#include "win/text.h"
#include "win/tooltip.h"

#include <commctrl.h>
#include <objbase.h>

#include <vector>

void DropFileC::AppendFile(HWND, const std::string& path) {
    FileList += path;
    FileList += ListSeparator;
}

std::vector<std::u16string> CommandLineArguments(const wchar_t* commandLine) {
    // On Windows wchar_t and char16_t are both 16 bits wide, so the cast only renames the same
    // UTF-16 units.
    return SplitCommandLine(reinterpret_cast<const char16_t*>(commandLine));
}

std::string FileListFromCommandLine(const wchar_t* commandLine) {
    std::vector<std::string> names;
    // Patterns are matched while the names are still UTF-16; only the names that come out are
    // converted to the ANSI code page.
    for (const std::u16string& arg : ExpandPatterns(CommandLineArguments(commandLine), ListFolder))
        names.push_back(WideToAnsi(std::wstring(arg.begin(), arg.end())));
    return BuildFileList(names);
}

std::string FileListAsTyped(const wchar_t* commandLine) {
    std::vector<std::string> names;
    for (const std::u16string& arg : CommandLineArguments(commandLine))
        names.push_back(WideToAnsi(std::wstring(arg.begin(), arg.end())));
    return BuildFileList(names);
}

bool StartComAndControls() {
    // S_FALSE, COM already started on this thread, counts as success. The controls are started
    // even when COM failed, since the result is tested only at the end.
    const bool com = SUCCEEDED(CoInitialize(nullptr));
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    return InitCommonControlsEx(&icc) && com;
}

bool StartPictureServices() {
    // One flag says that a start was tried, the other how it went: a failed start is remembered
    // and not tried again.
    static bool started = false;
    static bool running = false;
    if (started) return running;
    started = true;
    Gdiplus::GdiplusStartupInput input; // version 1, no callback, thread and codecs on
    ULONG_PTR token = 0;
    running = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    return running;
}

const char* StartWindowServices() {
    if (!StartComAndControls()) return "COM or the common controls could not be started";
    if (!StartPictureServices()) return "GDI+ could not be started";
    return nullptr;
}

namespace {

void PostStartAction(HWND window) {
    switch (ChooseStartAction(FileList)) {
    case StartAction::Nothing: EnableWindow(GetDlgItem(window, IDC_SAVE), FALSE); break;
    case StartAction::Paste: PostMessageW(window, WM_PASTE_IMAGE, 0, 0); break;
    case StartAction::LoadOne: PostMessageW(window, WM_LOAD_FILE, 0, 0); break;
    case StartAction::Batch: PostMessageW(window, WM_BATCH_FILES, 0, 0); break;
    case StartAction::ConsoleRun: break; // a console run makes no window
    }
}

} // namespace

void OnMainInitDialog(HWND window) {
    MainWindow = window;
    // Made before the window accepts drops, because OnDropFiles uses it without a check.
    if (!DropCollector) DropCollector = new DropFileC();
    DragAcceptFiles(window, TRUE);
    CrossHatchViews(window);
    std::vector<ACCEL> table;
    for (const AcceleratorSpec& a : kMainAccelerators) table.push_back({a.flags, a.key, a.command});
    // The system copies the entries into its own table, so the vector may end with this function.
    SetAcceleratorTable(window,
                        CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
    SetTooltip(GetDlgItem(window, IDC_RESULT_VIEW), kResultViewHint);
    PostStartAction(window);
}

void OnDropFiles(HWND window, HDROP drop) {
    if (BatchRunning()) { // the running list must not change under the run
        DragFinish(drop);
        return;
    }
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    FileList.clear();
    for (UINT i = 0; i < count; ++i) {
        // Asked for its length first, every name the system can drop arrives whole.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        // The length leaves out the closing null, which the call still writes: a name of 8
        // characters needs a buffer of 9 and is cut back to 8, so no null gets into FileList.
        std::wstring name(static_cast<size_t>(length) + 1, L'\0');
        DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(length);
        DropCollector->AppendFile(window, WideToAnsi(name));
    }
    PostMessageW(window, CountNames(FileList) == 1 ? WM_LOAD_FILE : WM_BATCH_FILES, 0, 0);
    // Frees the drop's memory, so it comes after the last name is read; the early return above
    // does the same.
    DragFinish(drop);
}
