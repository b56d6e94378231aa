// Any markup must translate in bounded time, without memory errors, into a document that keeps
// its header and its closing "} ": tags never reach past either.
#include "core/markup.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string header = MarkupToRtf("").substr(0, MarkupToRtf("").size() - 2);
    const std::string markup(reinterpret_cast<const char*>(data), size);
    const std::string rtf = MarkupToRtf(markup);
    if (rtf.compare(0, header.size(), header) != 0) std::abort();
    if (rtf.size() < header.size() + 2 || rtf.compare(rtf.size() - 2, 2, "} ") != 0) std::abort();
    return 0;
}
