// The picture road timed inside the program's own window, under the real message handler.
//
//   win_picture render PICTURE [MODE] RenderResult per slider step (repaint included), by the
//                                     plain rule or the dithering MODE chosen as the menu
//                                     does (floyd-steinberg, atkinson, ordered)
//   win_picture road PICTURE TARGET   WM_LOAD_FILE (decode, fit, draw, render) + save
//   win_picture tone PICTURE [MODE]   a tone step (the tone dialog's brightness slider moved)
//                                     against a slider step with no tone, paired in turns
//   win_picture prepare PICTURE       a change of size, fit or orientation of the picture
//                                     shown, beside its plain load, paired in rounds
//
// The time spent inside GDI+ (decoding, drawing) and in a few GDI calls is measured by
// routing the program's imports of them through timing wrappers, so the program's code runs
// unchanged. Each mode is meant for a process of its own, so that the peak memory figures
// belong to one picture.
#include "app/state.h"
#include "win/canvas.h"
#include "app/decode.h"
#include "app/render.h"
#include "win/dialog.h"
#include "core/ids.h"
#include "app/main_window.h"
#include "app/picture.h"
#include "app/save.h"
#include "app/startup.h"
#include "app/tone_window.h"
#include "core/tone.h"

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds spent in each wrapped call since the last Reset.
struct CallTimes {
    double decode = 0, draw = 0, blit = 0, fill = 0, section = 0;
    void Reset() { *this = CallTimes(); }
};
CallTimes g_times;

// A timer for the scope of one wrapped call.
class Timed {
  public:
    explicit Timed(double& sink) : sink_(sink), start_(Now()) {}
    ~Timed() { sink_ += Now() - start_; }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

  private:
    double& sink_;
    double start_;
};

decltype(&DllExports::GdipLoadImageFromFile) RealLoad;
decltype(&DllExports::GdipDrawImageRect) RealDraw;
decltype(&DllExports::GdipBitmapLockBits) RealLockBits;
decltype(&BitBlt) RealBitBlt;
decltype(&FillRect) RealFillRect;
decltype(&CreateDIBSection) RealCreateDIBSection;

GpStatus WINGDIPAPI TimedLoad(GDIPCONST WCHAR* name, GpImage** image) {
    Timed t(g_times.decode);
    return RealLoad(name, image);
}
GpStatus WINGDIPAPI TimedDraw(GpGraphics* g, GpImage* image, REAL x, REAL y, REAL w, REAL h) {
    Timed t(g_times.draw);
    return RealDraw(g, image, x, y, w, h);
}
// An opaque picture's pixels are read into the canvas instead of drawn: the same GDI+ step.
GpStatus WINGDIPAPI TimedLockBits(GpBitmap* bitmap, GDIPCONST GpRect* rect, UINT flags,
                                  PixelFormat format, BitmapData* data) {
    Timed t(g_times.draw);
    return RealLockBits(bitmap, rect, flags, format, data);
}
BOOL WINAPI TimedBitBlt(HDC d, int x, int y, int w, int h, HDC s, int sx, int sy, DWORD rop) {
    Timed t(g_times.blit);
    return RealBitBlt(d, x, y, w, h, s, sx, sy, rop);
}
int WINAPI TimedFillRect(HDC dc, const RECT* r, HBRUSH brush) {
    Timed t(g_times.fill);
    return RealFillRect(dc, r, brush);
}
HBITMAP WINAPI TimedCreateDIBSection(HDC dc, const BITMAPINFO* bi, UINT usage, void** bits,
                                     HANDLE section, DWORD offset) {
    Timed t(g_times.section);
    return RealCreateDIBSection(dc, bi, usage, bits, section, offset);
}

// Points this program's import of dll!name at replacement; returns the original.
void* RouteImport(const char* dll, const char* name, void* replacement) {
    HMODULE self = GetModuleHandleW(nullptr);
    void* target = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(dll), name));
    if (!target) return nullptr;
    auto* base = reinterpret_cast<uint8_t*>(self);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         imp->Name; ++imp) {
        if (_stricmp(reinterpret_cast<const char*>(base + imp->Name), dll) != 0) continue;
        for (auto* thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
             thunk->u1.Function; ++thunk) {
            if (reinterpret_cast<void*>(thunk->u1.Function) != target) continue;
            DWORD old;
            VirtualProtect(&thunk->u1.Function, sizeof(void*), PAGE_READWRITE, &old);
            thunk->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&thunk->u1.Function, sizeof(void*), old, &old);
            return target;
        }
    }
    return nullptr;
}

