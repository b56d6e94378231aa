// Text conversions that need no system call.
#pragma once
#include <cstdint>
#include <string>

// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD).
std::string Utf16ToUtf8(const std::u16string& text);
