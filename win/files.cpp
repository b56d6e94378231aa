/*
 * Wraps file system queries so that failure comes back as false, empty text or an empty list.
 */
#include "win/files.h"

#include "win/guards.h"
#include "win/text.h"

bool FileExists(const std::string& path) {
    return GetFileAttributesW(AnsiToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring FullPathOf(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return std::wstring();
    std::wstring full(needed, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    // The sizing call counts the terminator and the filling call does not: C:\a needs 5 and gives
    // 4. A result of needed or more means the path did not fit.
    if (got == 0 || got >= needed) return std::wstring();
    full.resize(got);
    return full;
}

std::vector<FolderEntry> ListFolder(const std::u16string& folder) {
    const std::wstring query = std::wstring(folder.begin(), folder.end()) + L"*";
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found;
    ScopedFind find(FindFirstFileW(query.c_str(), &found));
    if (!find) return entries;
    // FindFirstFileW has already filled found, so the first entry is stored before asking for the
    // next.
    do {
        const std::wstring name = found.cFileName;
        entries.push_back({std::u16string(name.begin(), name.end()), found.dwFileAttributes});
    } while (FindNextFileW(find.get(), &found));
    return entries;
}
