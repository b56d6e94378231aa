#include "app/main_window.h"

#include "app/batch.h"
#include "app/clipboard.h"
#include "app/commands.h"
#include "app/console.h"
#include "app/help_window.h"
#include "app/open_dialog.h"
#include "app/picture.h"
#include "app/startup.h"
#include "core/controls.h"
#include "core/ids.h"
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
    switch (id) {
    case IDC_LOAD: OnLoadCommand(window); break;
    case IDC_PASTE: OnPasteCommand(window); break;
    case IDC_COPY: OnCopyCommand(window); break;
    case IDC_THRESHOLD_LABEL: OnThresholdLabel(window); break;
    case IDC_SAVE: OnSaveCommand(window); break;
    case IDC_HELP: ShowHelp(window); break;
    default: break; // IDOK and IDCANCEL from dialog keyboard handling are ignored
    }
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
    for (const ControlSpec& c : kMainControls) {
        HWND control;
        if (c.id == IDC_SOURCE_VIEW || c.id == IDC_RESULT_VIEW) {
            control = CreatePictureView(window, c.id, c.text, c.style, c.x, c.y, c.width, c.height,
                                        c.id == IDC_SOURCE_VIEW);
            if (control)
                SendMessageW(control, WM_SETFONT, SendMessageW(window, WM_GETFONT, 0, 0), FALSE);
        } else {
            control =
                AddControl(window, c.className, c.text, c.id, c.style, c.x, c.y, c.width, c.height);
        }
        if (control && c.icon) {
            HICON icon = LoadIconResource(c.icon, 0, LR_LOADMAP3DCOLORS);
            SendMessageW(control, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        }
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
    case WM_CONSOLE_RUN: OnConsoleRun(window); break;
    case WM_BATCH_FILES: OnBatchFiles(window); break;
    case WM_PASTE_IMAGE: OnPasteImage(window); break;
    case WM_HSCROLL: OnThresholdScroll(window, reinterpret_cast<HWND>(lp)); break;
    case WM_COMMAND: OnCommand(window, wp); break;
    case WM_DRAWITEM: PaintPictureView(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); break;
    case WM_DESTROY: OnMainDestroy(window); break;
    default: break;
    }
    return 0;
}