bool RouteImports() {
    RealLoad = reinterpret_cast<decltype(RealLoad)>(
        RouteImport("gdiplus.dll", "GdipLoadImageFromFile", reinterpret_cast<void*>(TimedLoad)));
    RealDraw = reinterpret_cast<decltype(RealDraw)>(
        RouteImport("gdiplus.dll", "GdipDrawImageRect", reinterpret_cast<void*>(TimedDraw)));
    RealLockBits = reinterpret_cast<decltype(RealLockBits)>(
        RouteImport("gdiplus.dll", "GdipBitmapLockBits", reinterpret_cast<void*>(TimedLockBits)));
    RealBitBlt = reinterpret_cast<decltype(RealBitBlt)>(
        RouteImport("gdi32.dll", "BitBlt", reinterpret_cast<void*>(TimedBitBlt)));
    RealFillRect = reinterpret_cast<decltype(RealFillRect)>(
        RouteImport("user32.dll", "FillRect", reinterpret_cast<void*>(TimedFillRect)));
    RealCreateDIBSection = reinterpret_cast<decltype(RealCreateDIBSection)>(RouteImport(
        "gdi32.dll", "CreateDIBSection", reinterpret_cast<void*>(TimedCreateDIBSection)));
    return RealLoad && RealDraw && RealLockBits && RealBitBlt && RealFillRect &&
           RealCreateDIBSection;
}

void PumpUntilIdle() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) HandleQueuedMessage(msg);
}

struct Memory {
    double workingSet, peakWorkingSet, pagefile, peakPagefile; // MB
};

Memory ReadMemory() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    const double mb = 1024.0 * 1024.0;
    return {c.WorkingSetSize / mb, c.PeakWorkingSetSize / mb, c.PagefileUsage / mb,
            c.PeakPagefileUsage / mb};
}

HWND OpenWindow() {
    StartComAndControls();
    StartPictureServices();
    HWND w = CreateMainWindow();
    MainWindow = w;
    BeginDialogRun(w, MainProc, false);
    PumpUntilIdle();
    return w;
}

// Loads the picture as a drop does; false when it did not become the picture shown.
bool Load(HWND window, const std::string& path) {
    FileList = path + "\r";
    SendMessageW(window, WM_LOAD_FILE, 0, 0);
    return SourceImage && CanvasOf(GetDlgItem(window, IDC_RESULT_VIEW)) &&
           CanvasOf(GetDlgItem(window, IDC_RESULT_VIEW))->width > 0 && CurrentFile == path;
}

void PrintSize() {
    int w, h;
    PictureSize(SourceImage, w, h);
    std::printf("picture: %d x %d (%.1f MP, %.0f MB decoded)\n", w, h, w * double(h) / 1e6,
                w * double(h) * 4 / (1024.0 * 1024.0));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The menu command of a dithering mode as the console names it, or 0.
int ModeCommand(const std::string& mode) {
    if (mode == "floyd-steinberg") return IDM_DITHER_FLOYD_STEINBERG;
    if (mode == "atkinson") return IDM_DITHER_ATKINSON;
    if (mode == "ordered") return IDM_DITHER_ORDERED;
    return mode == "none" ? IDM_DITHER_NONE : 0;
}

// The window with the picture loaded and the dithering mode chosen; 0 with the status to end
// with (2 for an unknown mode, 1 for a picture that does not load) otherwise.
HWND OpenInMode(const std::string& path, const std::string& mode, int& command, int& status) {
    command = ModeCommand(mode);
    if (!command) {
        std::printf("unknown mode %s\n", mode.c_str());
        status = 2;
        return nullptr;
    }
    HWND window = OpenWindow();
    if (!Load(window, path)) {
        std::printf("could not load %s\n", path.c_str());
        status = 1;
        return nullptr;
    }
    PrintSize();
    if (command != IDM_DITHER_NONE) {
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        PumpUntilIdle();
    }
    return window;
}

int RunRender(const std::string& path, const std::string& mode) {
    int command = 0, status = 0;
    HWND window = OpenInMode(path, mode, command, status);
    if (!window) return status;
    // One slider step each: the slider moves, the handler re-renders and repaints.
    HWND slider = GetDlgItem(window, IDC_THRESHOLD);
    std::vector<double> steps, blits;
    for (int i = 0; i < 31; ++i) {
        const int t = 100 + i;
        SendMessageW(slider, TBM_SETPOS, TRUE, t);
        g_times.Reset();
        const double start = Now();
        SendMessageW(window, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, t),
                     reinterpret_cast<LPARAM>(slider));
        steps.push_back(Now() - start);
        blits.push_back(g_times.blit);
        PumpUntilIdle();
    }
    std::printf("slider step (RenderResult + repaint), dithering %s, %zu steps: median %.2f ms, "
                "min %.2f, max %.2f; of which repaint BitBlt median %.2f ms (target <= %d ms "
                "median)\n",
                mode.c_str(), steps.size(), Median(steps),
                *std::min_element(steps.begin(), steps.end()),
                *std::max_element(steps.begin(), steps.end()), Median(blits),
                command == IDM_DITHER_NONE ? 16 : 120);
    EndDialogRun(window, 0);
    return 0;
}

