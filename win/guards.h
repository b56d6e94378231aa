// Scoped owners for the Win32 and GDI+ handles an operation opens, so that every
// path out of it releases them.
#pragma once
#include <windows.h>

#include <gdiplus.h>

// Sole owner of one handle. Traits supplies the handle type, the value that stands for none, the
// test for a real handle and the call that closes it, so a new kind of handle needs only a new
// traits struct. With copying deleted there is no implicit move either; ownership leaves only
// through release().
template <typename Traits> class ScopedHandle {
  public:
    using Handle = typename Traits::Handle;
    ScopedHandle() = default;
    // Takes ownership. A failed open call's result may be passed straight in and tested afterwards
    // with operator bool.
    explicit ScopedHandle(Handle h) : h_(h) {}
    ~ScopedHandle() { reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    Handle get() const { return h_; }
    explicit operator bool() const { return Traits::Valid(h_); }
    // The caller must now close the handle; the destructor will find nothing to close.
    Handle release() {
        Handle h = h_;
        h_ = Traits::Invalid();
        return h;
    }
    void reset(Handle h = Traits::Invalid()) {
        // The old handle is closed before the new one is stored, so h must not be the handle
        // already held.
        if (Traits::Valid(h_)) Traits::Close(h_);
        h_ = h;
    }

  private:
    Handle h_ = Traits::Invalid();
};

struct FileTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    // CreateFileW reports failure as INVALID_HANDLE_VALUE while other calls return null; neither
    // may reach CloseHandle.
    static bool Valid(Handle h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Handle h) { CloseHandle(h); }
};
// DeleteObject fails on a pen, brush, font or bitmap still selected into a device context, so
// select the earlier object back before this guard ends.
struct GdiObjectTraits {
    using Handle = HGDIOBJ;
    static Handle Invalid() { return nullptr; }
    static bool Valid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { DeleteObject(h); }
};
// For contexts made by CreateCompatibleDC or CreateDC; one from GetDC needs ReleaseDC and belongs
// in ScopedWindowDc.
struct MemoryDcTraits {
    using Handle = HDC;
    static Handle Invalid() { return nullptr; }
    static bool Valid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { DeleteDC(h); }
};
// After SetClipboardData succeeds the system owns the block, so release() must be called then to
// avoid freeing it here.
struct GlobalTraits {
    using Handle = HGLOBAL;
    static Handle Invalid() { return nullptr; }
    static bool Valid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { GlobalFree(h); }
};
// GDI+ must still be running when the guard ends, so its scope has to close before
// GdiplusShutdown.
struct GdipImageTraits {
    using Handle = Gdiplus::GpImage*;
    static Handle Invalid() { return nullptr; }
    static bool Valid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { Gdiplus::DllExports::GdipDisposeImage(h); }
};
struct GdipGraphicsTraits {
    using Handle = Gdiplus::GpGraphics*;
    static Handle Invalid() { return nullptr; }
    static bool Valid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { Gdiplus::DllExports::GdipDeleteGraphics(h); }
};

// A search handle is closed with FindClose, not CloseHandle, which is why it has traits apart from
// FileTraits.
struct FindTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Handle h) { return h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { FindClose(h); }
};
struct CoTaskMemTraits {
    using Handle = void*;
    static Handle Invalid() { return nullptr; }
    static bool Valid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { CoTaskMemFree(h); }
};
// A menu assigned to a window is destroyed with that window; call release() once it has been
// handed over.
struct MenuTraits {
    using Handle = HMENU;
    static Handle Invalid() { return nullptr; }
    static bool Valid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { DestroyMenu(h); } // with its submenus
};
using ScopedFile = ScopedHandle<FileTraits>;
using ScopedFind = ScopedHandle<FindTraits>;
using ScopedGdiObject = ScopedHandle<GdiObjectTraits>;
using ScopedMemoryDc = ScopedHandle<MemoryDcTraits>;
using ScopedGlobal = ScopedHandle<GlobalTraits>;
using ScopedImage = ScopedHandle<GdipImageTraits>;
using ScopedGraphics = ScopedHandle<GdipGraphicsTraits>;
using ScopedMenu = ScopedHandle<MenuTraits>;
using ScopedCoTaskMem = ScopedHandle<CoTaskMemTraits>; // what the shell hands out

// A window's or the screen's device context, released with ReleaseDC.
class ScopedWindowDc {
  public:
    explicit ScopedWindowDc(HWND w) : w_(w), dc_(GetDC(w)) {}
    // ReleaseDC must run on the thread that called GetDC, so the guard has to end on the thread
    // that made it.
    ~ScopedWindowDc() {
        if (dc_) ReleaseDC(w_, dc_);
    }
    ScopedWindowDc(const ScopedWindowDc&) = delete;
    ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HWND w_;
    HDC dc_;
};

// A global memory block locked for the scope.
class ScopedLock {
  public:
    // Does not own the block: a ScopedGlobal for the same memory should be declared earlier, so
    // that the unlock comes before the free.
    explicit ScopedLock(HGLOBAL g) : g_(g), p_(g ? GlobalLock(g) : nullptr) {}
    ~ScopedLock() {
        if (p_) GlobalUnlock(g_);
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    void* get() const { return p_; }

  private:
    HGLOBAL g_;
    void* p_;
};

// The clipboard opened without an owner window for the scope.
class OpenedClipboard {
  public:
    // Opening fails while another window holds the clipboard, so test the guard before using it.
    OpenedClipboard() : open_(OpenClipboard(nullptr) != 0) {}
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    explicit operator bool() const { return open_; }

  private:
    bool open_;
};
