#include "app/main_window.h"

#include "app/batch.h"
#include "app/choices.h"
#include "app/clipboard.h"
#include "app/commands.h"
#include "app/help_window.h"
#include "app/open_dialog.h"
#include "app/picture.h"
#include "app/views.h"
#include "app/startup.h"
#include "app/tone_window.h"
#include "app/state.h"
#include "core/batch_output.h"
#include "core/choices.h"
#include "core/controls.h"
#include "core/dpi.h"
#include "core/ids.h"
#include "core/layout.h"
#include "core/road_choices.h"
#include "win/canvas.h"
#include "win/dialog.h"
#include "win/text.h"

#include <commctrl.h>

namespace {

// WM_COMMAND handlers act on clicks (0) and accelerators (1) only.
bool IsCommandCode(WPARAM wp) {
    return HIWORD(wp) == 0 || HIWORD(wp) == 1;
}

void OnCommand(HWND window, WPARAM wp) {
    if (!IsCommandCode(wp)) return;
    // While a batch run goes on, no other picture may take the window (button or key):
    // the run owns the views, SourceImage and CurrentFile until it ends.
    const WORD id = LOWORD(wp);
    if ((id == IDC_LOAD || id == IDC_PASTE) && BatchRunning()) return;
    if (IsBatchOutputCommand(id) || id == IDM_BATCH_OUTPUT_MENU) {
        OnBatchOutputCommand(window, id); // not while a run goes on: it keeps its output
        return;
    }
    if (IsChoiceCommand(id)) {
        // A run renders all its pictures by the choices it started with.
        if (!BatchRunning()) OnChoiceCommand(window, id);
        return;
    }
    if (IsPrepareCommand(id)) {
        if (!BatchRunning()) OnPrepareCommand(window, id);
        return;
    }
    switch (id) {
    case IDC_LOAD: OnLoadCommand(window); break;
    case IDC_PASTE: OnPasteCommand(window); break;
    case IDC_COPY: OnCopyCommand(window); break;
    case IDC_THRESHOLD_LABEL: OnThresholdLabel(window); break;
    case IDC_SAVE: OnSaveCommand(window); break;
    case IDC_HELP: ShowHelp(window); break;
    case IDM_TONE:
        if (!BatchRunning()) ShowToneWindow(window);
        break;
    case IDM_ZOOM_IN:
    case IDM_ZOOM_OUT:
    case IDM_ZOOM_RESET: OnZoomCommand(window, id); break;
    default: break; // IDOK and IDCANCEL from dialog keyboard handling are ignored
    }
}

bool IsPictureView(int id) {
    return id == IDC_SOURCE_VIEW || id == IDC_RESULT_VIEW;
}

Rect TableRect(const ControlSpec& c, int dpi) {
    return ScaleRectForDpi({c.x, c.y, c.width, c.height}, dpi);
}

// Gives an icon button the image of its icon that fits the DPI.
void SetButtonIcon(HWND window, HWND button, const char* icon, int dpi) {
    SetDialogButtonIcon(window, button,
                        LoadIconResource(icon, IconSizeForDpi(dpi), LR_LOADMAP3DCOLORS));
}

// WM_DPICHANGED: the window takes the rectangle the system suggests and lays its chrome
// out again at the new DPI, in whichever layout it shows; the previews keep their pixels.
void OnDpiChanged(HWND window, WPARAM wp, LPARAM lp) {
    const int dpi = TakeDpiChange(window, wp, lp);
    const bool picture = SourceImage && GetDlgItem(window, IDC_SOURCE_VIEW);
    for (const ControlSpec& c : kMainControls) {
        HWND control = GetDlgItem(window, c.id);
        if (!control || (picture && IsPictureView(c.id))) continue;
        const Rect r = TableRect(c, dpi);
        SetWindowPos(control, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
        if (c.icon) SetButtonIcon(window, control, c.icon, dpi);
    }
    if (!GetDlgItem(window, IDC_SOURCE_VIEW))
        PlaceBatchLayout(window);
    else if (picture)
        ArrangeViews(window);
    else {
        SetDialogClientSize(window, kMainClientWidth, kMainClientHeight);
        CrossHatchViews(window); // the views changed size with the chrome
    }
    InvalidateRect(window, nullptr, TRUE);
}

} // namespace

HWND CreateMainWindow() {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_CENTER |
                        DS_SETFONT | DS_NOFAILCREATE | DS_3DLOOK;
    HWND window = CreateTemplateDialog(nullptr, style, WS_EX_CONTROLPARENT, kMainClientWidth,
                                       kMainClientHeight);
    if (!window) return nullptr;
    SetWindowTextAnsi(window, kMainCaption);
    SetDialogIcons(window, "AICO");
    const int dpi = DialogDpi(window);
    const std::string label = ThresholdLabelText(128);
    for (const ControlSpec& c : kMainControls) {
        HWND control;
        if (IsPictureView(c.id)) {
            const Rect r = TableRect(c, dpi);
            control = CreatePictureView(window, c.id, c.text, c.style, r.x, r.y, r.w, r.h,
                                        c.id == IDC_SOURCE_VIEW);
            if (control)
                SendMessageW(control, WM_SETFONT, SendMessageW(window, WM_GETFONT, 0, 0), FALSE);
        } else {
            const char* text = c.id == IDC_THRESHOLD_LABEL ? label.c_str() : c.text;
            control =
                AddControl(window, c.className, text, c.id, c.style, c.x, c.y, c.width, c.height);
        }
        if (control && c.icon) SetButtonIcon(window, control, c.icon, dpi);
        if (control && c.id == IDC_THRESHOLD) {
            SendMessageW(control, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
            SendMessageW(control, TBM_SETPOS, TRUE, 128);
        }
    }
    return window;
}

INT_PTR MainProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: OnMainInitDialog(window); break;
    case WM_DROPFILES: OnDropFiles(window, reinterpret_cast<HDROP>(wp)); break;
    case WM_LOAD_FILE: OnLoadFile(window); break;
    case WM_BATCH_FILES: OnBatchFiles(window); break;
    case WM_PASTE_IMAGE: OnPasteImage(window); break;
    case WM_HSCROLL: OnThresholdScroll(window, reinterpret_cast<HWND>(lp)); break;
    case WM_COMMAND: OnCommand(window, wp); break;
    case WM_CONTEXTMENU:
        if (!OnBatchContextMenu(window, reinterpret_cast<HWND>(wp), lp))
            OnContextMenu(window, reinterpret_cast<HWND>(wp), lp);
        break;
    case WM_DRAWITEM: PaintPictureView(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); break;
    case WM_DPICHANGED: OnDpiChanged(window, wp, lp); break;
    case WM_DESTROY: OnMainDestroy(window); break;
    default: break;
    }
    return 0;
}
