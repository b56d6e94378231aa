// The file system as the program's 8-bit names see it.
#pragma once
#include "core/name_patterns.h"

#include <string>
#include <vector>

// True when the file system reports attributes for the path (a file or a folder).
bool FileExists(const std::string& path);

// The full path of a name (GetFullPathNameW: a relative or drive-relative name resolved
// against the current folders), or empty text when it has none.
std::wstring FullPathOf(const std::wstring& path);

// The entries of a folder given as a name's folder part ("" is the current folder, else it
// ends in "\", "/" or a drive's ":"), in the order the file system gives them; nothing
// when it cannot be read.
std::vector<FolderEntry> ListFolder(const std::u16string& folder);
