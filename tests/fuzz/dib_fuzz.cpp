// Clipboard pictures come from other programs: the check must hold for any bytes, and
// what it accepts must lie inside the block.
//
// The test suite runs it for a bounded number of inputs (DUSKMOOR_FUZZ_RUNS). A longer run,
// from the native build folder, keeping what it finds in a scratch copy of the corpus:
//   mkdir -p /tmp/dib-corpus && cp ../tests/fuzz/corpus/dib_fuzz/* /tmp/dib-corpus/
//   tests/dib_fuzz -max_len=4096 -max_total_time=3600 /tmp/dib-corpus
// Commit any input that made it fail to tests/fuzz/corpus/dib_fuzz/ as a regression case.
#include "core/dib.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that the sanitizer sees any read past the block.
    std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(block.get(), data, size);
    DibLayout l;
    if (!CheckDib(block.get(), size, l)) return 0;
    if (l.width <= 0 || l.height <= 0 || l.rowBytes == 0 || l.rowBytes % 4 != 0) std::abort();
    if (l.pixelOffset < l.headerSize || l.pixelOffset > size) std::abort();
    const bool runLength = l.compression == kDibRle8 || l.compression == kDibRle4;
    if (runLength ? l.pixelBytes == 0 || l.topDown
                  : l.pixelBytes != l.rowBytes * static_cast<uint64_t>(l.height))
        std::abort();
    if (l.pixelOffset < l.headerSize + l.maskBytes + uint64_t{l.colorCount} * l.entryBytes)
        std::abort();
    if (l.pixelBytes > size - l.pixelOffset) std::abort();
    if (l.rowBytes * 8 < static_cast<uint64_t>(l.width) * l.bitCount) std::abort();
    // Touch the first and last byte of the rows as a reader of the picture would.
    volatile uint8_t sink = block[l.pixelOffset];
    sink = block[l.pixelOffset + l.pixelBytes - 1];
    (void)sink;
    return 0;
}
