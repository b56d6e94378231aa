/*
 * Asks for a save name through the Windows common dialog and hands the choice back as ANSI text.
 * AskSaveName fills one wide buffer that carries the proposal in and the chosen path out. While
 * GetSaveFileNameW runs, it calls PlaceAtOwnerHook, which moves the dialog onto its owner.
 */
#include "core/save_dialog_win.h"

#include "ui/dialog_win.h"

#include <commdlg.h>

#include <vector>

UINT_PTR CALLBACK PlaceAtOwnerHook(HWND child, UINT msg, WPARAM, LPARAM lp) {
    // CDN_INITDONE comes once the dialog has finished arranging its controls, so the position set
    // at WM_INITDIALOG is applied again afterwards.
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
    return 0;
}

std::string AskSaveName(HWND owner, const std::string& proposal) {
    // Large enough to see a name longer than the program writes, so it is refused, not cut.
    std::vector<wchar_t> name(32768, L'\0');
    const std::wstring initial = AnsiToWide(proposal);
    // Copying at most size - 1 characters leaves the last zero in place as terminator.
    initial.copy(name.data(), name.size() - 1);
    std::wstring folder = initial;
    if (folder.empty()) {
        folder.resize(MAX_PATH);
        folder.resize(GetCurrentDirectoryW(MAX_PATH, folder.data()));
    }
    static const wchar_t filter[] = L"Bitmap (*.bmp)\0*.bmp\0";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = L"Save as 1bpp bitmap";
    ofn.lpstrDefExt = L"bmp";
    ofn.Flags =
        OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_ENABLEHOOK;
    ofn.lpfnHook = PlaceAtOwnerHook;
    // A failed dialog gives the same empty text as a cancelled one.
    if (!GetSaveFileNameW(&ofn)) return std::string();
    return WideToAnsi(name.data());
}
