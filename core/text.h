// Text conversions that need no system call, and which names can be carried whole.
#pragma once
#include <cstdint>
#include <string>

// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD): text to show.
std::string Utf16ToUtf8(const std::u16string& text);

// UTF-16 to UTF-8 for a name: an unpaired surrogate keeps its own value, written as three
// bytes that are not well-formed UTF-8, so that NameCarriedWhole refuses the name instead
// of a look-alike holding U+FFFD being read or written.
std::string Utf16NameToUtf8(const std::u16string& name);

// True when a file name can reach the file system as it was given: it holds no control
// character (U+0000..U+001F, which no Windows file name can hold) and, with utf8, it is
// well-formed UTF-8 (no surrogate, overlong form, value past U+10FFFF or cut sequence).
bool NameCarriedWhole(const std::string& name, bool utf8);
