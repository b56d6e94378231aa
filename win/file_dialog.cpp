/*
 * Fills the record for a common file dialog and supplies the hook that moves the dialog once it is
 * initialized.
 */
#include "win/file_dialog.h"

UINT_PTR CALLBACK PlaceAtOwnerHook(HWND child, UINT msg, WPARAM, LPARAM lp) {
    // WM_INITDIALOG comes before the dialog arranges its controls and CDN_INITDONE after it, so
    // the placement is done at both.
    const bool ready = msg == WM_INITDIALOG ||
                       (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == CDN_INITDONE);
    if (ready) {
        // The hook's dialog is a child of the Explorer-style dialog itself.
        HWND dialog = GetParent(child);
        HWND owner = GetWindow(dialog, GW_OWNER);
        RECT r;
        if (owner && GetWindowRect(owner, &r))
            SetWindowPos(dialog, HWND_TOP, r.left, r.top, 0, 0, SWP_NOSIZE);
        SetForegroundWindow(dialog);
    }
    // Zero leaves the message to the dialog's own processing.
    return 0;
}

std::wstring CurrentFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(GetCurrentDirectoryW(MAX_PATH, folder.data()));
    return folder;
}

OPENFILENAMEW FileDialogRecord(HWND owner, const wchar_t* filter, std::vector<wchar_t>& name,
                               const wchar_t* folder, const wchar_t* title, DWORD flags) {
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    // The record borrows the buffer: resizing name before the dialog ends could leave this pointer
    // dangling.
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrInitialDir = folder;
    ofn.lpstrTitle = title;
    ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLEHOOK;
    ofn.lpfnHook = PlaceAtOwnerHook;
    return ofn;
}
