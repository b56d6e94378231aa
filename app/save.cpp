#include "app/save.h"

#include "core/bmp1.h"
#include "win/canvas.h"
#include "win/guards.h"
#include "win/text.h"

#include <memory>
#include <new>
#include <string>

namespace {

// The folder part of a path, with its separator, or empty text for a bare name.
std::wstring FolderOf(const std::wstring& path) {
    const size_t sep = path.find_last_of(L"\\/");
    return sep == std::wstring::npos ? std::wstring() : path.substr(0, sep + 1);
}

bool WriteAll(HANDLE file, const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(size > (1u << 30) ? (1u << 30) : size);
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr) || written != chunk) return false;
        p += chunk;
        size -= chunk;
    }
    return true;
}

// A new, empty temporary file next to the target, opened without sharing.
HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& name) {
    static unsigned counter = 0;
    const std::wstring folder = FolderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + L"~dm" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(++counter) + L".tmp";
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    return INVALID_HANDLE_VALUE;
}

// The target may be replaced only when no other program holds it open.
bool TargetReplaceable(const std::wstring& target) {
    ScopedFile held(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return held || GetLastError() == ERROR_FILE_NOT_FOUND;
}

} // namespace

int SaveWindowBitmap(const char* fileName, HWND window, DWORD compression, WORD bitCount) {
    const char* problem = nullptr;
    if (compression == 1 && bitCount != 8)
        problem = "RLE8 only applicable to 8 bpp bitmap";
    else if (compression == 2 && bitCount != 4)
        problem = "RLE4 only applicable to 4 bpp bitmap";
    else if (compression == 3 && bitCount % 16 != 0)
        problem = "NITFIELDS only applicable to 16 or 32 bpp bitmaps";
    if (problem) {
        MessageBoxA(nullptr, problem, "Error", MB_ICONEXCLAMATION | MB_OK);
        return 0;
    }
    // The program writes one-bit uncompressed results only.
    if (compression != BI_RGB || bitCount != 1 || !fileName || !*fileName) return 0;

    // The pixels come from the view's canvas: the same file whether the window is shown,
    // covered or minimised.
    const Canvas* canvas = CanvasOf(window);
    if (!canvas || canvas->width <= 0 || canvas->height <= 0) return 0;
    const uint64_t fileSize = Bmp1FileSize(canvas->width, canvas->height);
    if (fileSize == 0) return 0;
    const size_t rowsSize = static_cast<size_t>(fileSize - kBmpPixelOffset);
    std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[rowsSize]);
    if (!rows) return 0;
    uint8_t fileHeader[14];
    uint8_t block[kBmpHeaderBlock];
    Bmp1Headers(canvas->width, canvas->height, fileHeader, block);
    GdiFlush();
    Bmp1Rows(canvas->bits, canvas->width, canvas->height, rows.get());

    // Written beside the target and moved over it only once complete, so that a failed
    // write leaves neither a truncated file nor a damaged older one.
    const std::wstring target = AnsiToWide(fileName);
    if (!TargetReplaceable(target)) return 0;
    std::wstring temporary;
    bool ok;
    {
        ScopedFile file(CreateTemporaryBeside(target, temporary));
        if (!file) return 0;
        ok = WriteAll(file.get(), fileHeader, sizeof fileHeader) &&
             WriteAll(file.get(), block, sizeof block) &&
             WriteAll(file.get(), rows.get(), rowsSize) && FlushFileBuffers(file.get());
    }
    if (ok)
        ok = MoveFileExW(temporary.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) DeleteFileW(temporary.c_str());
    return ok ? 1 : 0;
}
