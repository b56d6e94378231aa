// The 8 x 8 Bayer index matrix written from its definition (M2 = [[0, 2], [3, 1]],
// M2n = [[4M, 4M + 2], [4M + 3, 4M + 1]]), for the tests' references of ordered dithering;
// it shares nothing with the program's own table.
#pragma once
#include <cstddef>
#include <vector>

namespace reference {

// [y][x]
inline std::vector<std::vector<int>> Bayer8() {
    std::vector<std::vector<int>> m = {{0, 2}, {3, 1}};
    while (m.size() < 8) {
        const size_t n = m.size();
        std::vector<std::vector<int>> g(2 * n, std::vector<int>(2 * n));
        for (size_t y = 0; y < n; ++y)
            for (size_t x = 0; x < n; ++x) {
                g[y][x] = 4 * m[y][x];
                g[y][x + n] = 4 * m[y][x] + 2;
                g[y + n][x] = 4 * m[y][x] + 3;
                g[y + n][x + n] = 4 * m[y][x] + 1;
            }
        m = g;
    }
    return m;
}

} // namespace reference
