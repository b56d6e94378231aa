// Saves from several threads at once: each file whole, every save a success, nothing left.
#include "tests/win/harness.h"

#include "app/save.h"
#include "core/bmp1.h"
#include "win/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// Eight threads each save their own picture ten times to a file of their own and ten times
// to one file they all share, at once. Every save succeeds; each own file is that thread's
// picture and the shared one is one of the eight, whole; no temporary file is left.
TEST(ConcurrentSaves, EverySaveSucceedsAndEveryFileIsWhole) {
    const std::string folder = ScratchFolder("concurrent-saves");
    constexpr int kThreads = 8, kRounds = 10, kWidth = 37, kHeight = 11;
    std::vector<std::unique_ptr<Canvas>> canvases;
    std::vector<std::vector<uint8_t>> expected(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        canvases.push_back(CreateCanvas(kWidth, kHeight, false, false));
        ASSERT_TRUE(canvases.back());
        uint32_t* bits = canvases.back()->bits;
        // Thread t's picture: white where (x + y) % 9 == t, black elsewhere.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                bits[y * kWidth + x] = (x + y) % 9 == t ? 0x00FFFFFF : 0;
        ASSERT_TRUE(EncodeBmp1(bits, kWidth, kHeight, expected[t]));
    }
    std::atomic<int> failed{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            const std::string own = folder + "own" + std::to_string(t) + ".bmp";
            const std::string shared = folder + "shared.bmp";
            for (int r = 0; r < kRounds; ++r) {
                if (SaveCanvasBitmap(own.c_str(), canvases[t].get()) != 1) ++failed;
                if (SaveCanvasBitmap(shared.c_str(), canvases[t].get()) != 1) ++failed;
            }
        });
    go = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failed, 0);
    std::vector<std::string> names{"shared.bmp"};
    for (int t = 0; t < kThreads; ++t) {
        names.push_back("own" + std::to_string(t) + ".bmp");
        EXPECT_EQ(ReadFileBytes(folder + names.back()), expected[t]) << t;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(FolderEntries(folder), names);
    EXPECT_NE(std::find(expected.begin(), expected.end(), ReadFileBytes(folder + "shared.bmp")),
              expected.end());
}

} // namespace
