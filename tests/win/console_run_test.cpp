#include "tests/win/harness.h"

#include "app/state.h"
#include "win/dialog.h"

#include <gtest/gtest.h>

namespace {

// After every message the main window handles: was it ever visible without being minimised?
struct ShowRecord {
    bool shownMinimised = false;
    UINT shownNormalBy = 0; // the message after which it was, or 0
};
ShowRecord Shown;

LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam) {
    const CWPRETSTRUCT* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && MainWindow && m->hwnd == MainWindow && IsWindowVisible(MainWindow)) {
        if (IsIconic(MainWindow))
            Shown.shownMinimised = true;
        else if (!Shown.shownNormalBy)
            Shown.shownNormalBy = m->message;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A whole console run in this process, through the main window's own loop: the window is
// only ever seen minimised while it loads, renders and saves a picture bigger than the
// window's normal size, and the loop ends with the run's result.
TEST(ConsoleRun, WindowIsOnlyEverMinimised) {
    const std::string folder = ScratchFolder("console_run");
    std::vector<uint32_t> pixels(640 * 480);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 640) < 320 ? 0x00FFFFFFu : 0x00202020u;
    WriteBmp32(folder + "wide.bmp", 640, 480, pixels);

    // The outcome goes to a file of the test's own (the path for redirected output), not
    // into the test runner's pipe.
    const std::string textFile = folder + "console.txt";
    HANDLE text = CreateFileA(textFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(text, INVALID_HANDLE_VALUE);
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, text);
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterMessage, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    Shown = ShowRecord();
    HWND window = OpenMainWindow(folder + "wide.bmp\r-128\r" + folder + "out.bmp\r", false);
    const int result = RunDialogLoop(window);
    UnhookWindowsHookEx(hook);
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    CloseHandle(text);

    EXPECT_EQ(result, 0);
    const std::vector<uint8_t> said = ReadFileBytes(textFile);
    EXPECT_EQ(std::string(said.begin(), said.end()),
              "Successfully created " + folder + "out.bmp with threshold 128");
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(Shown.shownMinimised);
    EXPECT_EQ(Shown.shownNormalBy, 0u)
        << "shown other than minimised after message 0x" << std::hex << Shown.shownNormalBy;
    // The file is the picture at its own size: 640 pixels make rows of 80 bytes.
    EXPECT_EQ(ReadFileBytes(folder + "out.bmp").size(), 1090u + 80u * 480u);
}

} // namespace