// Turns of one threshold step with no tone and one step of the tone dialog's brightness
// slider, so that both see the same state of the machine.
int RunTone(const std::string& path, const std::string& mode) {
    int command = 0, status = 0;
    HWND window = OpenInMode(path, mode, command, status);
    if (!window) return status;
    HWND dialog = ShowToneWindow(window);
    if (!dialog) {
        std::printf("no tone dialog\n");
        return 1;
    }
    PumpUntilIdle();
    HWND slider = GetDlgItem(window, IDC_THRESHOLD);
    HWND brightness = GetDlgItem(dialog, IDC_TONE_BRIGHTNESS);
    std::vector<double> plain, toned;
    for (int i = 0; i < 31; ++i) {
        SetTone(window, Tone()); // untimed: back to no tone
        PumpUntilIdle();
        const int t = 100 + i;
        SendMessageW(slider, TBM_SETPOS, TRUE, t);
        double start = Now();
        SendMessageW(window, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, t),
                     reinterpret_cast<LPARAM>(slider));
        plain.push_back(Now() - start);
        PumpUntilIdle();
        // A step of the slider while a tone is in use, as a drag makes them: from b - 1 to b
        // (b - 1 rendered untimed first, as the threshold step's start is).
        const int b = 2 + i % 20;
        SetTone(window, Tone{b - 1, 0, 100});
        PumpUntilIdle();
        SendMessageW(brightness, TBM_SETPOS, TRUE, b);
        start = Now();
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, b),
                     reinterpret_cast<LPARAM>(brightness));
        toned.push_back(Now() - start);
        PumpUntilIdle();
    }
    std::printf("dithering %s, %zu turns: tone step median %.2f ms (min %.2f), slider step with "
                "no tone median %.2f ms (min %.2f): ratio %.3f (target <= 1.1)\n",
                mode.c_str(), toned.size(), Median(toned),
                *std::min_element(toned.begin(), toned.end()), Median(plain),
                *std::min_element(plain.begin(), plain.end()), Median(toned) / Median(plain));
    EndDialogRun(window, 0);
    return 0;
}

