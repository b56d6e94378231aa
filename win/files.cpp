#include "win/files.h"

#include "win/text.h"

bool FileExists(const std::string& path) {
    return GetFileAttributesW(AnsiToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}
