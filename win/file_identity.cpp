#include "win/file_identity.h"

#include "win/guards.h"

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

// Upper case as the system folds names, with no language's rules.
std::wstring Folded(const std::wstring& text) {
    if (text.empty()) return text;
    std::wstring folded(text.size(), L'\0');
    const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(),
                                static_cast<int>(text.size()), folded.data(),
                                static_cast<int>(folded.size()), nullptr, nullptr, 0);
    return n == static_cast<int>(text.size()) ? folded : text;
}

// FILE_ID_INFO and its class number, which Windows 8 added and the headers for Windows 7
// leave out; the system before it refuses the class, and the older record is asked instead.
struct FileIdRecord {
    ULONGLONG volume;
    BYTE id[16];
};
constexpr FILE_INFO_BY_HANDLE_CLASS kFileIdInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(18);

std::string Bytes(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

} // namespace

std::string FileIdentity(const std::wstring& fullPath) {
    ScopedFile file(CreateFileW(fullPath.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return std::string();
    FileIdRecord id{};
    if (GetFileInformationByHandleEx(file.get(), kFileIdInfo, &id, sizeof id))
        return "v" + Hex(&id.volume, sizeof id.volume) + "f" + Hex(id.id, sizeof id.id);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info)) return std::string();
    return "w" + Hex(&info.dwVolumeSerialNumber, sizeof info.dwVolumeSerialNumber) + "i" +
           Hex(&info.nFileIndexHigh, sizeof info.nFileIndexHigh) +
           Hex(&info.nFileIndexLow, sizeof info.nFileIndexLow);
}

std::string ComparedName(const std::wstring& fullPath) {
    std::wstring path = fullPath;
    const DWORD needed = GetLongPathNameW(fullPath.c_str(), nullptr, 0);
    if (needed > 0) {
        std::wstring longPath(needed, L'\0');
        const DWORD got = GetLongPathNameW(fullPath.c_str(), longPath.data(), needed);
        if (got > 0 && got < needed) path = longPath.substr(0, got);
    }
    const size_t sep = path.find_last_of(L"\\/");
    if (sep != std::wstring::npos && sep + 1 < path.size()) {
        const std::string folder = FileIdentity(path.substr(0, sep + 1));
        if (!folder.empty()) return folder + "\\" + Bytes(Folded(path.substr(sep + 1)));
    }
    return "p" + Bytes(Folded(path));
}
