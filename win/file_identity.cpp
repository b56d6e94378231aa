#include "win/file_identity.h"

#include "win/guards.h"

#include <winternl.h>

#include <cstdio>

namespace {

std::string Hex(const void* data, size_t size) {
    std::string text;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    char digits[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

std::string Bytes(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// Upper case as the system folds names, with no language's rules.
std::wstring Folded(const std::wstring& text) {
    if (text.empty()) return text;
    std::wstring folded(text.size(), L'\0');
    const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(),
                                static_cast<int>(text.size()), folded.data(),
                                static_cast<int>(folded.size()), nullptr, nullptr, 0);
    return n == static_cast<int>(text.size()) ? folded : text;
}

// The existing file or folder a path reaches, opened for its attributes only.
HANDLE OpenForAttributes(const std::wstring& path) {
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The id of an open file on its volume, as text; empty when the system does not tell.
std::string FileIdOf(HANDLE file) {
    IO_STATUS_BLOCK status{};
    LARGE_INTEGER id{};
    if (NtQueryInformationFile(file, &status, &id, sizeof id,
                               static_cast<FILE_INFORMATION_CLASS>(6)) !=
        0) // FileInternalInformation
        return std::string();
    return Hex(&id, sizeof id);
}

// FILE_ID_INFO and its class number, which Windows 8 added and the headers for Windows 7
// leave out; the system before it refuses the class, and the older record is asked instead.
struct FileIdRecord {
    ULONGLONG volume;
    BYTE id[16];
};
constexpr FILE_INFO_BY_HANDLE_CLASS kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);

const FolderFacts& FactsOf(const std::wstring& folder, FolderCache& folders) {
    const auto known = folders.find(folder);
    if (known != folders.end()) return known->second;
    FolderFacts facts;
    ScopedFile handle(OpenForAttributes(folder));
    FileIdRecord id{};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle) {
    } else if (GetFileInformationByHandleEx(handle.get(), kFileIdInfo, &id, sizeof id)) {
        facts.volume = Hex(&id.volume, sizeof id.volume);
        facts.identity = facts.volume + ":" + Hex(id.id, sizeof id.id);
    } else if (GetFileInformationByHandle(handle.get(), &info)) {
        facts.volume = Hex(&info.dwVolumeSerialNumber, sizeof info.dwVolumeSerialNumber);
        facts.identity = facts.volume + ":" +
                         Hex(&info.nFileIndexHigh, sizeof info.nFileIndexHigh) +
                         Hex(&info.nFileIndexLow, sizeof info.nFileIndexLow);
    }
    return folders.emplace(folder, facts).first->second;
}

} // namespace

NameKey NameKeyOf(const std::wstring& fullPath, FolderCache& folders) {
    NameKey key;
    std::wstring path = fullPath;
    size_t sep = path.find_last_of(L"\\/");
    // Only a last part with a tilde can be a short name (the system's short names all hold
    // one); asking for the long form of any other would cost a search of the folder.
    if (path.find(L'~', sep == std::wstring::npos ? 0 : sep) != std::wstring::npos) {
        const DWORD needed = GetLongPathNameW(fullPath.c_str(), nullptr, 0);
        std::wstring longPath(needed, L'\0');
        const DWORD got =
            needed > 0 ? GetLongPathNameW(fullPath.c_str(), longPath.data(), needed) : 0;
        if (got > 0 && got < needed) path = longPath.substr(0, got);
        sep = path.find_last_of(L"\\/");
    }
    if (sep == std::wstring::npos || sep + 1 == path.size()) {
        key.name = "p" + Bytes(Folded(path));
        return key;
    }
    // A file lies on the volume of its folder.
    const FolderFacts& folder = FactsOf(path.substr(0, sep + 1), folders);
    key.name = folder.identity.empty()
                   ? "p" + Bytes(Folded(path))
                   : folder.identity + "\\" + Bytes(Folded(path.substr(sep + 1)));
    ScopedFile file(OpenForAttributes(path));
    if (file && !folder.volume.empty()) {
        const std::string id = FileIdOf(file.get());
        if (!id.empty()) key.file = folder.volume + ":" + id;
    }
    return key;
}
