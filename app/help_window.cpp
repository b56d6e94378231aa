/*
 * Builds a modal dialog with a rich-text control and an OK button and runs it until OK ends it.
 * The control is filled during WM_INITDIALOG, after its window procedure has been replaced by one
 * that passes messages to the old procedure and then removes the caret. The old procedure travels
 * as a window property on the control, set when subclassing and removed at WM_DESTROY. Link
 * notifications come back to the dialog's handler, which hands the link's text to the shell.
 */
#include "app/help_window.h"

#include "app/state.h"
#include "core/help_text.h"
#include "core/layout.h"
#include "core/markup.h"
#include "win/dialog.h"
#include "win/text.h"

#include <utility>
#include <vector>

namespace {

const char kOldProcProp[] = "OldProc";
const char kInitialPaintProp[] = "Initial_Paint";
const wchar_t kHelpCaption[] = L"Duskmoor - Help";

constexpr int kHelpClientWidth = 400;
constexpr int kHelpClientHeight = 272;
// The text and the OK button, in 96-DPI pixels.
constexpr Rect kHelpTextRect{2, 2, 396, 241};
constexpr Rect kOkRect{179, 245, 42, 24};

// WM_DPICHANGED: the suggested rectangle, then the client size and the controls at the new
// DPI.
void OnHelpDpiChanged(HWND dialog, WPARAM wParam, LPARAM lParam) {
    const int dpi = TakeDpiChange(dialog, wParam, lParam);
    SetDialogClientSize(dialog, kHelpClientWidth, kHelpClientHeight);
    const std::pair<int, Rect> controls[] = {{IDC_HELP_TEXT, kHelpTextRect}, {IDOK, kOkRect}};
    for (const auto& [id, at] : controls) {
        // Scaling starts from the 96-DPI constants each time, so repeated DPI changes add up no
        // rounding: at 144 DPI the OK button's 42 x 24 becomes 63 x 36.
        const Rect r = ScaleRectForDpi(at, dpi);
        SetWindowPos(GetDlgItem(dialog, id), nullptr, r.x, r.y, r.w, r.h,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// A bare caret gives equal ends, such as 12 and 12; three selected characters give 12 and 15.
bool SelectionIsEmpty(HWND control) {
    CHARRANGE selection{};
    SendMessageA(control, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    return selection.cpMin == selection.cpMax;
}

} // namespace

int ShowHelp(HWND owner) {
    // Loading the library registers the RichEdit window class, so it has to come before the
    // control is added below.
    [[maybe_unused]] static const HMODULE richText = LoadLibraryA("RICHED32.DLL"); // once
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT |
                        DS_NOFAILCREATE | DS_3DLOOK;
    HWND dialog = CreateTemplateDialog(owner, style, WS_EX_CONTROLPARENT, kHelpClientWidth,
                                       kHelpClientHeight);
    if (!dialog) return 0;
    SetWindowTextW(dialog, kHelpCaption);
    SetDialogIcons(dialog, "AICO");
    AddControl(dialog, "RichEdit", "", IDC_HELP_TEXT,
               WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, kHelpTextRect.x,
               kHelpTextRect.y, kHelpTextRect.w, kHelpTextRect.h);
    AddControl(dialog, "BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
               kOkRect.x, kOkRect.y, kOkRect.w, kOkRect.h);
    RunModalDialog(dialog, HelpProc);
    return 0;
}

INT_PTR HelpProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: SetupRichText(dialog, IDC_HELP_TEXT, HelpMarkup()); break;
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->code == EN_LINK) {
            OpenLink(dialog, LOWORD(wParam), reinterpret_cast<const ENLINK*>(lParam));
        }
        break;
    case WM_DPICHANGED: OnHelpDpiChanged(dialog, wParam, lParam); break;
    case WM_COMMAND:
        // A click carries 0 and an accelerator 1 in the high word; other button notifications must
        // not close the window.
        if (LOWORD(wParam) == IDOK && (HIWORD(wParam) == 0 || HIWORD(wParam) == 1)) {
            EndDialogRun(dialog, IDOK);
        }
        break;
    default: break;
    }
    return 0;
}

void SetupRichText(HWND dialog, int id, const std::string& markup) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return;
    const LONG_PTR oldProc =
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RichTextSubclassProc));
    // The new procedure looks up the old one here and falls back to DefWindowProcA without it, so
    // the property must be set before the messages below, which the control itself has to handle.
    SetPropA(control, kOldProcProp, reinterpret_cast<HANDLE>(oldProc));
    SendMessageA(control, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE | ENM_LINK);
    // Detection is switched on before the text arrives, so that addresses in it become links as it
    // is set.
    SendMessageA(control, EM_AUTOURLDETECT, TRUE, 0);
    // The control is an ANSI window: the system hands it the text in the ANSI code page, so the
    // document goes over in 7-bit form and its own code page declaration restores the rest.
    // The help text is code page 1252 whatever the process's ANSI code page is.
    SetWindowTextW(control, CodePageToWide(1252, SevenBitRtf(MarkupToRtf(markup))).c_str());
    PostMessageA(control, WM_KILLFOCUS, 0, 0);
}

