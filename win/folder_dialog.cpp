#include "win/folder_dialog.h"

#include "win/guards.h"

#include <shlobj.h>

#include <vector>

namespace {

struct PickerStart {
    const std::wstring* title;
    const std::wstring* initial;
};

// Places the picker at its owner's top-left corner, in front, as the file dialogs' hook
// does, gives it its title and opens it on the initial folder.
int CALLBACK PickerCallback(HWND dialog, UINT msg, LPARAM, LPARAM data) {
    if (msg != BFFM_INITIALIZED) return 0;
    const auto* start = reinterpret_cast<const PickerStart*>(data);
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT r;
    if (owner && GetWindowRect(owner, &r))
        SetWindowPos(dialog, HWND_TOP, r.left, r.top, 0, 0, SWP_NOSIZE);
    SetForegroundWindow(dialog);
    SetWindowTextW(dialog, start->title->c_str());
    if (!start->initial->empty())
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE,
                     reinterpret_cast<LPARAM>(start->initial->c_str()));
    return 0;
}

} // namespace

std::wstring AskFolder(HWND owner, const std::wstring& title, const std::wstring& instruction,
                       const std::wstring& initial) {
    PickerStart start{&title, &initial};
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = instruction.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    info.lpfn = PickerCallback;
    info.lParam = reinterpret_cast<LPARAM>(&start);
    const PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) return std::wstring();
    const ScopedCoTaskMem owned(chosen); // freed on every path out
    // Long enough for any path the system hands out.
    std::vector<wchar_t> path(32768, L'\0');
    if (!SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()),
                               GPFIDL_DEFAULT) &&
        !SHGetPathFromIDListW(chosen, path.data()))
        return std::wstring();
    return path.data();
}
