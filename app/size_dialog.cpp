#include "app/size_dialog.h"

#include "app/status.h"
#include "core/ids.h"
#include "core/road_choices.h"
#include "win/dialog.h"
#include "win/text.h"

namespace {

// The one size dialog open: the options it fills in, and whether they were confirmed.
struct SizeAsk {
    PrepareOptions options;
    bool confirmed = false;
};
SizeAsk* g_ask = nullptr;

void FillFields(HWND dialog, const SizeFields& fields) {
    SetWindowTextAnsi(GetDlgItem(dialog, IDC_SIZE_WIDTH), fields.width);
    SetWindowTextAnsi(GetDlgItem(dialog, IDC_SIZE_HEIGHT), fields.height);
    HWND fit = GetDlgItem(dialog, IDC_SIZE_FIT);
    for (const char* name : kFitNames)
        SendMessageA(fit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageW(fit, CB_SETCURSEL, static_cast<WPARAM>(fields.fit), 0);
    HWND background = GetDlgItem(dialog, IDC_SIZE_BACKGROUND);
    for (const char* name : kBackgroundChoices)
        SendMessageA(background, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SetWindowTextAnsi(background, fields.background);
}

SizeFields ReadFields(HWND dialog) {
    SizeFields fields;
    fields.width = WindowTextOf(GetDlgItem(dialog, IDC_SIZE_WIDTH));
    fields.height = WindowTextOf(GetDlgItem(dialog, IDC_SIZE_HEIGHT));
    fields.fit = static_cast<int>(SendDlgItemMessageW(dialog, IDC_SIZE_FIT, CB_GETCURSEL, 0, 0));
    fields.background = WindowTextOf(GetDlgItem(dialog, IDC_SIZE_BACKGROUND));
    return fields;
}

void Confirm(HWND dialog) {
    PrepareOptions options = g_ask->options;
    std::string error;
    int field = 0;
    if (!ReadSizeFields(ReadFields(dialog), options, error, field)) {
        ShowErrorBox(dialog, error);
        HWND wrong = GetDlgItem(dialog, field);
        SetFocus(wrong);
        SendMessageW(wrong, EM_SETSEL, 0, -1);
        return;
    }
    g_ask->options = options;
    g_ask->confirmed = true;
    EndDialogRun(dialog, IDOK);
}

INT_PTR SizeProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_COMMAND || !g_ask) return 0;
    const int code = HIWORD(wParam);
    if (code != 0 && code != 1) return 0;
    if (LOWORD(wParam) == IDOK) Confirm(dialog);
    if (LOWORD(wParam) == IDCANCEL) EndDialogRun(dialog, IDCANCEL);
    return 0;
}

} // namespace

bool AskSize(HWND owner, PrepareOptions& options) {
    if (g_ask) return false; // one at a time
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_NOFAILCREATE |
                        DS_3DLOOK | DS_MODALFRAME;
    HWND dialog = CreateTemplateDialog(owner, style, WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME,
                                       kSizeDialogWidth, kSizeDialogHeight);
    if (!dialog) return false;
    SetWindowTextAnsi(dialog, kSizeDialogTitle);
    for (const ControlSpec& c : kSizeDialogControls)
        AddControl(dialog, c.className, c.text, c.id, c.style, c.x, c.y, c.width, c.height);
    FillFields(dialog, SizeFieldsFor(options));
    SizeAsk ask;
    ask.options = options;
    g_ask = &ask;
    BeginDialogRun(dialog, SizeProc, true);
    HWND first = GetDlgItem(dialog, IDC_SIZE_WIDTH);
    SetFocus(first);
    SendMessageW(first, EM_SETSEL, 0, -1);
    RunDialogLoop(dialog);
    g_ask = nullptr;
    if (ask.confirmed) options = ask.options;
    return ask.confirmed;
}
