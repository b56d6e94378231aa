/*
 * Runs the modeless dialog with the brightness, contrast and gamma sliders. CurrentPrepare.tone
 * holds the tone in force and the controls only mirror it: a slider's move becomes a new Tone,
 * which SetTone stores and renders. While a batch runs, the dialog turns down moves and resets.
 * LayOutToneDialog supplies the places and texts, at 96 dpi when the dialog is built and at the
 * new dpi after a change.
 */
#include "app/tone_window.h"

#include "app/batch.h"
#include "app/render.h"
#include "app/state.h"
#include "app/status.h"
#include "app/views.h"
#include "core/choices.h"
#include "core/ids.h"
#include "core/tone.h"
#include "win/dialog.h"
#include "win/dpi.h"
#include "win/text.h"

#include <commctrl.h>

#include <string>
#include <utility>

namespace {

DWORD StyleOf(ToneControlKind kind) {
    switch (kind) {
    case ToneControlKind::Label: return WS_CHILD | WS_VISIBLE | SS_LEFT;
    case ToneControlKind::Slider:
        return WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_BOTH | TBS_NOTICKS;
    case ToneControlKind::Value: return WS_CHILD | WS_VISIBLE | SS_RIGHT;
    case ToneControlKind::Button: break;
    }
    return WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
}

const char* ClassOf(ToneControlKind kind) {
    switch (kind) {
    case ToneControlKind::Slider: return TRACKBAR_CLASSA;
    case ToneControlKind::Button: return "BUTTON";
    case ToneControlKind::Label:
    case ToneControlKind::Value: break;
    }
    return "STATIC";
}

// A page (PageUp, PageDown, a click beside the thumb) of each slider: about a twentieth of
// its range; the arrow keys step by one.
int PageOf(int sliderId) {
    return sliderId == IDC_TONE_BRIGHTNESS ? 16 : 10;
}

// The sliders and value texts show the tone.
void ShowToneValues(HWND dialog, const Tone& tone) {
    const std::pair<int, int> positions[] = {{IDC_TONE_BRIGHTNESS, tone.brightness},
                                             {IDC_TONE_CONTRAST, tone.contrast},
                                             {IDC_TONE_GAMMA, tone.gammaHundredths}};
    // TBM_SETPOS sends no WM_HSCROLL, so this does not come back through OnToneScroll. A trackbar
    // keeps the position within its range, so the ranges must have been set before.
    for (const auto& [id, position] : positions)
        SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, position);
    for (const ToneControl& c : LayOutToneDialog(96, tone).controls)
        if (c.kind == ToneControlKind::Value) SetWindowTextAnsi(GetDlgItem(dialog, c.id), c.text);
}

void OnToneScroll(HWND dialog, HWND slider) {
    // The handle is null when the message comes from a window's own scroll bar and not from a
    // control.
    if (!slider) return;
    const int id = GetDlgCtrlID(slider);
    // The position is asked of the slider because only the thumb's drag codes carry it in the
    // message.
    const Tone tone = ToneWithSlider(CurrentPrepare.tone, id,
                                     static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0)));
    // A batch run renders all its pictures by the choices it started with.
    if (BatchRunning()) {
        // The thumb has already moved by now, so it is put back to the tone in force.
        ShowToneValues(dialog, CurrentPrepare.tone);
        return;
    }
    // Only the moved slider's value changes: the others are left alone, not redrawn.
    for (const ToneControl& c : LayOutToneDialog(96, tone).controls)
        if (c.kind == ToneControlKind::Value && c.id == id + 1) {
            // A value text's id is its slider's id plus one, which is how the pair is matched.
            HWND value = GetDlgItem(dialog, c.id);
            if (WindowTextOf(value) != c.text) SetWindowTextAnsi(value, c.text);
        }
    const Tone& now = CurrentPrepare.tone;
    if (tone.brightness == now.brightness && tone.contrast == now.contrast &&
        tone.gammaHundredths == now.gammaHundredths)
        return; // the end of a drag, or a key at a bound: nothing to render again
    SetTone(GetWindow(dialog, GW_OWNER), tone);
}

void OnToneReset(HWND dialog) {
    // Unlike a scroll, a refused reset has moved nothing, so there is nothing to put back.
    if (BatchRunning()) return;
    const Tone plain;
    ShowToneValues(dialog, plain);
    SetTone(GetWindow(dialog, GW_OWNER), plain);
}

