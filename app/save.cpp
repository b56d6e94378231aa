#include "app/save.h"

#include "core/bmp1.h"
#include "core/paths.h"
#include "win/canvas.h"
#include "win/files.h"
#include "win/guards.h"
#include "win/text.h"

#include <winternl.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <vector>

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

void (*StepHook)(SaveStep) = nullptr;

void Reached(SaveStep step) {
    if (StepHook) StepHook(step);
}

// The temporary files of the saves in progress and, once a console run's outcome is
// decided, its status: what the interrupt handler needs. Guarded by SavesLock.
SRWLOCK SavesLock = SRWLOCK_INIT;
std::list<std::wstring> Temporaries;
int DecidedStatus = -1;

std::list<std::wstring>::iterator AddTemporary(const std::wstring& name) {
    AcquireSRWLockExclusive(&SavesLock);
    const auto entry = Temporaries.insert(Temporaries.end(), name);
    ReleaseSRWLockExclusive(&SavesLock);
    return entry;
}

// A run over many pictures is asked to stop by an interrupt instead of ending at once, so
// that the pictures in work are finished whole.
std::atomic<bool> StopsOnInterrupt{false};
std::atomic<bool> Interrupted{false};

// How long the console's close waits for a stopping run before it ends the process: the
// system ends it itself a few seconds after.
constexpr ULONGLONG kCloseWaitMs = 4000;

// Ctrl+C, Ctrl+Break, the console's close, log-off and shut-down: every temporary file goes
// and the run ends at once with the status of an interrupted console program. A move in
// progress is finished first (the lock), so a target is either the older file or the new
// one, whole. Once the outcome is decided it is the status, whatever arrives. A run that
// stops on an interrupt is told so and ends on its own; on the console's close it is given
// a few seconds for that.
BOOL WINAPI OnConsoleInterrupt(DWORD event) {
    const bool key = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    AcquireSRWLockExclusive(&SavesLock);
    int decided = DecidedStatus;
    if (decided < 0 && StopsOnInterrupt.load()) {
        Interrupted.store(true);
        ReleaseSRWLockExclusive(&SavesLock);
        if (key) return TRUE;
        for (const ULONGLONG start = GetTickCount64();
             GetTickCount64() - start < kCloseWaitMs && decided < 0; Sleep(20)) {
            AcquireSRWLockShared(&SavesLock);
            decided = DecidedStatus;
            ReleaseSRWLockShared(&SavesLock);
        }
        AcquireSRWLockExclusive(&SavesLock);
        decided = DecidedStatus;
    }
    if (decided < 0)
        for (const std::wstring& name : Temporaries) DeleteFileW(name.c_str());
    if (decided >= 0 && key) {
        ReleaseSRWLockExclusive(&SavesLock);
        return TRUE; // the run is ending on its own
    }
    TerminateProcess(GetCurrentProcess(),
                     decided >= 0 ? static_cast<UINT>(decided) : STATUS_CONTROL_C_EXIT);
    return TRUE;
}

// The number the next temporary name of this process is made from; shared by every
// thread, so that concurrent saves never try the same name.
std::atomic<uint64_t> NextTemporary{(uint64_t{GetCurrentProcessId()} << 32) ^
                                    GetTickCount64() * 2654435761u};

// How a save's file comes to the target's name. ByLink, where the file system has hard
// links: marked to go from its creation to its close, and given the target's name by a link
// in one step. ByMove, elsewhere: the mark is set just after the creation and cleared just
// before the move, and only an interrupt, not a kill, can still remove the file in those
// instants.
enum class Route { ByLink, ByMove };