LRESULT CALLBACK RichTextSubclassProc(HWND control, UINT msg, WPARAM wParam, LPARAM lParam) {
    const WNDPROC oldProc = reinterpret_cast<WNDPROC>(GetPropA(control, kOldProcProp));
    if (!oldProc) return DefWindowProcA(control, msg, wParam, lParam);
    const auto passOn = [&] { return CallWindowProcA(oldProc, control, msg, wParam, lParam); };

    switch (msg) {
    case WM_SETFOCUS: {
        // The control makes its caret while handling the focus, so the message goes on first and
        // the caret is destroyed afterwards.
        const LRESULT result = passOn();
        DestroyCaret();
        return result;
    }
    case WM_PAINT:
        // Only the first paint with the focus removes the caret; the property marks it as done for
        // this control.
        if (GetFocus() == control && !GetPropA(control, kInitialPaintProp)) {
            SetPropA(control, kInitialPaintProp, reinterpret_cast<HANDLE>(1));
            passOn();
            DestroyCaret();
            return 0;
        }
        return passOn();
    case WM_LBUTTONDOWN:
        passOn();
        // The caret goes only when the click left nothing selected.
        if (SelectionIsEmpty(control)) DestroyCaret();
        return 0;
    case WM_KEYDOWN:
        if (GetFocus() == control) {
            const LRESULT result = passOn();
            if (SelectionIsEmpty(control)) DestroyCaret();
            return result;
        }
        return passOn();
    case WM_DESTROY:
        // The old procedure was already read above, so dropping its property here is harmless to
        // this call. It is put back before the message goes on, and later messages reach it
        // directly.
        RemovePropA(control, kInitialPaintProp);
        RemovePropA(control, kOldProcProp);
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        return passOn();
    default: // WM_KILLFOCUS and everything else
        return passOn();
    }
}

BOOL OpenLink(HWND dialog, int id, const ENLINK* link) {
    const LONG length = link->chrg.cpMax - link->chrg.cpMin;
    // A link from 40 to 65 has length 25 and gets 27 zeroed bytes, room for the terminator
    // included. A zero or negative length still gets two, which read as an empty string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 2, '\0');
    TEXTRANGEA range{};
    range.chrg = link->chrg;
    range.lpstrText = text.data();
    // A range running to the end (cpMax -1) would not fit the buffer; the control never reports
    // one for a link.
    if (length > 0) {
        SendDlgItemMessageA(dialog, id, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    }
    // Link notifications also come for mouse moves and button releases, so acting on the press
    // alone opens the link once per click.
    if (link->msg != WM_LBUTTONDOWN) return FALSE;
    OpenLinkShell(nullptr, "open", text.data(), "", "", SW_SHOW);
    return TRUE;
}
