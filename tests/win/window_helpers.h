// Helpers of the window tests that answer the common file dialogs and the error boxes
// from inside their modal loops, and build the fixtures those tests share.
#pragma once
#include "tests/win/harness.h"

#include "app/state.h"
#include "core/ids.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace helpers {

// What an answered window looked like.
struct Visit {
    bool finished = false; // the answer ran, or gave up waiting
    bool seen = false;
    RECT rect{};      // screen rectangle when found
    std::string text; // a box's message; a file dialog's name box as it opened
    bool exclamation = false;
    std::vector<std::string> types; // a file dialog's "Files of type" entries
    int typeSelected = -1;
};

inline HWND FindChild(HWND parent, const char* className) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (ClassOf(c) == className) return c;
        if (HWND inner = FindChild(c, className)) return inner;
    }
    return nullptr;
}

// The edit that holds a file dialog's file name: inside the name combo box (cmb13) of the
// Explorer-style dialog, or the plain name field (edt1).
inline HWND FileNameEdit(HWND dialog) {
    if (HWND box = GetDlgItem(dialog, 0x47C)) {
        if (ClassOf(box) == "Edit") return box;
        if (HWND edit = FindChild(box, "Edit")) return edit;
    }
    return GetDlgItem(dialog, 0x480);
}

// An action for WhileModal that gives up (returns true) once it has waited too long, so that
// a window that never comes leaves no action behind for later tests.
template <typename F> std::function<bool()> WithDeadline(Visit* visit, DWORD milliseconds, F step) {
    auto start = std::make_shared<DWORD>(0);
    return [=]() {
        if (*start == 0) *start = GetTickCount() | 1;
        visit->finished = step() || GetTickCount() - *start > milliseconds;
        return visit->finished;
    };
}

// Pumps until a queued answer has run or given up.
inline void AwaitAnswer(const Visit& visit) {
    PumpUntil([&] { return visit.finished; }, 60000);
}

// Answers the next file dialog with this title: records it, types name (unless keepName)
// and presses button (IDOK or IDCANCEL).
inline void AnswerFileDialog(const std::string& title, const std::string& name, int button,
                             Visit* visit, bool keepName = false, DWORD wait = 20000) {
    WhileModal(WithDeadline(visit, wait, [=]() {
        HWND dialog = FindThreadWindow("#32770", title);
        if (!dialog) return false;
        visit->seen = true;
        GetWindowRect(dialog, &visit->rect);
        HWND edit = FileNameEdit(dialog);
        visit->text = edit ? TextOf(edit) : std::string();
        if (HWND types = GetDlgItem(dialog, 0x470)) { // cmb1
            const int n = static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i) {
                char item[256] = {};
                if (SendMessageA(types, CB_GETLBTEXTLEN, i, 0) < 255)
                    SendMessageA(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
                visit->types.push_back(item);
            }
            visit->typeSelected = static_cast<int>(SendMessageA(types, CB_GETCURSEL, 0, 0));
        }
        if (!keepName && edit) SetWindowTextA(edit, name.c_str());
        // Posted: the dialog acts on it from its own loop, not from inside this timer.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
        return true;
    }));
}

// Answers the next message box captioned "Error" (within the time given) with OK.
inline void AnswerErrorBox(Visit* visit, DWORD milliseconds = 5000) {
    WhileModal(WithDeadline(visit, milliseconds, [=]() {
        HWND box = FindThreadWindow("#32770", "Error");
        if (!box) return false;
        visit->seen = true;
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (ClassOf(c) != "Static") continue;
            if (GetWindowLongW(c, GWL_STYLE) & SS_ICON)
                visit->exclamation = reinterpret_cast<HICON>(SendMessageW(c, STM_GETICON, 0, 0)) ==
                                     LoadIconA(nullptr, IDI_EXCLAMATION);
            else if (!TextOf(c).empty())
                visit->text = TextOf(c);
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
    }));
}

// A picture of grey levels: pixel (x, y) has grey level grey(x, y), so that its luminance is
// exactly that level and the black-and-white result is white where the level reaches the
// threshold.
template <typename Grey> std::vector<uint32_t> GreyPicture(int width, int height, Grey grey) {
    std::vector<uint32_t> px(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t v = static_cast<uint32_t>(grey(x, y)) & 0xFF;
            px[static_cast<size_t>(y) * width + x] = v << 16 | v << 8 | v;
        }
    return px;
}

