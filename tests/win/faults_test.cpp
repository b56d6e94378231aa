// Broken pictures dropped on the window and converted in a batch: the error texts, the
// picture on screen kept, nothing written, memory bounded.
#include "tests/win/harness.h"
#include "tests/win/window_helpers.h"

#include "app/state.h"
#include "core/paths.h"
#include "win/dialog.h"
#include "core/ids.h"
#include "win/text.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <cstdlib>

using namespace helpers;

namespace {

// The committed corpus: a Unix source tree as Wine shows it (on Z:), or a Windows one as it is.
std::string CorpusFolder() {
    const char* source = std::getenv("DUSKMOOR_SOURCE_DIR");
    const std::string tree = source ? source : "";
    const bool hasDrive = tree.size() >= 2 && tree[1] == ':';
    std::string path = (hasDrive ? "" : "Z:") + tree + "/tests/corpus/broken/";
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Copies of every corpus file (and a folder named like a picture) in a scratch folder.
std::vector<std::string> BrokenInputs(const std::string& scratch) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(AnsiToWide(CorpusFolder() + "*").c_str(), &found);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << CorpusFolder();
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::string name = WideToAnsi(found.cFileName);
        CopyFileW(AnsiToWide(CorpusFolder() + name).c_str(), AnsiToWide(scratch + name).c_str(),
                  FALSE);
        names.push_back(scratch + name);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    CreateDirectoryW(AnsiToWide(scratch + "a folder.png").c_str(), nullptr);
    names.push_back(scratch + "a folder.png");
    return names;
}

int FilesIn(const std::string& folder) {
    int n = 0;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(AnsiToWide(folder + "*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do ++n;
    while (FindNextFileW(h, &found));
    FindClose(h);
    return n;
}

size_t PeakWorkingSet() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
    return c.PeakWorkingSetSize;
}

std::string Status(HWND w) {
    return TextOf(GetDlgItem(w, IDC_STATUS));
}

TEST(BrokenPictures, DroppedOnesKeepThePictureShown) {
    const std::string scratch = ScratchFolder("faults-drop");
    const std::vector<std::string> inputs = BrokenInputs(scratch);
    ASSERT_GT(inputs.size(), 20u);
    const std::string good = scratch + "good.bmp";
    WriteBmp32(good, 5, 3, GreyPicture(5, 3, [](int x, int y) { return x * 50 + y; }));
    HWND w = OpenMainWindow();
    DropOne(w, good);
    const std::vector<uint32_t> shown = ResultPixels(w);
    ASSERT_FALSE(shown.empty());
    const int files = FilesIn(scratch);
    const size_t peakBefore = PeakWorkingSet();

    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        Visit box;
        AnswerErrorBox(&box);
        DropOne(w, input);
        AwaitAnswer(box);
        EXPECT_TRUE(box.seen);
        EXPECT_EQ(box.text, "Error loading image");
        EXPECT_EQ(Status(w), " Ready");
        EXPECT_EQ(CurrentFile, good); // still the name of the picture on screen
        EXPECT_EQ(ResultPixels(w), shown);
    }
    EXPECT_EQ(FilesIn(scratch), files); // nothing written
    // The window still loads pictures, after a fault inside the decoder too.
    DropOne(w, good);
    EXPECT_EQ(Status(w).rfind(" Loaded ", 0), 0u) << Status(w);
    const size_t growth = PeakWorkingSet() - peakBefore;
    std::printf("%zu broken pictures dropped; peak working set grew by %zu MB\n", inputs.size(),
                growth >> 20);
    EXPECT_LT(growth, size_t{256} << 20);
    CloseMainWindow(w);
}

// Every broken picture is logged, one that makes the decoder fault among them, and the run
// goes on to the good picture at the end.
TEST(BrokenPictures, BatchLogsEveryOneAndGoesOn) {
    const std::string scratch = ScratchFolder("faults-batch");
    std::vector<std::string> inputs = BrokenInputs(scratch);
    const std::string missing = scratch + "not there.png";
    inputs.push_back(missing);
    const std::string good = scratch + "good.bmp";
    WriteBmp32(good, 5, 3, GreyPicture(5, 3, [](int x, int y) { return x * 50 + y; }));
    std::string list;
    for (const std::string& n : inputs) list += n + '\r';
    list += good + '\r';
    const int files = FilesIn(scratch);
    HWND w = OpenMainWindow(list);

    std::string log;
    WhileModal([&] {
        HWND box = FindThreadWindow("#32770", "Log");
        if (!box) return false;
        log = MessageBoxText(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
    });
    Command(w, IDC_SAVE);
    PumpUntil([&] { return !log.empty(); }, 60000);

    EXPECT_EQ(Status(w), " Converting finished : 1 bitmaps are ok / " +
                             std::to_string(inputs.size()) + " are ko");
    std::string expected;
    for (const std::string& n : inputs) {
        if (!expected.empty()) expected += '\r';
        expected += n == missing ? "Image " + ShortenPath(n) + " does not exist"
                                 : "Error loading " + ShortenPath(n);
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(FilesIn(scratch), files + 1); // the good picture's result alone
    EXPECT_FALSE(ReadFileBytes(scratch + "good_1bpp.bmp").empty());
    CloseMainWindow(w);
}

} // namespace
