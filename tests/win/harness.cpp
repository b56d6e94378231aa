/*
 * Runs the program's main window inside the test process and gives tests the means to drive it and
 * read it back. A test opens the window, which sets the globals FileList and MainWindow, then
 * pumps queued messages through HandleQueuedMessage until the effect it waits for has come. Where
 * a command enters a modal loop the test cannot pump for itself, so WhileModal must be called
 * first: it queues an action that a thread timer runs from inside that loop. The remaining helpers
 * read window texts, rectangles and pixels, and make scratch folders, pictures and drop handles.
 */
#include "tests/win/harness.h"

#include "app/state.h"
#include "win/dialog.h"
#include "app/main_window.h"
#include "win/canvas.h"
#include "win/text.h"
#include "app/startup.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <fstream>

namespace {

// Actions wait here in the order they were given. The front one is retried until it returns true,
// and those behind it do not run before that.
std::vector<std::function<bool()>> g_modalActions;
UINT_PTR g_modalTimer = 0;

// The timer belongs to the thread and not to a window, so whatever loop dispatches this thread's
// messages, a modal one included, calls this.
void CALLBACK ModalTimer(HWND, UINT, UINT_PTR, DWORD) {
    // One action per firing, with the timer stopped while it runs: an action that pumps
    // messages (a dialog it drives) is not entered again.
    KillTimer(nullptr, g_modalTimer);
    // Zero means that no timer is armed, so WhileModal called from within an action can start a
    // new one.
    g_modalTimer = 0;
    if (!g_modalActions.empty()) {
        // The action is moved out of the vector before it runs, because it may itself call
        // WhileModal and so reallocate the vector under it.
        std::function<bool()> action = std::move(g_modalActions.front());
        g_modalActions.erase(g_modalActions.begin());
        if (!action()) g_modalActions.insert(g_modalActions.begin(), std::move(action));
    }
    // An action that queued another one may already have armed the timer; a second SetTimer would
    // lose the first id.
    if (!g_modalActions.empty() && !g_modalTimer)
        g_modalTimer = SetTimer(nullptr, 0, 50, ModalTimer);
}

// A null className accepts any class, and an empty titlePart is found in any title. The member
// found stays null when nothing matches.
struct FindData {
    const char* className;
    std::string titlePart;
    HWND found = nullptr;
    HWND skip = nullptr;
};

BOOL CALLBACK FindProc(HWND w, LPARAM lp) {
    auto* d = reinterpret_cast<FindData*>(lp);
    if (!IsWindowVisible(w) || w == d->skip) return TRUE;
    if (d->className && ClassOf(w) != d->className) return TRUE;
    if (TextOf(w).find(d->titlePart) == std::string::npos) return TRUE;
    d->found = w;
    // FALSE ends the enumeration, so the first match is kept.
    return FALSE;
}

} // namespace

void StartTestServices() {
    StartComAndControls();
    StartPictureServices();
    // The program loads it when the help window first opens; tests make its controls alone.
    [[maybe_unused]] static const HMODULE richText = LoadLibraryA("RICHED32.DLL");
}

HWND OpenMainWindow(const std::string& fileList, bool pump) {
    StartTestServices();
    // The list is in place before the window is created and its run begins.
    FileList = fileList;
    HWND w = CreateMainWindow();
    MainWindow = w;
    BeginDialogRun(w, MainProc, false);
    if (pump) PumpUntilIdle();
    return w;
}

void CloseMainWindow(HWND window) {
    if (IsWindow(window)) EndDialogRun(window, 0);
    PumpUntilIdle();
}

void PumpUntilIdle(DWORD minimumMilliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) HandleQueuedMessage(msg);
        // The queue is drained at least once, even for a minimum of 0. The unsigned subtraction
        // stays right when the tick count wraps.
        if (GetTickCount() - start >= minimumMilliseconds) break;
        Sleep(5);
    }
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMilliseconds) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMilliseconds) return false;
        MSG msg;
        // One message is handled between two checks of the condition, so pumping stops soon after
        // it becomes true.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            HandleQueuedMessage(msg);
        else
            Sleep(5);
    }
    return true;
}

void WhileModal(std::function<bool()> action) {
    g_modalActions.push_back(std::move(action));
    if (!g_modalTimer) g_modalTimer = SetTimer(nullptr, 0, 50, ModalTimer);
}