// The expected result of a grey picture: white where the grey level reaches the threshold.
inline std::vector<uint32_t> ExpectedResult(const std::vector<uint32_t>& greys, int threshold) {
    std::vector<uint32_t> out(greys.size());
    for (size_t i = 0; i < greys.size(); ++i)
        out[i] = static_cast<int>(greys[i] & 0xFF) >= threshold ? 0x00FFFFFFu : 0u;
    return out;
}

// Loads a picture file into the window as a drop of that one file does.
inline void DropOne(HWND window, const std::string& path) {
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({path})), 0);
    PumpUntilIdle();
}

inline std::vector<uint32_t> ResultPixels(HWND window) {
    int w, h;
    return CanvasPixels(GetDlgItem(window, IDC_RESULT_VIEW), w, h);
}
inline std::vector<uint32_t> SourcePixels(HWND window) {
    int w, h;
    return CanvasPixels(GetDlgItem(window, IDC_SOURCE_VIEW), w, h);
}

inline void Command(HWND window, int id, int code = 0) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// Opens the help window with the Help button, runs check on it inside its modal loop and
// closes it; true when the window came.
inline bool CheckHelpWindow(HWND window, const std::function<void(HWND help)>& check) {
    bool seen = false;
    WhileModal([&] {
        HWND help = FindThreadWindow("#32770", "Duskmoor - Help");
        if (!help) return false;
        seen = true;
        check(help);
        PostMessageW(help, WM_COMMAND, IDOK, 0);
        return true;
    });
    Command(window, IDC_HELP);
    PumpUntil([&] { return seen; });
    return seen;
}

// The control lies within the client area of its window.
inline void ExpectWithinClient(HWND window, HWND control) {
    const SIZE client = ClientSize(window);
    const RECT r = RectInParent(control);
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, client.cx);
    EXPECT_LE(r.bottom, client.cy);
}

inline std::string CurrentDirectory() {
    char dir[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, dir);
    return dir;
}

// The text shown for a long path: its first 34 characters, "..." and its last 34.
inline std::string Shortened(const std::string& path) {
    return path.size() <= 70 ? path : path.substr(0, 34) + "..." + path.substr(path.size() - 34);
}

// Replaces the clipboard's contents by one block of this format holding these bytes.
inline bool PutOnClipboard(UINT format, const std::vector<uint8_t>& bytes) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    bool ok = false;
    if (block) {
        if (void* p = GlobalLock(block)) {
            memcpy(p, bytes.data(), bytes.size());
            GlobalUnlock(block);
            ok = SetClipboardData(format, block) != nullptr;
        }
        if (!ok) GlobalFree(block);
    }
    CloseClipboard();
    return ok;
}

// A 40-byte info header followed by the given bytes (masks, colour table, rows).
inline std::vector<uint8_t> DibBlock(int32_t width, int32_t height, uint16_t bits,
                                     uint32_t compression, uint32_t colorsUsed,
                                     const std::vector<uint8_t>& rest) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = compression;
    h.biClrUsed = colorsUsed;
    std::vector<uint8_t> b(sizeof h + rest.size());
    memcpy(b.data(), &h, sizeof h);
    if (!rest.empty()) memcpy(b.data() + sizeof h, rest.data(), rest.size());
    return b;
}

// A 32-bit bottom-up block of top-down 0x00RRGGBB pixels.
inline std::vector<uint8_t> Dib32(int width, int height, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> rows;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            rows.push_back(static_cast<uint8_t>(p));
            rows.push_back(static_cast<uint8_t>(p >> 8));
            rows.push_back(static_cast<uint8_t>(p >> 16));
            rows.push_back(0);
        }
    return DibBlock(width, height, 32, BI_RGB, 0, rows);
}

// Ctrl and a key, pressed while the slider has the focus: the window's keyboard table
// takes it as from a user.
inline void PressCtrl(HWND w, WORD key) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    HWND slider = GetDlgItem(w, IDC_THRESHOLD);
    SetFocus(slider);
    PostMessageW(slider, WM_KEYDOWN, key, 0);
    PumpUntilIdle(20);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
}

// A control's text in UTF-16, as the system holds it.
inline std::wstring WideTextOf(HWND control) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace helpers