// A new, empty temporary file in the folder of the full target path, opened without
// sharing except for deletion. By link it is created marked to go when it is closed, in the
// one call (a process that ends at any instant, killed included, leaves nothing); by move it
// is marked just after. A name taken by a leftover is passed over.
HANDLE CreateTemporaryBeside(const std::wstring& target, Route route, std::wstring& name) {
    const bool marked = route == Route::ByLink;
    const std::wstring folder = FolderOf(target);
    const size_t nameChars = target.size() - folder.size();
    const uint64_t names = TemporaryNameCount(nameChars);
    int denied = 0;
    for (uint64_t attempt = 0; attempt < names && attempt < 100000; ++attempt) {
        const std::string file = TemporaryFileName(nameChars, NextTemporary++, 0);
        name = folder + std::wstring(file.begin(), file.end());
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                               FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                               marked ? FILE_FLAG_DELETE_ON_CLOSE : FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            if (!marked) SetDeleteOnClose(h, true);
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

constexpr LONG kStatusAccessDenied = static_cast<LONG>(0xC0000022);

// Gives the open file the target's name too, in one step that replaces an older file of
// that name (FileLinkInformation): the temporary name stays marked and goes with the handle.
// Returns the system's status; a file system without hard links refuses the request.
LONG LinkOver(HANDLE file, const std::wstring& target) {
    using SetInformation =
        LONG(WINAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, FILE_INFORMATION_CLASS);
    static const auto setInformation = reinterpret_cast<SetInformation>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtSetInformationFile")));
    if (!setInformation) return static_cast<LONG>(0xC00000BB); // not supported
    const std::u16string nt =
        NtPathOf(std::u16string(reinterpret_cast<const char16_t*>(target.c_str())));
    const size_t bytes = nt.size() * sizeof(char16_t);
    std::vector<uint8_t> buffer(offsetof(FILE_LINK_INFORMATION, FileName) + bytes + 2, 0);
    auto* info = reinterpret_cast<FILE_LINK_INFORMATION*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<ULONG>(bytes);
    memcpy(info->FileName, nt.data(), bytes);
    IO_STATUS_BLOCK io{};
    return setInformation(file, &io, info, static_cast<ULONG>(buffer.size()), FileLinkInformation);
}

bool NoHardLinks(LONG status) {
    switch (static_cast<ULONG>(status)) {
    case 0xC0000002: // not implemented
    case 0xC0000003: // invalid information class
    case 0xC0000010: // invalid device request
    case 0xC00000BB: // not supported
        return true;
    default: return false;
    }
}

// Replacing a target is refused while any program holds it open, and also for the moment
// in which another save has just put its file there and not yet closed it. Tried again
// for a while, so that saves of one target at once all succeed; a program that keeps the
// target open still sees it left as it was.
template <typename Attempt> bool ReplaceWithin(Attempt attempt) {
    const ULONGLONG until = GetTickCount64() + 500;
    for (DWORD pause = 1;; pause = pause < 32 ? pause * 2 : pause) {
        bool denied = false;
        if (attempt(denied)) return true;
        if (!denied || GetTickCount64() >= until) return false;
        Sleep(pause);
    }
}

// Whether a refusal to replace the target can be a program holding it open, and so worth
// waiting out: an older file that is neither a folder nor read-only.
bool MayBeHeld(const std::wstring& target) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
}

enum class Outcome { Saved, Failed, NoHardLinks };

// One save of the bytes beside the target and over it, by the route given.
Outcome SaveBeside(const std::wstring& target, const uint8_t* bytes, size_t size, Route route) {
    const bool byLink = route == Route::ByLink;
    std::wstring temporary;
    ScopedFile file(CreateTemporaryBeside(target, route, temporary));
    if (!file) return Outcome::Failed;
    const auto entry = AddTemporary(temporary);
    Reached(SaveStep::Created);
    bool ok = WriteAll(file.get(), bytes, size);
    if (ok) Reached(SaveStep::Written);
    ok = ok && FlushFileBuffers(file.get());
    if (ok) Reached(SaveStep::Flushed);
    Outcome outcome = ok ? Outcome::Saved : Outcome::Failed;
    if (ok && byLink) {
        LONG status = 0;
        ok = ReplaceWithin([&](bool& denied) {
            status = LinkOver(file.get(), target);
            denied = status == kStatusAccessDenied && MayBeHeld(target);
            return status >= 0;
        });
        if (ok) Reached(SaveStep::Moved);
        // A refusal that lasts may also be a file system that refuses links as access
        // denied (Wine over one without them): the move decides.
        if (NoHardLinks(status) || status == kStatusAccessDenied) outcome = Outcome::NoHardLinks;
        file.reset(); // the temporary name goes with the handle
        Reached(SaveStep::Closed);
    } else if (ok) {
        ok = SetDeleteOnClose(file.get(), false);
        file.reset();
        Reached(SaveStep::Closed);
        // An interrupt waits for a move in progress, and finds no temporary file after it.
        ok = ok && ReplaceWithin([&](bool& denied) {
                 AcquireSRWLockExclusive(&SavesLock);
                 const bool moved =
                     MoveFileExW(temporary.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
                 denied = !moved && GetLastError() == ERROR_ACCESS_DENIED && MayBeHeld(target);
                 if (moved) Temporaries.erase(entry);
                 ReleaseSRWLockExclusive(&SavesLock);
                 return moved;
             });
        if (ok) Reached(SaveStep::Moved);
    }
    file.reset();
    AcquireSRWLockExclusive(&SavesLock);
    if (!ok && !byLink) DeleteFileW(temporary.c_str());
    if (!ok || byLink) Temporaries.erase(entry);
    ReleaseSRWLockExclusive(&SavesLock);
    if (!ok && outcome == Outcome::Saved) outcome = Outcome::Failed;
    return outcome;
}

} // namespace

int SaveViewCanvas(const char* fileName, HWND view, DWORD compression, WORD bitCount) {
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
    return SaveCanvasBitmap(fileName, CanvasOf(view));
}

int SaveCanvasBitmap(const char* fileName, const Canvas* canvas) {
    if (!fileName || !*fileName || !canvas || canvas->width <= 0 || canvas->height <= 0) return 0;
    const uint64_t fileSize = Bmp1FileSize(canvas->width, canvas->height);
    if (fileSize == 0) return 0;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[fileSize]);
    if (!bytes) return 0;
    Bmp1Headers(canvas->width, canvas->height, bytes.get(), bytes.get() + 14);
    GdiFlush();
    Bmp1Rows(canvas->bits, canvas->width, canvas->height, bytes.get() + kBmpPixelOffset);
    return SaveFileBytes(fileName, bytes.get(), static_cast<size_t>(fileSize));
}