void OnToneDpiChanged(HWND dialog, WPARAM wParam, LPARAM lParam) {
    // Comes first because it yields the new dpi. Two layouts follow: SetDialogClientSize is handed
    // the 96 dpi size, while SetWindowPos gets the places laid out for the new dpi.
    const int dpi = TakeDpiChange(dialog, wParam, lParam);
    const ToneDialogLayout at96 = LayOutToneDialog(96, CurrentPrepare.tone);
    SetDialogClientSize(dialog, at96.clientWidth, at96.clientHeight);
    for (const ToneControl& c : LayOutToneDialog(dpi, CurrentPrepare.tone).controls)
        SetWindowPos(GetDlgItem(dialog, c.id), nullptr, c.at.x, c.at.y, c.at.w, c.at.h,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

HWND ShowToneWindow(HWND owner) {
    if (ToneWindow && IsWindow(ToneWindow)) {
        ShowWindow(ToneWindow, SW_SHOWNORMAL);
        SetForegroundWindow(ToneWindow);
        return ToneWindow;
    }
    const ToneDialogLayout layout = LayOutToneDialog(96, CurrentPrepare.tone);
    const DWORD style =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_NOFAILCREATE | DS_3DLOOK;
    HWND dialog = CreateTemplateDialog(owner, style, WS_EX_CONTROLPARENT, layout.clientWidth,
                                       layout.clientHeight);
    if (!dialog) return nullptr;
    SetWindowTextAnsi(dialog, kToneCaption);
    RECT outer{}, own{};
    // The dialog's outer size is known only once it exists. An owner at left 100, top 50, right
    // 900, bottom 650 is passed on as x 100, y 50, 800 wide and 600 high. If either rectangle
    // cannot be read, the dialog stays where it was created.
    if (GetWindowRect(dialog, &outer) && GetWindowRect(owner, &own)) {
        const Rect at =
            PlaceToneDialog({own.left, own.top, own.right - own.left, own.bottom - own.top},
                            outer.right - outer.left, outer.bottom - outer.top, WorkAreaOf(owner));
        SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    for (const ToneControl& c : layout.controls) {
        HWND control = AddControl(dialog, ClassOf(c.kind), c.text.c_str(), c.id, StyleOf(c.kind),
                                  c.at.x, c.at.y, c.at.w, c.at.h);
        // One missing control gives up the whole dialog; DestroyWindow takes the controls already
        // added with it. ToneWindow has not been set to this dialog yet.
        if (!control) {
            DestroyWindow(dialog);
            return nullptr;
        }
        if (c.kind == ToneControlKind::Slider) {
            SendMessageW(control, TBM_SETRANGEMIN, FALSE, c.minimum);
            SendMessageW(control, TBM_SETRANGEMAX, FALSE, c.maximum);
            SendMessageW(control, TBM_SETPAGESIZE, 0, PageOf(c.id));
        }
    }
    // Set before the run begins, so that a WM_DESTROY during it finds the handle and clears it;
    // the IsWindow test below then returns null.
    ToneWindow = dialog;
    // Modeless: the main window's own loop gives the dialog its keys (IsDialogMessage on the
    // active window).
    BeginDialogRun(dialog, ToneProc, false);
    return IsWindow(dialog) ? dialog : nullptr;
}

INT_PTR ToneProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        // ShowToneWindow hands over this procedure only after adding the controls and setting the
        // ranges, so the positions set here hold.
        ShowToneValues(dialog, CurrentPrepare.tone);
        SetFocus(GetDlgItem(dialog, IDC_TONE_BRIGHTNESS));
        break;
    case WM_HSCROLL: OnToneScroll(dialog, reinterpret_cast<HWND>(lParam)); break;
    case WM_COMMAND:
        if (HIWORD(wParam) != 0 && HIWORD(wParam) != 1) break;
        if (LOWORD(wParam) == IDC_TONE_RESET) OnToneReset(dialog);
        if (LOWORD(wParam) == IDC_TONE_CLOSE) EndDialogRun(dialog, 0); // the tone stays
        break;
    case WM_DPICHANGED: OnToneDpiChanged(dialog, wParam, lParam); break;
    case WM_DESTROY:
        // Only the dialog on record clears the handle, so the end of another one would leave it
        // alone.
        if (ToneWindow == dialog) ToneWindow = nullptr;
        break;
    default: break;
    }
    return 0;
}

void SetTone(HWND window, const Tone& tone) {
    const auto caption = [] {
        return ResultCaptionText(CurrentChoices, CurrentPrepare, ChosenHeaderLayout,
                                 ChosenLvglVersion);
    };
    // The caption is built from the program's current state at each call, so the old one must be
    // taken before the tone is stored.
    const std::string before = caption();
    CurrentPrepare.tone = tone;
    const bool views = GetDlgItem(window, IDC_SOURCE_VIEW) != nullptr;
    if (SourceImage && views) {
        if (CurrentChoices.automatic) {
            // The new tone can shift the automatic threshold, so it is found and set before
            // RenderResult is given what ReadThreshold returns. A negative result leaves the
            // threshold as it was.
            const int threshold = AutomaticThreshold(window);
            if (threshold >= 0) SetThreshold(window, threshold);
        }
        RenderResult(window, ReadThreshold(window));
    }
    // The caption names the tone, not its values: from one tone to another it stays, and a
    // drag is spared measuring it at every step.
    if (caption() == before) return;
    // A window without the views has no picture to render, so its status text is brought up to
    // date instead.
    if (!views && window) ShowBatchRestStatus(window);
    ShowResultCaption(window);
}
