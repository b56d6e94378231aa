// Long batches: 500 small pictures and 20 of 12 megapixels all convert, and the process
// holds no more GDI or window objects afterwards than before.
#include "tests/win/harness.h"
#include "tests/win/window_helpers.h"

#include "app/state.h"
#include "win/dialog.h"
#include "core/ids.h"
#include "win/text.h"
#include "app/batch.h"

#include <gtest/gtest.h>
#include <psapi.h>

using namespace helpers;

namespace {

// What the process holds. Wine reports no GDI or user object counts (zero), so the windows
// of the thread and the process's committed memory are measured too: every picture's two
// canvases live in memory of their own (a leaked pair of a 12-megapixel picture is 96 MB,
// of a small one at least 8 KB).
struct Objects {
    DWORD gdi, user, windows;
    size_t committed;
};

BOOL CALLBACK CountWindow(HWND w, LPARAM lp) {
    ++*reinterpret_cast<DWORD*>(lp);
    EnumChildWindows(w, CountWindow, lp);
    return TRUE;
}

Objects Count() {
    Objects o{GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
              GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), 0, 0};
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&o.windows));
    PROCESS_MEMORY_COUNTERS m{};
    m.cb = sizeof m;
    GetProcessMemoryInfo(GetCurrentProcess(), &m, sizeof m);
    o.committed = m.PagefileUsage;
    return o;
}

std::string Status(HWND w) {
    return TextOf(GetDlgItem(w, IDC_STATUS));
}

// Runs the batch of these names once; returns the status line at its end.
std::string RunBatchOf(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += n + '\r';
    HWND w = OpenMainWindow(list);
    Command(w, IDC_SAVE);
    PumpUntilIdle();
    const std::string status = Status(w);
    CloseMainWindow(w);
    return status;
}

void ExpectNoGrowth(const std::vector<std::string>& names, const char* what, size_t allowedGrowth) {
    // A first run creates what lives for the whole process.
    RunBatchOf({names[0], names[1]});
    const Objects before = Count();
    const std::string status = RunBatchOf(names);
    const Objects after = Count();
    std::printf("%s: GDI objects %lu -> %lu, user objects %lu -> %lu, windows %lu -> %lu, "
                "committed memory %zu KB -> %zu KB\n",
                what, before.gdi, after.gdi, before.user, after.user, before.windows, after.windows,
                before.committed >> 10, after.committed >> 10);
    EXPECT_EQ(status, " Converting finished : " + std::to_string(names.size()) +
                          " bitmaps are ok / 0 are ko");
    EXPECT_LE(after.gdi, before.gdi);
    EXPECT_LE(after.user, before.user);
    EXPECT_LE(after.windows, before.windows);
    EXPECT_GT(before.committed, 0u);
    EXPECT_LT(after.committed, before.committed + allowedGrowth);
}

TEST(Load, FiveHundredSmallPictures) {
    const std::string folder = ScratchFolder("load-small");
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i) {
        names.push_back(folder + "p" + std::to_string(i) + ".bmp");
        WriteBmp32(names.back(), 16 + i % 7, 12, GreyPicture(16 + i % 7, 12, [i](int x, int y) {
                       return (x * 16 + y + i) % 256;
                   }));
    }
    ExpectNoGrowth(names, "500 small pictures", size_t{2} << 20);
    EXPECT_FALSE(ReadFileBytes(folder + "p499_1bpp.bmp").empty());
}

TEST(Load, TwentyTwelveMegapixelPictures) {
    const std::string folder = ScratchFolder("load-large");
    const std::string first = folder + "big0.bmp";
    WriteBmp32(first, 4000, 3000,
               GreyPicture(4000, 3000, [](int x, int y) { return (x ^ y) & 0xFF; }));
    std::vector<std::string> names = {first};
    for (int i = 1; i < 20; ++i) {
        names.push_back(folder + "big" + std::to_string(i) + ".bmp");
        ASSERT_TRUE(
            CreateHardLinkW(AnsiToWide(names.back()).c_str(), AnsiToWide(first).c_str(), nullptr));
    }
    ExpectNoGrowth(names, "20 pictures of 12 megapixels", size_t{40} << 20);
    EXPECT_EQ(ReadFileBytes(folder + "big19_1bpp.bmp").size(), 1090u + 500u * 3000u);
}

} // namespace
