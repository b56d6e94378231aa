// The threshold argument is free text: reading it never fails and always gives a value the
// slider can hold after clamping.
#include "core/file_list.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int64_t value = ReadConsoleThreshold(text);
    if (value < 0 || value > 1000000000) std::abort();
    const int applied = ClampThreshold(value);
    if (applied < 0 || applied > 255) std::abort();
    return 0;
}
