// Clipboard pictures come from other programs: the check must hold for any bytes, and
// what it accepts must lie inside the block.
#include "core/dib.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // An exact-size copy, so that the sanitizer sees any read past the block.
    std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(block.get(), data, size);
    DibLayout l;
    if (!CheckDib(block.get(), size, l)) return 0;
    if (l.width <= 0 || l.height <= 0 || l.rowBytes == 0 || l.rowBytes % 4 != 0) std::abort();
    if (l.pixelOffset < l.headerSize || l.pixelOffset > size) std::abort();
    if (l.pixelBytes != l.rowBytes * static_cast<uint64_t>(l.height)) std::abort();
    if (l.pixelBytes > size - l.pixelOffset) std::abort();
    if (l.rowBytes * 8 < static_cast<uint64_t>(l.width) * l.bitCount) std::abort();
    // Touch the first and last byte of the rows as a reader of the picture would.
    volatile uint8_t sink = block[l.pixelOffset];
    sink = block[l.pixelOffset + l.pixelBytes - 1];
    (void)sink;
    return 0;
}
