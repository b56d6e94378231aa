// The header reader over a whole file's bytes in memory, as the tests and the fuzz target give
// it pictures: a source that never reads past the bytes.
#pragma once
#include "core/picture_header.h"

#include <cstring>

inline DeclaredSize ReadDeclaredSize(const uint8_t* data, size_t size) {
    struct Memory {
        const uint8_t* data;
        size_t size;
    } memory{data, data ? size : 0};
    const auto read = [](void* context, uint64_t offset, uint8_t* out, size_t wanted) -> size_t {
        const Memory& m = *static_cast<const Memory*>(context);
        if (offset >= m.size) return 0;
        const size_t n = m.size - offset < wanted ? static_cast<size_t>(m.size - offset) : wanted;
        std::memcpy(out, m.data + offset, n);
        return n;
    };
    return ReadDeclaredSize(ByteSource{read, &memory});
}
