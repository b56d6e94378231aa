#include "win/dialog.h"

#include "core/dpi.h"
#include "core/layout.h"
#include "win/canvas.h"
#include "win/dpi.h"
#include "win/text.h"

#include <cstring>
#include <vector>

namespace {

const char kStateProp[] = "DuskmoorDialog";

struct DialogState {
    DialogHandler handler = nullptr;
    int showCommand = SW_SHOWNORMAL;
    bool disabledOwner = false;
    int* endCode = nullptr;              // where the run's loop takes its end code from
    HICON icons[2] = {nullptr, nullptr}; // big and small window icons, the dialog's own
    std::vector<HICON> buttonIcons;      // the icons its buttons show, the dialog's own
    HFONT font = nullptr;                // the font made for a DPI change, the dialog's own
    int dpi = 96;
};

HWND g_accelWindow = nullptr;
HACCEL g_accelTable = nullptr;

DialogState* StateOf(HWND dialog) {
    return static_cast<DialogState*>(GetPropA(dialog, kStateProp));
}

// The dialog layer's own procedure: it swallows the system's WM_INITDIALOG (the handler
// gets its own when the run begins), turns the close box into the end of the run with
// code 0, and hands every other message to the handler.
INT_PTR CALLBACK DialogLayerProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        SetPropA(dialog, kStateProp, new DialogState());
        return FALSE;
    }
    DialogState* state = StateOf(dialog);
    if (!state) return FALSE;
    if (msg == WM_CLOSE) {
        EndDialogRun(dialog, 0);
        return TRUE;
    }
    if (msg == WM_GETFONT && state->font) {
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(state->font));
        return TRUE;
    }
    if (state->handler) state->handler(dialog, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        RemovePropA(dialog, kStateProp);
        for (HICON icon : state->icons)
            if (icon) DestroyIcon(icon);
        for (HICON icon : state->buttonIcons) DestroyIcon(icon);
        if (state->font) DeleteObject(state->font);
        delete state;
    }
    return FALSE;
}

void AppendWord(std::vector<WORD>& t, DWORD v) {
    t.push_back(static_cast<WORD>(v));
}
void AppendDword(std::vector<WORD>& t, DWORD v) {
    t.push_back(LOWORD(v));
    t.push_back(HIWORD(v));
}
void AppendText(std::vector<WORD>& t, const wchar_t* s) {
    for (; *s; ++s) t.push_back(static_cast<WORD>(*s));
    t.push_back(0);
}

// The dialog manager of a per-monitor (v2) process would rescale the dialog's template
// units and fonts on a DPI change; this program's dialogs have no template controls and
// lay themselves out in pixels.
void TurnOffDialogDpiScaling(HWND dialog) {
    using Behavior = BOOL(WINAPI*)(HWND, int, int);
    static const Behavior set = [] {
        HMODULE user = GetModuleHandleW(L"user32.dll");
        return user ? reinterpret_cast<Behavior>(reinterpret_cast<void*>(
                          GetProcAddress(user, "SetDialogDpiChangeBehavior")))
                    : nullptr;
    }();
    const int disableAll = 1; // DDC_DISABLE_ALL
    if (set) set(dialog, disableAll, disableAll);
}

} // namespace

