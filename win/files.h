// The file system as the program's 8-bit names see it.
#pragma once
#include <string>

// True when the file system reports attributes for the path (a file or a folder).
bool FileExists(const std::string& path);

// The full path of a name (GetFullPathNameW: a relative or drive-relative name resolved
// against the current folders), or empty text when it has none.
std::wstring FullPathOf(const std::wstring& path);