int SaveFileBytes(const char* fileName, const uint8_t* bytes, size_t size) {
    if (!fileName || !*fileName || !bytes) return 0;

    // Written beside the target and put over it only once complete, so that a failed
    // write leaves neither a truncated file nor a damaged older one.
    // The full path: a drive-relative (C:out.bmp) or relative target has its temporary
    // file in the target's own folder, never in the current one (no move between volumes).
    // An older target that another program holds open is not replaced.
    const std::wstring target = FullPathOf(AnsiToWide(fileName));
    if (target.empty()) return 0;
    Outcome outcome = SaveBeside(target, bytes, size, Route::ByLink);
    if (outcome == Outcome::NoHardLinks) outcome = SaveBeside(target, bytes, size, Route::ByMove);
    return outcome == Outcome::Saved ? 1 : 0;
}

void SetSaveStepHook(void (*hook)(SaveStep step)) {
    StepHook = hook;
}

void KeepStatusOnInterrupt(int status) {
    AcquireSRWLockExclusive(&SavesLock);
    DecidedStatus = status;
    ReleaseSRWLockExclusive(&SavesLock);
}

void StopOnConsoleInterrupt() {
    StopsOnInterrupt.store(true);
}

bool ConsoleInterrupted() {
    return Interrupted.load();
}

void EndOnConsoleInterrupt() {
    SetConsoleCtrlHandler(OnConsoleInterrupt, TRUE);
}