HWND CreateTemplateDialog(HWND owner, DWORD style, DWORD exStyle, int clientWidth,
                          int clientHeight) {
    // DLGTEMPLATEEX without controls; the vector of WORDs keeps it DWORD-aligned enough
    // for the system (it copies the template at creation).
    std::vector<WORD> t;
    AppendWord(t, 1);      // dlgVer
    AppendWord(t, 0xFFFF); // signature
    AppendDword(t, 0);     // helpID
    AppendDword(t, exStyle);
    AppendDword(t, style | DS_SETFONT);
    AppendWord(t, 0); // no controls
    AppendWord(t, 0); // x
    AppendWord(t, 0); // y
    AppendWord(t, static_cast<WORD>(clientWidth));
    AppendWord(t, static_cast<WORD>(clientHeight));
    AppendWord(t, 0);    // no menu
    AppendWord(t, 0);    // default class
    AppendText(t, L" "); // caption
    AppendWord(t, 8);    // point size
    AppendWord(t, FW_NORMAL);
    AppendWord(t, 0); // italic, charset
    AppendText(t, L"MS Sans Serif");
    std::vector<DWORD> aligned((t.size() + 1) / 2);
    std::memcpy(aligned.data(), t.data(), t.size() * sizeof(WORD));

    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                             reinterpret_cast<LPCDLGTEMPLATEW>(aligned.data()),
                                             owner, DialogLayerProc, 0);
    if (!dialog) return nullptr;
    TurnOffDialogDpiScaling(dialog);
    if (DialogState* state = StateOf(dialog)) state->dpi = WindowDpi(dialog);

    // Client area exactly as asked, whatever the frame; centred on the work area.
    const int dpi = DialogDpi(dialog);
    const FrameSize frame = WindowFrame(dialog);
    const int outerW = ScaleForDpi(clientWidth, dpi) + frame.width;
    const int outerH = ScaleForDpi(clientHeight, dpi) + frame.height;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int left = (work.left + work.right - outerW) / 2;
    int top = (work.top + work.bottom - outerH) / 2;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    SetWindowPos(dialog, nullptr, left, top, outerW, outerH,
                 SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
    return dialog;
}

