// Picture files come from anywhere: the header reading must hold for any bytes, never read
// past them, and give only sizes its formats can declare; a known format whose size it cannot
// tell is never let through to the decoder.
#include "core/picture_header.h"
#include "tests/native/declared_size.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that the sanitizer sees any read past the file.
    std::unique_ptr<uint8_t[]> file(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(file.get(), data, size);
    const DeclaredSize d = ReadDeclaredSize(file.get(), size);
    if (d.known && !d.recognised) std::abort();
    if (d.recognised && !d.known && HeaderAllowsDecoding(d)) std::abort();
    if (!d.known) return 0;
    if (d.width < INT32_MIN || d.width > UINT32_MAX || d.height < 0 || d.height > UINT32_MAX)
        std::abort();
    // Every frame the decoder holds counts, the first (the picture) among them.
    if (d.width >= 0 && d.width <= 65535 && d.height <= 65535 &&
        d.decodedPixels < d.width * d.height)
        std::abort();
    return 0;
}
