#include "app/clipboard.h"

#include "app/picture.h"
#include "app/views.h"
#include "app/state.h"
#include "app/status.h"
#include "core/dib.h"
#include "core/ids.h"
#include "win/canvas.h"
#include "win/files.h"
#include "win/guards.h"
#include "win/text.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The clipboard's CF_DIB as a screen-compatible bitmap, or nullptr when there is no picture
// the program can take. The block is checked against its own size before anything is read.
HBITMAP TakeClipboardPicture() {
    if (!IsClipboardFormatAvailable(CF_DIB)) return nullptr;
    OpenedClipboard clipboard;
    if (!clipboard) return nullptr;
    HGLOBAL data = GetClipboardData(CF_DIB);
    if (!data) return nullptr;
    ScopedLock lock(data);
    const auto* bytes = static_cast<const uint8_t*>(lock.get());
    DibLayout layout;
    if (!bytes || !CheckDib(bytes, GlobalSize(data), layout)) return nullptr;

    ScopedWindowDc screen(nullptr);
    if (!screen.get()) return nullptr;
    ScopedGdiObject bitmap(CreateCompatibleBitmap(screen.get(), layout.width, layout.height));
    if (!bitmap) return nullptr;
    // The bitmap is in no device context while its pixels are set (and later, when GDI+
    // takes it over); the header with its masks and colour table is the block's own.
    const int rows = SetDIBits(screen.get(), static_cast<HBITMAP>(bitmap.get()), 0,
                               static_cast<UINT>(layout.height), bytes + layout.pixelOffset,
                               reinterpret_cast<const BITMAPINFO*>(bytes), DIB_RGB_COLORS);
    if (rows != layout.height) return nullptr;
    return static_cast<HBITMAP>(bitmap.release());
}

// The folder of a full path, with its trailing backslash (empty text for none).
std::string FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::string() : WideToAnsi(path.substr(0, slash + 1));
}

// Where a pasted picture is proposed to be saved: the folder the picture shown came from,
// or the folder of the program's executable before any picture came from a file.
std::string PasteFolder() {
    if (!CurrentFile.empty()) return FolderOf(FullPathOf(AnsiToWide(CurrentFile)));
    std::vector<wchar_t> path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return std::string();
    return FolderOf(std::wstring(path.data(), length));
}

void ReportPasteFailure(HWND window) {
    SetStatus(window, " Ready");
    ShowErrorBox(window, "Error pasting bitmap");
}

// Puts the result view's pixels on the clipboard as CF_DIB: a 40-byte header and W x H
// 32-bit pixels, bottom row first. False when nothing was placed.
bool PlaceResultOnClipboard(HWND window) {
    OpenedClipboard clipboard;
    if (!clipboard) return false;
    const Canvas* canvas = CanvasOf(GetDlgItem(window, IDC_RESULT_VIEW));
    if (!canvas || canvas->width <= 0 || canvas->height <= 0) return false;
    const size_t pixelBytes = static_cast<size_t>(canvas->width) * canvas->height * 4;
    ScopedGlobal block(GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + pixelBytes));
    if (!block) return false;
    {
        ScopedLock lock(block.get());
        auto* bytes = static_cast<uint8_t*>(lock.get());
        if (!bytes) return false;
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = canvas->width;
        header.biHeight = canvas->height;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        std::memcpy(bytes, &header, sizeof header);
        // The canvas's own rows, bottom row first; the canvas stays in its device context.
        GdiFlush();
        const size_t stride = static_cast<size_t>(canvas->width) * 4;
        for (int y = 0; y < canvas->height; ++y)
            std::memcpy(bytes + sizeof header + stride * static_cast<size_t>(y),
                        canvas->bits + static_cast<size_t>(canvas->height - 1 - y) * canvas->width,
                        stride);
    }
    if (!SetClipboardData(CF_DIB, block.get())) return false;
    block.release(); // the clipboard's now
    return true;
}

} // namespace

void OnPasteCommand(HWND window) {
    FileList = "CLIPBOARD";
    PostMessageW(window, WM_PASTE_IMAGE, 0, 0);
}

void OnPasteImage(HWND window) {
    ScopedGdiObject picture(TakeClipboardPicture());
    BITMAP info{};
    if (!picture || GetObjectW(picture.get(), sizeof info, &info) != sizeof info) {
        ReportPasteFailure(window);
        return;
    }
    const int width = info.bmWidth;
    const int height = info.bmHeight;
    // FileList holds the paste marker: the single-picture arrangement. Views that cannot be
    // had leave everything as it was.
    if (!FitViewsToPicture(window, width, height)) {
        ReportPasteFailure(window);
        return;
    }
    // The pasted picture replaces the current one only once it has become a picture; until
    // then the current one stays.
    if (!AdoptPastedBitmap(window, static_cast<HBITMAP>(picture.release()))) {
        ReportPasteFailure(window);
        return;
    }
    FileList.clear();
    CurrentFile = PasteFolder() + "new_bitmap.bmp";
    SetStatus(window, " Pasted " + std::to_string(width) + "x" + std::to_string(height) + " image");
    EnablePictureCommands(window);
}

void OnCopyCommand(HWND window) {
    if (!SourceImage) return;
    {
        OpenedClipboard clipboard;
        if (clipboard) EmptyClipboard();
    }
    if (PlaceResultOnClipboard(window))
        SetStatus(window, " 1-bpp bitmap copied to clipboard");
    else
        ShowErrorBox(window, "Error copying bitmap");
}
