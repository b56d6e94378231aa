#include "app/status.h"

#include "core/controls.h"
#include "core/ids.h"
#include "win/text.h"

#include <commctrl.h>

int ReadThreshold(HWND window) {
    return static_cast<int>(SendDlgItemMessageW(window, IDC_THRESHOLD, TBM_GETPOS, 0, 0));
}

void SetThreshold(HWND window, int threshold) {
    SendDlgItemMessageW(window, IDC_THRESHOLD, TBM_SETPOS, TRUE, threshold);
    if (HWND label = GetDlgItem(window, IDC_THRESHOLD_LABEL))
        SetWindowTextAnsi(label, ThresholdLabelText(threshold));
}

void SetStatus(HWND window, const char* text) {
    if (HWND status = GetDlgItem(window, IDC_STATUS)) SetWindowTextAnsi(status, text);
}

void SetStatus(HWND window, const std::string& text) {
    SetStatus(window, text.c_str());
}

void ShowErrorBox(HWND owner, const std::string& text) {
    MessageBoxW(owner, AnsiToWide(text).c_str(), L"Error", MB_OK | MB_ICONEXCLAMATION);
}
