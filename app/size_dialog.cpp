/*
 * Builds the size dialog control by control, fills its fields from the given options and holds the
 * caller in a loop until the dialog ends. The answer lives in a SizeAsk on AskSize's stack, which
 * SizeProc finds through a window property. Confirm reads the fields into a copy, so a field that
 * does not read changes neither the SizeAsk nor the caller's options.
 */
#include "app/size_dialog.h"

#include "app/status.h"
#include "core/ids.h"
#include "core/road_choices.h"
#include "win/dialog.h"
#include "win/text.h"

namespace {

// What an open size dialog fills in, and whether it was confirmed: held by the caller of
// AskSize, reached from the dialog through its property.
struct SizeAsk {
    PrepareOptions options;
    bool confirmed = false;
};
constexpr wchar_t kAskProperty[] = L"SizeAsk";

SizeAsk* AskOf(HWND dialog) {
    return static_cast<SizeAsk*>(GetPropW(dialog, kAskProperty));
}

void FillFields(HWND dialog, const SizeFields& fields) {
    SetWindowTextAnsi(GetDlgItem(dialog, IDC_SIZE_WIDTH), fields.width);
    SetWindowTextAnsi(GetDlgItem(dialog, IDC_SIZE_HEIGHT), fields.height);
    HWND fit = GetDlgItem(dialog, IDC_SIZE_FIT);
    for (const char* name : kFitNames)
        SendMessageA(fit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The fit goes in and comes back as the index of its list entry, the background as text.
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
    // CB_GETCURSEL gives -1 (CB_ERR) when no entry is selected, and ReadSizeFields then gets that
    // -1.
    fields.fit = static_cast<int>(SendDlgItemMessageW(dialog, IDC_SIZE_FIT, CB_GETCURSEL, 0, 0));
    fields.background = WindowTextOf(GetDlgItem(dialog, IDC_SIZE_BACKGROUND));
    return fields;
}

void Confirm(HWND dialog, SizeAsk& ask) {
    // The copy starts from the options asked with, so settings that have no field here are carried
    // through.
    PrepareOptions options = ask.options;
    std::string error;
    int field = 0;
    if (!ReadSizeFields(ReadFields(dialog), options, error, field)) {
        ShowErrorBox(dialog, error);
        HWND wrong = GetDlgItem(dialog, field);
        SetFocus(wrong);
        SendMessageW(wrong, EM_SETSEL, 0, -1);
        return;
    }
    ask.options = options;
    // Set before the run ends: AskSize looks at it as soon as its loop returns.
    ask.confirmed = true;
    EndDialogRun(dialog, IDOK);
}

INT_PTR SizeProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    // Once the property is gone AskOf gives null, so a late command cannot reach the SizeAsk.
    if (msg == WM_DESTROY) RemovePropW(dialog, kAskProperty);
    SizeAsk* ask = AskOf(dialog);
    if (msg != WM_COMMAND || !ask) return 0;
    const int code = HIWORD(wParam);
    // 0 is a button's click, 1 an accelerator. A combo box's CBN_SELCHANGE is 1 too, but it
    // carries the combo box's own id and so matches neither test below.
    if (code != 0 && code != 1) return 0;
    if (LOWORD(wParam) == IDOK) Confirm(dialog, *ask);
    if (LOWORD(wParam) == IDCANCEL) EndDialogRun(dialog, IDCANCEL);
    return 0;
}

} // namespace

bool AskSize(HWND owner, PrepareOptions& options) {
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
    // Without the property SizeProc would ignore OK and Cancel alike, so the dialog is given up
    // before it runs.
    if (!SetPropW(dialog, kAskProperty, &ask)) {
        DestroyWindow(dialog);
        return false;
    }
    BeginDialogRun(dialog, SizeProc, true);
    HWND first = GetDlgItem(dialog, IDC_SIZE_WIDTH);
    SetFocus(first);
    SendMessageW(first, EM_SETSEL, 0, -1);
    RunDialogLoop(dialog);
    if (ask.confirmed) options = ask.options;
    return ask.confirmed;
}