HWND FindThreadWindow(const char* className, const std::string& titlePart) {
    FindData d{className, titlePart};
    EnumThreadWindows(GetCurrentThreadId(), FindProc, reinterpret_cast<LPARAM>(&d));
    return d.found;
}

std::string DismissMessageBox() {
    // The main window is a dialog too: the box is any other one.
    FindData d{"#32770", ""};
    d.skip = MainWindow;
    EnumThreadWindows(GetCurrentThreadId(), FindProc, reinterpret_cast<LPARAM>(&d));
    HWND box = d.found;
    if (!box) return std::string();
    // The text is read first, since IDOK closes the box.
    const std::string text = MessageBoxText(box);
    SendMessageW(box, WM_COMMAND, IDOK, 0);
    return text;
}

std::string MessageBoxText(HWND box) {
    std::string text;
    // The last static control with a text wins; one without a text, such as an icon's, is passed
    // over.
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (ClassOf(c) == "Static" && !TextOf(c).empty()) text = TextOf(c);
    return text;
}

SIZE IconSize(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return SIZE{0, 0};
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    // An icon without a colour bitmap keeps two masks stacked in one bitmap, so a 32 x 64 mask
    // means a 32 x 32 icon.
    return SIZE{bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

std::string TextOf(HWND window) {
    return WindowTextOf(window);
}

std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

RECT RectInParent(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    // The rectangle is mapped as two points, its top left and bottom right corners.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

SIZE ClientSize(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return {r.right, r.bottom};
}

std::vector<uint32_t> CanvasPixels(HWND view, int& width, int& height) {
    width = height = 0;
    Canvas* c = CanvasOf(view);
    if (!c) return {};
    width = c->width;
    height = c->height;
    // Read back through GDI, as any other reader of the canvas would.
    std::vector<uint32_t> px(static_cast<size_t>(width) * height);
    BITMAPINFO bi = TopDown32(width, height);
    GetDIBits(c->dc, c->bitmap, 0, static_cast<UINT>(height), px.data(), &bi, DIB_RGB_COLORS);
    // The top byte carries no colour; clearing it lets tests compare with 0x00RRGGBB values.
    for (uint32_t& p : px) p &= 0x00FFFFFF;
    return px;
}

std::string ScratchFolder(const std::string& name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "duskmoor-tests\\" + name;
    std::wstring wide(folder.begin(), folder.end());
    // Remove what an earlier run left.
    std::wstring from = wide + L'\0';
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    // The shell expects a list ended by two nulls: one was appended to the string, the other is
    // the terminator of c_str().
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
    SHCreateDirectoryExW(nullptr, wide.c_str(), nullptr);
    return folder + "\\";
}

void WriteBmp32(const std::string& path, int width, int height,
                const std::vector<uint32_t>& pixels) {
    std::ofstream f(path, std::ios::binary);
    const uint32_t image = static_cast<uint32_t>(width) * height * 4;
    auto put32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("BM", 2);
    // The pixels start after 14 bytes of file header and 40 of picture header. A 5 x 3 picture has
    // 60 bytes of pixels and makes a file of 114.
    put32(54 + image);
    put32(0);
    put32(54);
    put32(40);
    put32(static_cast<uint32_t>(width));
    put32(static_cast<uint32_t>(-height)); // top-down
    put16(1);
    put16(32);
    put32(0);
    put32(image);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    for (uint32_t p : pixels) put32(p | 0xFF000000u);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)),
                                std::istreambuf_iterator<char>());
}

// Each path ends in a null and one more null ends the list: "a" and "b" give five characters, 10
// bytes, after the DROPFILES header. The block is not freed here; it goes to the caller with the
// handle.
HDROP MakeDrop(const std::vector<std::string>& paths) {
    std::wstring names;
    for (const std::string& p : paths) names += AnsiToWide(p) + L'\0';
    names += L'\0';
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size() * 2);
    auto* df = static_cast<DROPFILES*>(GlobalLock(g));
    df->pFiles = sizeof(DROPFILES);
    df->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), names.data(), names.size() * 2);
    GlobalUnlock(g);
    return static_cast<HDROP>(g);
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
