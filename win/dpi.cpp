/*
 * Reads DPI values and metrics through user32 functions looked up by name at run time, falling
 * back to older calls when the lookup gives null. WorkAreaFor joins the monitor's work area to
 * scroll bar sizes for the DPI its caller passes.
 */
#include "win/dpi.h"

#include "win/guards.h"

namespace {

template <typename F> F UserFunction(const char* name) {
    HMODULE user = GetModuleHandleW(L"user32.dll");
    // F must match the export's real signature and calling convention, since the casts check
    // neither.
    return user ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user, name)))
                : nullptr;
}

int ScreenDpi() {
    ScopedWindowDc screen(nullptr);
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 96;
    return dpi > 0 ? dpi : 96;
}

} // namespace

int WindowDpi(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up on the first call only; a null result is kept as well.
    static const GetDpiForWindowFn forWindow = UserFunction<GetDpiForWindowFn>("GetDpiForWindow");
    if (window && forWindow) {
        const UINT dpi = forWindow(window);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return ScreenDpi();
}

int MetricForDpi(int index, int dpi) {
    using MetricFn = int(WINAPI*)(int, UINT);
    static const MetricFn forDpi = UserFunction<MetricFn>("GetSystemMetricsForDpi");
    return forDpi ? forDpi(index, static_cast<UINT>(dpi)) : GetSystemMetrics(index);
}

Rect WorkAreaOf(HWND window) {
    RECT work{};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        work = info.rcWork;
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // RECT holds edges and Rect a size, so left 100 and right 1920 give a width of 1820.
    return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

WorkArea WorkAreaFor(HWND window, int dpi) {
    const Rect work = WorkAreaOf(window);
    return {work.w, work.h, MetricForDpi(SM_CXVSCROLL, dpi), MetricForDpi(SM_CYHSCROLL, dpi)};
}
