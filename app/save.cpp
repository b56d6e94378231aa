#include "app/save.h"

#include "core/bmp1.h"
#include "core/paths.h"
#include "win/canvas.h"
#include "win/files.h"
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

// Marks an open file to be deleted when its last handle closes (or clears the mark).
bool SetDeleteOnClose(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info) != 0;
}

// The temporary file being written, for the interrupt handler; guarded by TemporaryLock.
SRWLOCK TemporaryLock = SRWLOCK_INIT;
std::wstring Temporary;

void SetTemporary(const std::wstring& name) {
    AcquireSRWLockExclusive(&TemporaryLock);
    Temporary = name;
    ReleaseSRWLockExclusive(&TemporaryLock);
}

// Ctrl+C, Ctrl+Break, the console's close, log-off and shut-down: the temporary file goes
// and the run ends at once with the status of an interrupted console program. A move in
// progress is finished first (the lock), so the target is either the older file or the
// new one, whole.
BOOL WINAPI OnConsoleInterrupt(DWORD) {
    AcquireSRWLockExclusive(&TemporaryLock);
    if (!Temporary.empty()) DeleteFileW(Temporary.c_str());
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

// A new, empty temporary file in the folder of the full target path, opened without
// sharing except for deletion, and marked to go when it is closed: a process that ends
// while writing (killed, interrupted) leaves nothing behind. A name taken by a leftover
// is passed over for the next one.
HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& name) {
    static uint64_t start =
        (uint64_t{GetCurrentProcessId()} << 32) ^ GetTickCount64() * 2654435761u;
    const std::wstring folder = FolderOf(target);
    const size_t nameChars = target.size() - folder.size();
    const uint64_t names = TemporaryNameCount(nameChars);
    int denied = 0;
    for (uint64_t attempt = 0; attempt < names && attempt < 100000; ++attempt) {
        const std::string file = TemporaryFileName(nameChars, start, attempt);
        name = folder + std::wstring(file.begin(), file.end());
        HANDLE h =
            CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            start += attempt + 1; // the next save of this run begins past this name
            SetTemporary(name);
            SetDeleteOnClose(h, true);
            return h;
        }
        // A name still held by a file being deleted is refused as access denied; so is
        // a folder that may not be written, which no other name would change.
        const DWORD error = GetLastError();
        const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                           (error == ERROR_ACCESS_DENIED && ++denied <= 8);
        if (!taken) return INVALID_HANDLE_VALUE;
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
    if (compression != BI_RGB || bitCount != 1) return 0;
    // The pixels come from the view's canvas: the same file whether the window is shown,
    // covered or minimised.
    return SaveCanvasBitmap(fileName, CanvasOf(window));
}

int SaveCanvasBitmap(const char* fileName, const Canvas* canvas) {
    if (!fileName || !*fileName || !canvas || canvas->width <= 0 || canvas->height <= 0) return 0;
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
    // The full path: a drive-relative (C:out.bmp) or relative target has its temporary
    // file in the target's own folder, never in the current one (no move between volumes).
    const std::wstring target = FullPathOf(AnsiToWide(fileName));
    if (target.empty() || !TargetReplaceable(target)) return 0;
    std::wstring temporary;
    bool ok;
    {
        ScopedFile file(CreateTemporaryBeside(target, temporary));
        if (!file) return 0;
        ok = WriteAll(file.get(), fileHeader, sizeof fileHeader) &&
             WriteAll(file.get(), block, sizeof block) &&
             WriteAll(file.get(), rows.get(), rowsSize) && FlushFileBuffers(file.get()) &&
             SetDeleteOnClose(file.get(), false);
    }
    // An interrupt waits for the move, and finds no temporary file after it.
    AcquireSRWLockExclusive(&TemporaryLock);
    if (ok)
        ok = MoveFileExW(temporary.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) DeleteFileW(temporary.c_str());
    Temporary.clear();
    ReleaseSRWLockExclusive(&TemporaryLock);
    return ok ? 1 : 0;
}

int SaveFileBytes(const char* fileName, const std::vector<uint8_t>& bytes) {
    if (!fileName || !*fileName) return 0;
    const std::wstring target = FullPathOf(AnsiToWide(fileName));
    if (target.empty() || !TargetReplaceable(target)) return 0;
    std::wstring temporary;
    bool ok;
    {
        ScopedFile file(CreateTemporaryBeside(target, temporary));
        if (!file) return 0;
        ok = WriteAll(file.get(), bytes.data(), bytes.size()) && FlushFileBuffers(file.get()) &&
             SetDeleteOnClose(file.get(), false);
    }
    AcquireSRWLockExclusive(&TemporaryLock);
    if (ok)
        ok = MoveFileExW(temporary.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) DeleteFileW(temporary.c_str());
    Temporary.clear();
    ReleaseSRWLockExclusive(&TemporaryLock);
    return ok ? 1 : 0;
}

void EndOnConsoleInterrupt() {
    SetConsoleCtrlHandler(OnConsoleInterrupt, TRUE);
}