int RunRoad(const std::string& path, const std::string& target) {
    HWND window = OpenWindow();
    const Memory base = ReadMemory();
    g_times.Reset();
    const double start = Now();
    const bool loaded = Load(window, path);
    const double loadedAt = Now();
    const int saved =
        loaded ? SaveViewCanvas(target.c_str(), GetDlgItem(window, IDC_RESULT_VIEW), BI_RGB, 1) : 0;
    const double end = Now();
    const Memory after = ReadMemory();
    if (!loaded || saved != 1) {
        std::printf("road failed: loaded %d, saved %d\n", loaded, saved);
        return 1;
    }
    PrintSize();
    const double total = end - start;
    const double gdiplus = g_times.decode + g_times.draw;
    std::printf("load+fit+draw+render+save: %.1f ms in all; GDI+ decode %.1f ms, draw or pixel "
                "read %.1f ms; "
                "beyond GDI+ %.1f ms (target <= 60 ms for 12 MP)\n",
                total, g_times.decode, g_times.draw, total - gdiplus);
    std::printf("  of which: WM_LOAD_FILE %.1f ms, save %.1f ms; canvas sections %.1f ms, "
                "fills %.1f ms, repaint blits %.1f ms\n",
                loadedAt - start, end - loadedAt, g_times.section, g_times.fill, g_times.blit);
    std::printf("memory above the baseline: peak working set %.0f MB, peak pagefile %.0f MB "
                "(baseline %.0f MB / %.0f MB)\n",
                after.peakWorkingSet - base.workingSet, after.peakPagefile - base.pagefile,
                base.workingSet, base.pagefile);
    EndDialogRun(window, 0);
    return 0;
}

// Each round: the plain load (the preparation at rest), then on the picture shown a size
// (400 x 300), a fit (cover) and a quarter turn, then the plain load again and a quarter
// turn at the picture's own size. The first round is not counted.
int RunPrepare(const std::string& path) {
    HWND window = OpenWindow();
    std::vector<double> loads, sizes, fits, turns, ownTurns;
    const auto timed = [](auto&& step) {
        const double start = Now();
        step();
        return Now() - start;
    };
    for (int round = 0; round < 6; ++round) {
        bool ok = true;
        std::vector<double> l(2);
        double size = 0, fit = 0, turn = 0, ownTurn = 0;
        for (int pass = 0; pass < 2 && ok; ++pass) {
            CurrentPrepare = PrepareOptions();
            l[pass] = timed([&] { ok = Load(window, path); });
            PumpUntilIdle();
            if (!ok) break;
            if (pass == 0) {
                size = timed(
                    [&] { SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_SIZE_400X300, 0), 0); });
                PrepareOptions cover = CurrentPrepare;
                cover.fit = Fit::Cover;
                // What the size dialog's OK does with a new fit.
                fit = timed([&] { ok = ShowPrepared(window, cover); });
                turn = timed([&] {
                    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_ROTATE_CLOCKWISE, 0), 0);
                });
            } else {
                ownTurn = timed([&] {
                    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_ROTATE_CLOCKWISE, 0), 0);
                });
            }
            PumpUntilIdle();
        }
        if (!ok) {
            std::printf("could not load or prepare %s\n", path.c_str());
            return 1;
        }
        if (round == 0) {
            PrintSize();
            continue;
        }
        loads.push_back(l[0]);
        loads.push_back(l[1]);
        sizes.push_back(size);
        fits.push_back(fit);
        turns.push_back(turn);
        ownTurns.push_back(ownTurn);
    }
    const double load = Median(loads);
    std::printf("plain load (WM_LOAD_FILE), %zu loads: median %.1f ms\n", loads.size(), load);
    const std::pair<const char*, const std::vector<double>*> changes[] = {
        {"size 400 x 300", &sizes},
        {"fit cover", &fits},
        {"quarter turn at 400 x 300", &turns},
        {"quarter turn at its own size", &ownTurns}};
    for (const auto& c : changes)
        std::printf("change of %s: median %.1f ms, %.2f x the load (target <= 1.0)\n", c.first,
                    Median(*c.second), Median(*c.second) / load);
    EndDialogRun(window, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (!RouteImports()) {
        std::printf("could not route the timed imports\n");
        return 1;
    }
    const std::string mode = argc > 1 ? argv[1] : "";
    int status = 2;
    if (mode == "render" && (argc == 3 || argc == 4))
        status = RunRender(argv[2], argc == 4 ? argv[3] : "none");
    else if (mode == "tone" && (argc == 3 || argc == 4))
        status = RunTone(argv[2], argc == 4 ? argv[3] : "none");
    else if (mode == "road" && argc == 4)
        status = RunRoad(argv[2], argv[3]);
    else if (mode == "prepare" && argc == 3)
        status = RunPrepare(argv[2]);
    else
        std::printf("usage: win_picture render PICTURE [MODE] | tone PICTURE [MODE] | road PICTURE "
                    "TARGET | prepare PICTURE\n");
    std::fflush(stdout);
    return status;
}
