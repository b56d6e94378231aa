/*
 * Writes the status line and shows error boxes. A window without an IDC_STATUS control, or a null
 * window, is passed over silently, so callers need not check first.
 */
#include "app/status.h"

#include "core/controls.h"
#include "core/ids.h"
#include "win/text.h"

void SetStatus(HWND window, const char* text) {
    if (HWND status = GetDlgItem(window, IDC_STATUS)) SetWindowTextAnsi(status, text);
}

void SetStatus(HWND window, const std::string& text) {
    SetStatus(window, text.c_str());
}

void SetStatusUtf8(HWND window, const std::string& text) {
    if (HWND status = GetDlgItem(window, IDC_STATUS))
        SetWindowTextW(status, CodePageToWide(CP_UTF8, text).c_str());
}

void ShowErrorBox(HWND owner, const std::string& text) {
    MessageBoxW(owner, AnsiToWide(text).c_str(), L"Error", MB_OK | MB_ICONEXCLAMATION);
}