HWND AddControl(HWND dialog, const char* className, const char* text, int id, DWORD style, int x,
                int y, int width, int height) {
    const Rect r = ScaleRectForDpi({x, y, width, height}, DialogDpi(dialog));
    HWND control = CreateWindowExW(0, AnsiToWide(className).c_str(),
                                   text ? AnsiToWide(text).c_str() : nullptr, style, r.x, r.y, r.w,
                                   r.h, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    if (control) SendMessageW(control, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
    return control;
}

FrameSize WindowFrame(HWND window) {
    RECT outer, client;
    if (!IsIconic(window) && GetWindowRect(window, &outer) && GetClientRect(window, &client))
        return {(outer.right - outer.left) - client.right,
                (outer.bottom - outer.top) - client.bottom};
    // A minimised window shows no client area: the frame the system gives its styles.
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                       GetMenu(window) != nullptr,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    return {r.right - r.left, r.bottom - r.top};
}

int DialogDpi(HWND dialog) {
    const DialogState* state = StateOf(dialog);
    return state ? state->dpi : WindowDpi(dialog);
}

void SetDialogDpi(HWND dialog, int dpi) {
    DialogState* state = StateOf(dialog);
    if (!state || dpi <= 0) return;
    state->dpi = dpi;
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(8, dpi, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) return;
    const WPARAM wp = reinterpret_cast<WPARAM>(font);
    SendMessageW(dialog, WM_SETFONT, wp, FALSE);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        SendMessageW(c, WM_SETFONT, wp, TRUE);
    if (state->font) DeleteObject(state->font);
    state->font = font;
}

int TakeDpiChange(HWND dialog, WPARAM wp, LPARAM lp) {
    const int dpi = LOWORD(wp);
    SetDialogDpi(dialog, dpi);
    if (const RECT* r = reinterpret_cast<const RECT*>(lp))
        SetWindowPos(dialog, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return dpi;
}

void SetDialogClientSize(HWND dialog, int clientWidth, int clientHeight) {
    const int dpi = DialogDpi(dialog);
    SetClientSize(dialog, ScaleForDpi(clientWidth, dpi), ScaleForDpi(clientHeight, dpi));
}

void SetClientSize(HWND window, int clientWidth, int clientHeight) {
    const FrameSize frame = WindowFrame(window);
    SetWindowPos(window, nullptr, 0, 0, clientWidth + frame.width, clientHeight + frame.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HICON LoadIconResource(const char* name, int size, UINT flags) {
    return static_cast<HICON>(
        LoadImageA(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, flags));
}

void SetDialogIcons(HWND dialog, const char* name) {
    DialogState* state = StateOf(dialog);
    const HICON big = LoadIconResource(name, 32), small = LoadIconResource(name, 16);
    SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    // Released with the dialog: a window opened again and again keeps no icons behind.
    if (state) {
        for (HICON icon : state->icons)
            if (icon) DestroyIcon(icon);
        state->icons[0] = big;
        state->icons[1] = small;
    }
}

void SetDialogButtonIcon(HWND dialog, HWND button, HICON icon) {
    const HICON previous = reinterpret_cast<HICON>(
        SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
    DialogState* state = StateOf(dialog);
    if (!state) return;
    std::vector<HICON>& held = state->buttonIcons;
    for (auto it = held.begin(); it != held.end(); ++it)
        if (*it == previous) {
            DestroyIcon(previous);
            held.erase(it);
            break;
        }
    if (icon) held.push_back(icon);
}

void SetInitialShowState(HWND dialog, int showCommand) {
    if (DialogState* s = StateOf(dialog)) s->showCommand = showCommand;
}

void BeginDialogRun(HWND dialog, DialogHandler handler, bool disableOwner) {
    DialogState* state = StateOf(dialog);
    if (!state) return;
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (disableOwner && owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        state->disabledOwner = true;
    }
    SetForegroundWindow(dialog);
    state->handler = handler;
    handler(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(dialog), 0);
    if (!IsWindow(dialog)) return;
    RECT client;
    GetClientRect(dialog, &client);
    handler(dialog, WM_SIZE, state->showCommand == SW_MINIMIZE ? SIZE_MINIMIZED : SIZE_RESTORED,
            MAKELPARAM(client.right, client.bottom));
    ShowWindow(dialog, state->showCommand);
}

int RunDialogLoop(HWND dialog) {
    // The run's own code, which EndDialogRun sets: a dialog that goes another way (with
    // its owner, say) ends its run with 0.
    int endCode = 0;
    if (DialogState* state = StateOf(dialog)) state->endCode = &endCode;
    MSG msg;
    while (IsWindow(dialog)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) break;
        HandleQueuedMessage(msg);
    }
    if (DialogState* state = StateOf(dialog)) state->endCode = nullptr; // left by WM_QUIT
    return endCode;
}

int RunModalDialog(HWND dialog, DialogHandler handler) {
    BeginDialogRun(dialog, handler, true);
    return RunDialogLoop(dialog);
}

void EndDialogRun(HWND dialog, int code) {
    DialogState* state = StateOf(dialog);
    if (!state) return;
    if (state->endCode) *state->endCode = code;
    if (g_accelWindow == dialog) {
        DestroyAcceleratorTable(g_accelTable);
        g_accelTable = nullptr;
        g_accelWindow = nullptr;
    }
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (state->disabledOwner && owner) EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
}

void ShowModeless(HWND dialog, int showCommand) {
    ShowWindow(dialog, showCommand);
}

bool HandleQueuedMessage(MSG& msg) {
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    // The wheel turns the picture view under the pointer, wherever the keyboard focus is.
    if (msg.message == WM_MOUSEWHEEL || msg.message == WM_MOUSEHWHEEL)
        if (HWND view = PictureViewAt(
                {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))}))
            msg.hwnd = view;
    if (g_accelTable && IsWindow(g_accelWindow) && IsWindowEnabled(g_accelWindow) &&
        TranslateAcceleratorW(g_accelWindow, g_accelTable, &msg))
        return true;
    HWND active = GetActiveWindow();
    if (active && IsDialogMessageW(active, &msg)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void PumpWaitingMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!HandleQueuedMessage(msg)) return; // WM_QUIT stays queued for the outer loop
}

void SetAcceleratorTable(HWND window, HACCEL table) {
    g_accelWindow = window;
    g_accelTable = table;
}
