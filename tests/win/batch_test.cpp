#include "tests/win/harness.h"
#include "tests/win/window_helpers.h"

#include "app/state.h"
#include "app/console.h"
#include "core/bmp1.h"
#include "core/file_list.h"
#include "core/paths.h"
#include "win/canvas.h"
#include "win/guards.h"
#include "app/decode.h"
#include "core/pixel_rule.h"
#include "win/dialog.h"
#include "core/ids.h"
#include "win/text.h"
#include "app/batch.h"
#include "app/batch_run.h"
#include "app/convert.h"
#include "win/files.h"
#include "win/tooltip.h"

#include <commctrl.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>

namespace {

// A fixture picture on disk and the pixels it holds.
struct Picture {
    std::string path;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Colours spread over the whole cube, so that every threshold splits them differently.
Picture MakePicture(const std::string& path, int width, int height, uint32_t seed) {
    Picture p{path, width, height, {}};
    uint32_t state = seed * 2654435761u + 12345u;
    for (int i = 0; i < width * height; ++i) {
        state = state * 1664525u + 1013904223u;
        p.pixels.push_back(state >> 8 & 0x00FFFFFFu);
    }
    WriteBmp32(path, width, height, p.pixels);
    return p;
}

std::vector<uint32_t> BlackAndWhite(const Picture& p, int threshold) {
    std::vector<uint32_t> out;
    for (uint32_t px : p.pixels)
        out.push_back(RoundedLuma(px) >= threshold ? kWhitePixel : kBlackPixel);
    return out;
}

// The file a conversion of the picture at this threshold must produce.
std::vector<uint8_t> ExpectedFile(const Picture& p, int threshold) {
    const std::vector<uint32_t> bw = BlackAndWhite(p, threshold);
    std::vector<uint8_t> file;
    EXPECT_TRUE(EncodeBmp1(bw.data(), p.width, p.height, file));
    return file;
}

// The names of the files in a folder.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(AnsiToWide(folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(WideToAnsi(found.cFileName));
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

void WriteText(const std::string& path, const std::string& text) {
    ScopedFile f(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD n = 0;
    WriteFile(f.get(), text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
}

std::string ResultOf(const Picture& p) {
    return p.path.substr(0, p.path.rfind('.')) + "_1bpp.bmp";
}

// What the message boxes and dialogs the run might open showed; they are closed at once.
struct Boxes {
    std::vector<std::string> logTexts;
    std::vector<HWND> logOwners;
    int otherBoxes = 0;
    int openDialogs = 0;
    // The folder picker: answered with this folder and OK (empty: cancelled); where it was
    // placed and who owned it.
    std::string pickFolder;
    int pickers = 0, pickerTicks = 0;
    RECT pickerRect{};
    HWND pickerOwner = nullptr;
    bool stop = false;
} g_boxes;

bool WatchBoxes() {
    if (g_boxes.stop) return true;
    if (HWND box = FindThreadWindow("#32770", "Log")) {
        g_boxes.logTexts.push_back(MessageBoxText(box));
        g_boxes.logOwners.push_back(GetWindow(box, GW_OWNER));
        SendMessageW(box, WM_COMMAND, IDOK, 0);
    } else if (HWND error = FindThreadWindow("#32770", "Error")) {
        ++g_boxes.otherBoxes;
        SendMessageW(error, WM_COMMAND, IDOK, 0);
    } else if (HWND picker = FindThreadWindow("#32770", "Write into folder")) {
        // Answered once its name box shows the folder asked for (or it is to be cancelled).
        // It opens on the sources' folder; the folder asked for is the only one in it, which
        // the tree's keys reach (Right opens the folder, Down selects the one inside), should
        // the picker not take the folder by its name.
        const std::wstring folder = AnsiToWide(g_boxes.pickFolder);
        if (!folder.empty() && ++g_boxes.pickerTicks < 60) {
            HWND edit = helpers::FindChild(picker, "Edit");
            wchar_t text[MAX_PATH] = {};
            if (edit) GetWindowTextW(edit, text, MAX_PATH);
            if (folder.substr(folder.find_last_of(L'\\') + 1) != text) {
                if (g_boxes.pickerTicks == 1)
                    SendMessageW(picker, BFFM_SETSELECTIONW, TRUE,
                                 reinterpret_cast<LPARAM>(folder.c_str()));
                else if (HWND tree = helpers::FindChild(picker, "SysTreeView32");
                         tree && g_boxes.pickerTicks % 8 == 0) {
                    PostMessageW(tree, WM_KEYDOWN, VK_RIGHT, 0);
                    PostMessageW(tree, WM_KEYDOWN, VK_DOWN, 0);
                }
                return false;
            }
        }
        g_boxes.pickerTicks = 0;
        ++g_boxes.pickers;
        GetWindowRect(picker, &g_boxes.pickerRect);
        g_boxes.pickerOwner = GetWindow(picker, GW_OWNER);
        PostMessageW(picker, WM_COMMAND, folder.empty() ? IDCANCEL : IDOK, 0);
    } else if (HWND open = FindThreadWindow("#32770", "LoadPic")) {
        ++g_boxes.openDialogs;
        PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
    }
    return false;
}

// Every text the main window's status line is given, in order.
std::vector<std::string> g_statusTexts;
HWND g_statusLine = nullptr;
// CurrentFile at the moment the main window is destroyed.
std::string g_fileAtDestroy;
// Commands the main window received.
std::vector<WPARAM> g_commands;

// What to do once a menu the main window opened is up and idle (run once), and the menu's
// items as it opened: their texts, "[x]" after a checked one.
std::function<void(HWND menuWindow)> g_menuIdle;
std::vector<std::string> g_menuItems;

void ReadMenuItems(HMENU menu) {
    g_menuItems.clear();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        g_menuItems.push_back(std::string(text) + (state & MF_CHECKED ? " [x]" : ""));
    }
}

LRESULT CALLBACK Spy(int code, WPARAM wp, LPARAM lp) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && m->hwnd == MainWindow && m->message == WM_INITMENUPOPUP)
        ReadMenuItems(reinterpret_cast<HMENU>(m->wParam));
    if (code == HC_ACTION && m->hwnd == MainWindow && m->message == WM_ENTERIDLE &&
        m->wParam == MSGF_MENU && g_menuIdle) {
        const auto action = std::move(g_menuIdle);
        g_menuIdle = nullptr;
        action(reinterpret_cast<HWND>(m->lParam));
    }
    if (code == HC_ACTION && m->message == WM_SETTEXT && m->hwnd == g_statusLine && g_statusLine)
        g_statusTexts.push_back(WideToAnsi(reinterpret_cast<const wchar_t*>(m->lParam)));
    if (code == HC_ACTION && m->message == WM_COMMAND && m->hwnd == MainWindow)
        g_commands.push_back(m->wParam);
    if (code == HC_ACTION && m->message == WM_DESTROY && m->hwnd == MainWindow)
        g_fileAtDestroy = CurrentFile;
    return CallNextHookEx(nullptr, code, wp, lp);
}

class BatchTest : public testing::Test {
  protected:
    void SetUp() override {
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // Short folder names keep most paths within the 70 characters shown whole.
        folder = ScratchFolder("b" + std::to_string(std::hash<std::string>()(name) % 1000));
        g_boxes = Boxes();
        WhileModal(WatchBoxes);
        g_statusTexts.clear();
        g_commands.clear();
        hook = SetWindowsHookExW(WH_CALLWNDPROC, Spy, nullptr, GetCurrentThreadId());
    }
    void TearDown() override {
        CloseMainWindow(window);
        UnhookWindowsHookEx(hook);
        g_statusLine = nullptr;
        g_boxes.stop = true;
        PumpUntilIdle(120); // lets the watcher end
        FileList.clear();
        CurrentBatchOutput = BatchOutput();
    }

    // The main window started with these names: the batch layout is shown.
    void OpenBatch(const std::vector<std::string>& names) {
        std::string list;
        for (const std::string& n : names) list += n + '\r';
        window = OpenMainWindow(list);
        g_statusLine = GetDlgItem(window, IDC_STATUS);
    }
    void Save(WORD code = 0) { SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_SAVE, code), 0); }
    std::string Status() { return TextOf(GetDlgItem(window, IDC_STATUS)); }
    void MoveSlider(int position, bool post) {
        HWND slider = GetDlgItem(window, IDC_THRESHOLD);
        const WPARAM scroll = MAKEWPARAM(TB_THUMBPOSITION, position);
        if (post) {
            PostMessageW(slider, TBM_SETPOS, TRUE, position);
            PostMessageW(window, WM_HSCROLL, scroll, reinterpret_cast<LPARAM>(slider));
        } else {
            SendMessageW(slider, TBM_SETPOS, TRUE, position);
            SendMessageW(window, WM_HSCROLL, scroll, reinterpret_cast<LPARAM>(slider));
        }
    }
    std::vector<std::string> Created() {
        std::vector<std::string> out;
        for (const std::string& s : g_statusTexts)
            if (s.rfind(" Successfully created ", 0) == 0) out.push_back(s.substr(22));
        return out;
    }
    int Summaries() {
        return static_cast<int>(
            std::count_if(g_statusTexts.begin(), g_statusTexts.end(), [](const std::string& s) {
                return s.rfind(" Converting finished", 0) == 0;
            }));
    }

    std::string folder;
    HWND window = nullptr;
    HHOOK hook = nullptr;
};

TEST_F(BatchTest, MissingNameIsLoggedAndTheOthersAreWritten) {
    const Picture a = MakePicture(folder + "a.bmp", 37, 5, 1);
    const std::string missing = folder + "b.png";
    const Picture c = MakePicture(folder + "c.bmp", 8, 9, 2);
    ASSERT_LE(ResultOf(a).size(), 70u);
    OpenBatch({a.path, missing, c.path});
    Save();

    EXPECT_EQ(ReadFileBytes(ResultOf(a)), ExpectedFile(a, 128));
    EXPECT_EQ(ReadFileBytes(ResultOf(c)), ExpectedFile(c, 128));
    EXPECT_FALSE(FileExists(folder + "b_1bpp.bmp"));
    EXPECT_EQ(Created(), (std::vector<std::string>{ResultOf(a), ResultOf(c)}));
    EXPECT_EQ(Status(), " Converting finished : 2 bitmaps are ok / 1 are ko");
    ASSERT_EQ(g_boxes.logTexts.size(), 1u);
    EXPECT_EQ(g_boxes.logTexts[0], "Image " + missing + " does not exist");
    EXPECT_EQ(g_boxes.logOwners[0], window);
    EXPECT_EQ(g_boxes.otherBoxes, 0);

    // Afterwards the list and the layout are as before, and the run has left the current
    // picture alone.
    EXPECT_EQ(FileList, a.path + '\r' + missing + '\r' + c.path + '\r');
    EXPECT_EQ(CurrentFile, "");
    EXPECT_EQ(TextOf(GetDlgItem(window, IDC_SAVE)), "Save 3 bitmaps");
    EXPECT_FALSE(GetDlgItem(window, IDC_RESULT_VIEW));
    EXPECT_EQ(SourceImage, nullptr);
    EXPECT_FALSE(BatchRunning());
}

// The slider moved between the layout switch and Save sets the whole run's threshold;
// with nothing failing there is no box.
TEST_F(BatchTest, AllConvertedAtTheSliderThresholdWithoutABox) {
    const std::vector<Picture> pictures = {MakePicture(folder + "one.bmp", 1, 1, 3),
                                           MakePicture(folder + "two.bmp", 33, 2, 4),
                                           MakePicture(folder + "three.bmp", 40, 30, 5)};
    ASSERT_NE(ExpectedFile(pictures[2], 100), ExpectedFile(pictures[2], 128));
    OpenBatch({pictures[0].path, pictures[1].path, pictures[2].path});
    MoveSlider(100, false);
    Save();
    for (const Picture& p : pictures)
        EXPECT_EQ(ReadFileBytes(ResultOf(p)), ExpectedFile(p, 100)) << p.path;
    EXPECT_EQ(Status(), " Converting finished : 3 bitmaps are ok / 0 are ko");
    PumpUntilIdle(150);
    EXPECT_TRUE(g_boxes.logTexts.empty());
    EXPECT_EQ(g_boxes.otherBoxes, 0);
}

TEST_F(BatchTest, SliderMovedDuringTheRunDoesNotChangeIt) {
    const std::vector<Picture> pictures = {MakePicture(folder + "p1.bmp", 20, 20, 6),
                                           MakePicture(folder + "p2.bmp", 20, 20, 7),
                                           MakePicture(folder + "p3.bmp", 20, 20, 8)};
    OpenBatch({pictures[0].path, pictures[1].path, pictures[2].path});
    MoveSlider(150, false);
    MoveSlider(40, true); // handled by the run's first yield
    Save();
    // The move reached the main window while the run went on...
    EXPECT_EQ(TextOf(GetDlgItem(window, IDC_THRESHOLD_LABEL)), "b&&w threshold: 40");
    // ...and every picture still took the threshold of the start.
    for (const Picture& p : pictures) {
        ASSERT_NE(ExpectedFile(p, 150), ExpectedFile(p, 40));
        EXPECT_EQ(ReadFileBytes(ResultOf(p)), ExpectedFile(p, 150)) << p.path;
    }
}

// Names that exist but give no picture the program can take.
TEST_F(BatchTest, UnloadableNamesAreLoggedAsLoadErrors) {
    const std::string sub = folder + "sub.d";
    CreateDirectoryA(sub.c_str(), nullptr);
    const std::string text = folder + "notes.png";
    {
        ScopedFile f(
            CreateFileA(text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD n = 0;
        WriteFile(f.get(), "not a picture", 13, &n, nullptr);
    }
    // Decodes, but is wider than the views can be made.
    const std::string wide = folder + "wide.bmp";
    WriteBmp32(wide, 32768, 1, std::vector<uint32_t>(32768, 0x808080));
    Gdiplus::GpImage* decoded = nullptr;
    ASSERT_EQ(Gdiplus::DllExports::GdipLoadImageFromFile(AnsiToWide(wide).c_str(), &decoded),
              Gdiplus::Ok);
    Gdiplus::DllExports::GdipDisposeImage(decoded);
    const Picture good = MakePicture(folder + "good.bmp", 6, 6, 9);

    OpenBatch({sub, text, wide, good.path});
    Save();
    ASSERT_EQ(g_boxes.logTexts.size(), 1u);
    EXPECT_EQ(g_boxes.logTexts[0],
              "Error loading " + sub + "\rError loading " + text + "\rError loading " + wide);
    EXPECT_EQ(Status(), " Converting finished : 1 bitmaps are ok / 3 are ko");
    for (const char* result : {"sub_1bpp.bmp", "sub.d_1bpp.bmp", "notes_1bpp.bmp", "wide_1bpp.bmp"})
        EXPECT_FALSE(FileExists(folder + result)) << result;
    EXPECT_EQ(ReadFileBytes(ResultOf(good)), ExpectedFile(good, 128));
    EXPECT_EQ(g_boxes.otherBoxes, 0);
}

// The result name replaces the file name's own extension only.
TEST_F(BatchTest, ResultNamesFollowTheFileNamesLastDot) {
    const std::string dotted = folder + "my.pics";
    CreateDirectoryA(dotted.c_str(), nullptr);
    const Picture bare = MakePicture(dotted + "\\cat", 5, 4, 10);
    const Picture twoDots = MakePicture(folder + "a.b.bmp", 4, 5, 11);
    OpenBatch({bare.path, twoDots.path});
    Save();
    EXPECT_EQ(ReadFileBytes(dotted + "\\cat_1bpp.bmp"), ExpectedFile(bare, 128));
    EXPECT_FALSE(FileExists(folder + "my_1bpp.bmp"));
    EXPECT_EQ(ReadFileBytes(folder + "a.b_1bpp.bmp"), ExpectedFile(twoDots, 128));
    EXPECT_EQ(Status(), " Converting finished : 2 bitmaps are ok / 0 are ko");
}

TEST_F(BatchTest, LongNamesAreShortenedInStatusAndLog) {
    const std::string deep = folder + std::string(40, 'd') + "\\";
    CreateDirectoryA(deep.c_str(), nullptr);
    const Picture good = MakePicture(deep + "picture.bmp", 3, 3, 12);
    const std::string missing = deep + "absent.png";
    const std::string target = ResultOf(good);
    ASSERT_GT(target.size(), 71u);
    OpenBatch({good.path, missing});
    Save();
    EXPECT_EQ(Created(), (std::vector<std::string>{target.substr(0, 34) + "..." +
                                                   target.substr(target.size() - 34)}));
    ASSERT_EQ(g_boxes.logTexts.size(), 1u);
    EXPECT_EQ(g_boxes.logTexts[0], "Image " + missing.substr(0, 34) + "..." +
                                       missing.substr(missing.size() - 34) + " does not exist");
    EXPECT_EQ(ReadFileBytes(target), ExpectedFile(good, 128));
}

// A result name beyond the program's 259 characters is a failure; nothing is written,
// in particular not under the name cut to 259.
TEST_F(BatchTest, ResultNameTooLongIsAConversionError) {
    const std::string source = folder + std::string(255 - folder.size() - 4, 'n') + ".bmp";
    ASSERT_EQ(source.size(), 255u);
    const Picture p = MakePicture(source, 4, 4, 13);
    const Picture fine = MakePicture(folder + "fine.bmp", 4, 4, 14);
    const std::string target = ResultOf(p);
    ASSERT_EQ(target.size(), 260u);
    OpenBatch({p.path, fine.path});
    Save();
    ASSERT_EQ(g_boxes.logTexts.size(), 1u);
    EXPECT_EQ(g_boxes.logTexts[0],
              "Error converting " + source.substr(0, 34) + "..." + source.substr(255 - 34));
    EXPECT_FALSE(FileExists(target.substr(0, 259)));
    EXPECT_EQ(Status(), " Converting finished : 1 bitmaps are ok / 1 are ko");
    EXPECT_EQ(ReadFileBytes(ResultOf(fine)), ExpectedFile(fine, 128));
}

// Save again (here by its keyboard command) converts the same list again over the first
// results.
TEST_F(BatchTest, SavingTwiceOverwritesTheResults) {
    const Picture a = MakePicture(folder + "a.bmp", 30, 3, 15);
    const Picture b = MakePicture(folder + "b.bmp", 3, 30, 16);
    OpenBatch({a.path, b.path});
    Save(0);
    EXPECT_EQ(ReadFileBytes(ResultOf(a)), ExpectedFile(a, 128));
    MoveSlider(60, false);
    Save(1);
    EXPECT_EQ(ReadFileBytes(ResultOf(a)), ExpectedFile(a, 60));
    EXPECT_EQ(ReadFileBytes(ResultOf(b)), ExpectedFile(b, 60));
    EXPECT_EQ(Summaries(), 2);
    EXPECT_EQ(Status(), " Converting finished : 2 bitmaps are ok / 0 are ko");
    EXPECT_EQ(TextOf(GetDlgItem(window, IDC_SAVE)), "Save 2 bitmaps");
}

// A target held open by another program cannot be replaced: the stale file from before
// is not taken for this run's result, and it is left as it was.
TEST_F(BatchTest, LockedStaleTargetIsAConversionError) {
    const Picture a = MakePicture(folder + "a.bmp", 10, 10, 17);
    const Picture b = MakePicture(folder + "b.bmp", 10, 10, 18);
    const std::vector<uint8_t> stale = {'s', 't', 'a', 'l', 'e'};
    {
        ScopedFile f(
            CreateFileA(ResultOf(a).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD n = 0;
        WriteFile(f.get(), stale.data(), static_cast<DWORD>(stale.size()), &n, nullptr);
    }
    ScopedFile lock(
        CreateFileA(ResultOf(a).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    OpenBatch({a.path, b.path});
    Save();
    lock.reset();
    ASSERT_EQ(g_boxes.logTexts.size(), 1u);
    EXPECT_EQ(g_boxes.logTexts[0], "Error converting " + a.path);
    EXPECT_EQ(Status(), " Converting finished : 1 bitmaps are ok / 1 are ko");
    EXPECT_EQ(Created(), std::vector<std::string>{ResultOf(b)});
    EXPECT_EQ(ReadFileBytes(ResultOf(a)), stale);
    EXPECT_EQ(ReadFileBytes(ResultOf(b)), ExpectedFile(b, 128));
}

// Save pressed again while the run goes on (button and keyboard) is ignored: one run,
// one summary, one box.
TEST_F(BatchTest, SecondSaveDuringTheRunIsIgnored) {
    const Picture a = MakePicture(folder + "a.bmp", 12, 12, 19);
    const Picture c = MakePicture(folder + "c.bmp", 12, 12, 20);
    OpenBatch({a.path, folder + "gone.png", c.path});
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_SAVE, 0), 0);
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_SAVE, 1), 0);
    Save();
    MSG left;
    EXPECT_FALSE(PeekMessageW(&left, window, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    PumpUntilIdle(150);
    EXPECT_EQ(Summaries(), 1);
    EXPECT_EQ(Created().size(), 2u);
    EXPECT_EQ(g_boxes.logTexts.size(), 1u);
    EXPECT_EQ(ReadFileBytes(ResultOf(c)), ExpectedFile(c, 128));
}

// A drop while the run goes on changes nothing: the list, the layout and the names to
// come stay those of the run.
TEST_F(BatchTest, DropDuringTheRunIsIgnored) {
    const Picture a = MakePicture(folder + "a.bmp", 7, 7, 21);
    const Picture b = MakePicture(folder + "b.bmp", 7, 7, 22);
    const Picture x = MakePicture(folder + "x.bmp", 7, 7, 23);
    const Picture y = MakePicture(folder + "y.bmp", 7, 7, 24);
    OpenBatch({a.path, b.path});
    const std::string list = FileList;
    PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({x.path, y.path})), 0);
    PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({x.path})), 0);
    Save();
    MSG left;
    EXPECT_FALSE(PeekMessageW(&left, window, WM_DROPFILES, WM_DROPFILES, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageW(&left, window, WM_LOAD_FILE, WM_PASTE_IMAGE, PM_NOREMOVE));
    EXPECT_EQ(FileList, list);
    EXPECT_EQ(ReadFileBytes(ResultOf(a)), ExpectedFile(a, 128));
    EXPECT_EQ(ReadFileBytes(ResultOf(b)), ExpectedFile(b, 128));
    EXPECT_FALSE(FileExists(ResultOf(x)));
    EXPECT_FALSE(FileExists(ResultOf(y)));
    PumpUntilIdle(50);
    EXPECT_EQ(TextOf(GetDlgItem(window, IDC_SAVE)), "Save 2 bitmaps");
    EXPECT_FALSE(GetDlgItem(window, IDC_SOURCE_VIEW));
}

// Pictures whose results share a name: the first writes it, the others are conversion
// errors instead of writing over it.
TEST_F(BatchTest, NamesThatCollideAreWrittenOnce) {
    const Picture png = MakePicture(folder + "a.png", 6, 5, 27);
    const Picture jpg = MakePicture(folder + "a.jpg", 5, 6, 28);
    const Picture gif = MakePicture(folder + "a.gif", 7, 7, 29);
    OpenBatch({png.path, jpg.path, gif.path});
    Save();
    EXPECT_EQ(ReadFileBytes(folder + "a_1bpp.bmp"), ExpectedFile(png, 128));
    EXPECT_EQ(Status(), " Converting finished : 1 bitmaps are ok / 2 are ko");
    ASSERT_EQ(g_boxes.logTexts.size(), 1u);
    EXPECT_EQ(g_boxes.logTexts[0],
              "Error converting " + jpg.path + "\rError converting " + gif.path);
}

// A result name that is a later source of the run is left for that source's turn.
TEST_F(BatchTest, ALaterSourceIsNeverWrittenOver) {
    const Picture p = MakePicture(folder + "p.png", 6, 5, 36);
    const Picture users = MakePicture(folder + "p_1bpp.bmp", 8, 3, 37);
    const std::vector<uint8_t> before = ReadFileBytes(users.path);
    OpenBatch({p.path, users.path});
    Save();
    EXPECT_EQ(ReadFileBytes(users.path), before);
    EXPECT_EQ(ReadFileBytes(folder + "p_1bpp_1bpp.bmp"), ExpectedFile(users, 128));
    EXPECT_EQ(Status(), " Converting finished : 1 bitmaps are ok / 1 are ko");
    ASSERT_EQ(g_boxes.logTexts.size(), 1u);
    EXPECT_EQ(g_boxes.logTexts[0], "Error converting " + p.path);
}

// An argument holding a CR is one name, which no file can have: one load error, not two
// pictures.
TEST_F(BatchTest, AnArgumentHoldingACarriageReturnIsOneFailingName) {
    const Picture a = MakePicture(folder + "a.bmp", 4, 4, 38);
    const Picture b = MakePicture(folder + "b.bmp", 4, 4, 39);
    const Picture c = MakePicture(folder + "c.bmp", 4, 4, 44);
    FileList = BuildFileList({a.path + "\r" + b.path, c.path});
    window = OpenMainWindow(FileList);
    g_statusLine = GetDlgItem(window, IDC_STATUS);
    EXPECT_EQ(TextOf(GetDlgItem(window, IDC_SAVE)), "Save 2 bitmaps");
    Save();
    EXPECT_EQ(Status(), " Converting finished : 1 bitmaps are ok / 1 are ko");
    ASSERT_EQ(g_boxes.logTexts.size(), 1u);
    EXPECT_EQ(g_boxes.logTexts[0], "Error loading " + ShortenPath(a.path + '\n' + b.path));
    EXPECT_FALSE(FileExists(ResultOf(a)));
    EXPECT_FALSE(FileExists(ResultOf(b)));
    EXPECT_EQ(ReadFileBytes(ResultOf(c)), ExpectedFile(c, 128));
}

// Paste and Load while the run goes on (buttons and keys) are ignored: the run's pictures
// and names stay its own, and nothing is pasted.
TEST_F(BatchTest, PasteAndLoadDuringTheRunAreIgnored) {
    const Picture a = MakePicture(folder + "a.bmp", 30, 20, 25);
    const Picture b = MakePicture(folder + "b.bmp", 11, 7, 26);
    ASSERT_TRUE(
        helpers::PutOnClipboard(CF_DIB, helpers::Dib32(50, 40, std::vector<uint32_t>(2000, 0))));
    OpenBatch({a.path, b.path});
    const std::string list = FileList;
    for (WORD code : {0, 1}) {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_PASTE, code), 0);
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_LOAD, code), 0);
    }
    Save();
    MSG left;
    EXPECT_FALSE(PeekMessageW(&left, window, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    PumpUntilIdle(150);
    EXPECT_EQ(g_boxes.openDialogs, 0);
    EXPECT_EQ(g_boxes.otherBoxes, 0);
    EXPECT_EQ(FileList, list);
    EXPECT_EQ(CurrentFile, "");
    for (const std::string& s : g_statusTexts) EXPECT_EQ(s.find("Pasted"), std::string::npos) << s;
    EXPECT_EQ(Status(), " Converting finished : 2 bitmaps are ok / 0 are ko");
    EXPECT_EQ(ReadFileBytes(ResultOf(a)), ExpectedFile(a, 128));
    EXPECT_EQ(ReadFileBytes(ResultOf(b)), ExpectedFile(b, 128));
    EXPECT_EQ(SourceImage, nullptr);
    EXPECT_FALSE(GetDlgItem(window, IDC_RESULT_VIEW));
}

// The tooltip keeps one tool per living view, however many runs re-create the views.
TEST_F(BatchTest, RepeatedRunsLeaveNoToolsOfDestroyedViews) {
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i)
        names.push_back(
            MakePicture(folder + "t" + std::to_string(i) + ".bmp", 5 + i, 4, 50 + i).path);
    OpenBatch(names);
    HWND tip = GetTooltipWindow(nullptr);
    ASSERT_TRUE(tip);
    auto tools = [&] { return SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0); };
    const LRESULT atStart = tools(); // the batch layout has no result view
    for (int run = 0; run < 5; ++run) {
        Save();
        EXPECT_EQ(tools(), atStart) << run;
    }
    const Picture single = MakePicture(folder + "single.bmp", 9, 9, 60);
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({single.path})), 0);
    PumpUntilIdle();
    EXPECT_EQ(tools(), atStart + 1);
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = window;
    info.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(window, IDC_RESULT_VIEW));
    EXPECT_TRUE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)));
}

// Closing the main window while pictures are in work: those are finished and whole, no
// later one is begun, the window is gone, nothing is reported, no temporary file is left.
TEST_F(BatchTest, CloseDuringTheRunEndsItAfterThePicturesInWork) {
    // More pictures than are converted at once, so that the close comes before the end.
    const size_t count = 2 * static_cast<size_t>(BatchWorkers()) + 2;
    std::vector<Picture> pictures;
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        pictures.push_back(MakePicture(folder + "c" + std::to_string(i) + ".bmp", 9, 9,
                                       30 + static_cast<uint32_t>(i)));
        names.push_back(pictures.back().path);
    }
    OpenBatch(names);
    g_fileAtDestroy.clear();
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    Save();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CurrentFile, "");
    EXPECT_FALSE(BatchRunning());
    // The pictures handed out are those up to the last one begun before the close.
    const auto last = std::find(names.begin(), names.end(), g_fileAtDestroy);
    ASSERT_NE(last, names.end()) << g_fileAtDestroy;
    const size_t begun = static_cast<size_t>(last - names.begin()) + 1;
    EXPECT_LT(begun, count);
    for (size_t i = 0; i < count; ++i) {
        if (i < begun)
            EXPECT_EQ(ReadFileBytes(ResultOf(pictures[i])), ExpectedFile(pictures[i], 128)) << i;
        else
            EXPECT_FALSE(FileExists(ResultOf(pictures[i]))) << i;
    }
    EXPECT_EQ(FilesIn(folder).size(), count + begun); // sources and results, nothing else
    PumpUntilIdle(150);
    EXPECT_TRUE(g_boxes.logTexts.empty());
    EXPECT_EQ(g_boxes.otherBoxes, 0);

    // A new window runs the same list from the start.
    OpenBatch(names);
    Save();
    EXPECT_EQ(Status(),
              " Converting finished : " + std::to_string(count) + " bitmaps are ok / 0 are ko");
}

// A worker that does not return, as one stuck on a lock an abandoned decoder call left
// taken: after its time its picture is an error loading, no other picture is decoded (those
// still to come are errors loading too), and the run ends without waiting for it.
struct StuckWorker {
    static HANDLE release;
    static std::mutex lock;
    static std::vector<std::string> begun;
    static BatchOutcome Work(const BatchJob& job) {
        {
            std::lock_guard<std::mutex> hold(lock);
            begun.push_back(job.source);
        }
        if (job.source.find("stuck") != std::string::npos) {
            WaitForSingleObject(release, INFINITE);
            return BatchOutcome::NotLoaded;
        }
        return ConvertFile(job.source, job.target, job.choices).status == 0
                   ? BatchOutcome::Created
                   : BatchOutcome::NotLoaded;
    }
};
HANDLE StuckWorker::release = nullptr;
std::mutex StuckWorker::lock;
std::vector<std::string> StuckWorker::begun;

TEST_F(BatchTest, AWorkerPastItsTimeIsALoadErrorAndTheRunEndsWithoutIt) {
    const Picture first = MakePicture(folder + "first.bmp", 6, 6, 71);
    const Picture stuck = MakePicture(folder + "stuck.bmp", 6, 6, 72);
    const Picture third = MakePicture(folder + "third.bmp", 6, 6, 73);
    const Picture fourth = MakePicture(folder + "fourth.bmp", 6, 6, 74);
    StuckWorker::release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(StuckWorker::release);
    StuckWorker::begun.clear();
    OpenBatch({first.path, stuck.path, third.path, fourth.path});
    BatchLimits limits;
    limits.workers = 1; // the pictures after the stuck one wait for it
    limits.budgetBytes = int64_t{1} << 30;
    limits.baseMilliseconds = 400;
    limits.millisecondsPerMegapixel = 0;
    const ULONGLONG start = GetTickCount64();
    RunBatchWith(window, StuckWorker::Work, limits);
    const ULONGLONG took = GetTickCount64() - start;
    EXPECT_GE(took, 400u);
    EXPECT_LT(took, 10000u);
    EXPECT_EQ(Status(), " Converting finished : 1 bitmaps are ok / 3 are ko");
    PumpUntil([] { return !g_boxes.logTexts.empty(); });
    ASSERT_EQ(g_boxes.logTexts.size(), 1u);
    EXPECT_EQ(g_boxes.logTexts[0], "Error loading " + stuck.path + "\rError loading " + third.path +
                                       "\rError loading " + fourth.path);
    EXPECT_EQ(ReadFileBytes(ResultOf(first)), ExpectedFile(first, 128));
    for (const Picture* p : {&stuck, &third, &fourth}) EXPECT_FALSE(FileExists(ResultOf(*p)));
    {
        std::lock_guard<std::mutex> hold(StuckWorker::lock);
        EXPECT_EQ(StuckWorker::begun, (std::vector<std::string>{first.path, stuck.path}));
    }
    EXPECT_EQ(CurrentFile, "");
    // The stuck worker, let go after the run, returns into what the run shared with it.
    SetEvent(StuckWorker::release);
    Sleep(100);
    CloseHandle(StuckWorker::release);
}

// The compact layout, reached from the start and from a picture on screen.
TEST_F(BatchTest, BatchLayoutRectanglesAndButtons) {
    const Picture one = MakePicture(folder + "one.bmp", 300, 200, 40);
    const std::string three[] = {folder + "a.png", folder + "b.png", folder + "c.png"};
    for (bool fromPicture : {false, true}) {
        SCOPED_TRACE(fromPicture);
        if (fromPicture) {
            window = OpenMainWindow(one.path + '\r');
            ASSERT_TRUE(GetDlgItem(window, IDC_RESULT_VIEW));
            SendMessageW(window, WM_DROPFILES,
                         reinterpret_cast<WPARAM>(MakeDrop({three[0], three[1], three[2]})), 0);
            PumpUntilIdle();
        } else {
            OpenBatch({three[0], three[1], three[2]});
        }
        for (int id : {IDC_SOURCE_CAPTION, IDC_RESULT_CAPTION, IDC_SOURCE_VIEW, IDC_RESULT_VIEW})
            EXPECT_FALSE(GetDlgItem(window, id)) << id;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_PASTE)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_LOAD)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_SAVE)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_THRESHOLD)));
        EXPECT_EQ(TextOf(GetDlgItem(window, IDC_SAVE)), "Save 3 bitmaps");
        EXPECT_EQ(TextOf(GetDlgItem(window, IDC_STATUS)), " Ready");
        // Moved, sizes kept (the status line keeps the width a picture gave it).
        struct Place {
            int id, x, y, w, h;
        };
        const Place places[] = {
            {IDC_HELP, 4, 32, 19, 19},       {IDC_STATUS, 25, 32, fromPicture ? 579 : 373, 20},
            {IDC_THRESHOLD, 104, 8, 96, 20}, {IDC_THRESHOLD_LABEL, 202, 8, 96, 20},
            {IDC_SAVE, 300, 6, 96, 21},
        };
        for (const Place& p : places) {
            const RECT r = RectInParent(GetDlgItem(window, p.id));
            EXPECT_EQ(r.left, p.x) << p.id;
            EXPECT_EQ(r.top, p.y) << p.id;
            EXPECT_EQ(r.right - r.left, p.w) << p.id;
            EXPECT_EQ(r.bottom - r.top, p.h) << p.id;
        }
        RECT outer;
        GetWindowRect(window, &outer);
        EXPECT_EQ(outer.right - outer.left, 404);
        EXPECT_EQ(outer.bottom - outer.top, 86);
        CloseMainWindow(window);
    }
    window = nullptr;
}

// Paste and load are disabled as buttons only: their keys still reach the window
// (Ctrl+O opens the open dialog).
TEST_F(BatchTest, PasteAndLoadKeysStillWorkInTheBatchLayout) {
    OpenBatch({folder + "a.png", folder + "b.png"});
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    HWND slider = GetDlgItem(window, IDC_THRESHOLD);
    SetFocus(slider);
    PostMessageW(slider, WM_KEYDOWN, 'V', 0);
    PumpUntilIdle(20);
    PostMessageW(slider, WM_KEYDOWN, 'O', 0);
    PumpUntilIdle(150);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{MAKEWPARAM(IDC_PASTE, 1), MAKEWPARAM(IDC_LOAD, 1)}));
    EXPECT_EQ(g_boxes.openDialogs, 1);
}

// One file dropped on the batch layout brings back the single-picture view.
TEST_F(BatchTest, OneFileDroppedAfterwardsShowsThePictureAgain) {
    const Picture a = MakePicture(folder + "a.bmp", 5, 5, 41);
    const Picture b = MakePicture(folder + "b.bmp", 5, 5, 42);
    const Picture single = MakePicture(folder + "single.bmp", 120, 40, 43);
    OpenBatch({a.path, b.path});
    Save();
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({single.path})), 0);
    PumpUntilIdle();
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_PASTE)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_LOAD)));
    EXPECT_EQ(TextOf(GetDlgItem(window, IDC_SAVE)), "Save as bitmap");
    EXPECT_EQ(Status(), " Loaded " + single.path + " (120x40)");
    struct Place {
        int id, x, y, w, h;
    };
    const Place places[] = {{IDC_SOURCE_VIEW, 4, 50, 122, 42},
                            {IDC_RESULT_VIEW, 128, 50, 122, 42},
                            {IDC_HELP, 4, 94, 19, 19},
                            {IDC_STATUS, 25, 94, 371, 20}};
    for (const Place& p : places) {
        HWND control = GetDlgItem(window, p.id);
        ASSERT_TRUE(control) << p.id;
        const RECT r = RectInParent(control);
        EXPECT_EQ(r.left, p.x) << p.id;
        EXPECT_EQ(r.top, p.y) << p.id;
        EXPECT_EQ(r.right - r.left, p.w) << p.id;
        EXPECT_EQ(r.bottom - r.top, p.h) << p.id;
    }
    int w = 0, h = 0;
    EXPECT_EQ(CanvasPixels(GetDlgItem(window, IDC_RESULT_VIEW), w, h), BlackAndWhite(single, 128));
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 40);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 404);
    EXPECT_EQ(outer.bottom - outer.top, 148);
}

// More pictures than are converted at once, with every kind of failure among them: the
// status line, the log and the files are those of converting one picture after the other.
TEST_F(BatchTest, ManyPicturesWithFailuresMixedInReportInListOrder) {
    const int count = 3 * BatchWorkers() + 7;
    std::vector<std::string> names, created;
    std::string log;
    std::vector<Picture> written;
    const Picture locked = MakePicture(folder + "locked.bmp", 5, 5, 70);
    WriteText(ResultOf(locked), "stale");
    ScopedFile lock(
        CreateFileA(ResultOf(locked).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    for (int i = 0; i < count; ++i) {
        const std::string stem = folder + "m" + std::to_string(i);
        if (i % 5 == 1) { // does not exist
            names.push_back(stem + ".png");
            log += "Image " + names.back() + " does not exist\r";
        } else if (i % 7 == 2) { // does not load
            names.push_back(stem + ".png");
            WriteText(names.back(), "not a picture");
            log += "Error loading " + names.back() + "\r";
        } else if (i % 11 == 3) { // a second picture giving the same result name
            const Picture first = MakePicture(stem + ".bmp", 6, 4, 100 + i);
            MakePicture(stem + ".gif", 4, 6, 200 + i);
            names.push_back(first.path);
            names.push_back(stem + ".gif");
            created.push_back(ResultOf(first));
            written.push_back(first);
            log += "Error converting " + names.back() + "\r";
        } else if (i == count / 2) { // cannot be written
            names.push_back(locked.path);
            log += "Error converting " + locked.path + "\r";
        } else {
            const Picture p = MakePicture(stem + ".bmp", 3 + i % 13, 2 + i % 5, 300 + i);
            names.push_back(p.path);
            created.push_back(ResultOf(p));
            written.push_back(p);
        }
    }
    ASSERT_GT(created.size(), static_cast<size_t>(2 * BatchWorkers()));
    OpenBatch(names);
    Save();
    lock.reset();
    EXPECT_EQ(Created(), created);
    const int ko = static_cast<int>(names.size() - created.size());
    EXPECT_EQ(Status(), " Converting finished : " + std::to_string(created.size()) +
                            " bitmaps are ok / " + std::to_string(ko) + " are ko");
    ASSERT_EQ(g_boxes.logTexts.size(), 1u);
    EXPECT_EQ(g_boxes.logTexts[0] + "\r", log);
    for (const Picture& p : written)
        EXPECT_EQ(ReadFileBytes(ResultOf(p)), ExpectedFile(p, 128)) << p.path;
    EXPECT_EQ(ReadFileBytes(ResultOf(locked)), (std::vector<uint8_t>{'s', 't', 'a', 'l', 'e'}));
    for (const std::string& name : FilesIn(folder))
        EXPECT_NE(name[0], '~') << name; // no temporary file left
}

// Starts a Unix program the way Wine lets a Windows program start one; false when it could
// not be started. (Wine neither waits for it nor passes its exit status on.)
bool RunUnix(const std::string& commandLine) {
    std::wstring command = AnsiToWide(commandLine);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &start, &process))
        return false;
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// The Unix path Wine maps a Windows path to (empty when not under Wine).
std::string UnixPath(const std::string& path) {
    using Map = char*(CDECL*)(LPCWSTR);
    const auto map = reinterpret_cast<Map>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!map) return std::string();
    char* unix = map(AnsiToWide(path).c_str());
    if (!unix) return std::string();
    std::string text = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return text;
}

// A Unix link to a folder, made with Wine's Unix tools, for as long as it lives: a folder
// link, or a second drive letter when it is an entry of Wine's drive table.
struct FolderLink {
    // The link reaches the folder as `windowsName` once made.
    FolderLink(const std::string& folder, const std::string& unixLink,
               const std::string& windowsName)
        : link(unixLink), name(windowsName) {
        if (RunUnix("Z:\\bin\\ln -sfn " + UnixPath(folder) + " " + link))
            made = PumpUntil([&] { return FileExists(name); });
    }
    ~FolderLink() {
        RunUnix("Z:\\bin\\rm -f " + link);
        PumpUntil([&] { return !FileExists(name); });
    }
    std::string link, name;
    bool made = false;
};

// A drive letter free for a second entry of Wine's drive table, and that entry's Unix path
// (the table is the folder that holds the entry of C:).
std::string FreeDriveLetter(std::string& unixEntry) {
    std::string table = UnixPath("C:\\");
    const size_t entry = table.rfind("/c:");
    if (entry == std::string::npos) return std::string();
    table.resize(entry + 1);
    for (char d = 'q'; d <= 'y'; ++d)
        if (!(GetLogicalDrives() & (1u << (d - 'a')))) {
            unixEntry = table + d + ":";
            return std::string(1, static_cast<char>(d - 'a' + 'A')) + ":\\";
        }
    return std::string();
}

// Two names of one file, spelled differently: a second result over the first, or a
// result over a later source, is caught whatever the spelling.
TEST_F(BatchTest, SpellingsOfOneFileAreOneName) {
    struct Case {
        const char* name;
        std::string first, second; // as they go in the list
        std::string kept;          // a source the run must leave as it was, or empty
        bool twoResults;           // the second is a picture whose result must not replace
                                   // the first's
    };
    const std::string real = folder + "real\\";
    CreateDirectoryA(real.c_str(), nullptr);
    const std::string link = folder + "link";
    const FolderLink folderLink(real, UnixPath(folder) + "link", link);
    ASSERT_TRUE(folderLink.made) << "folder links are made with Wine's Unix tools";
    std::string driveEntry;
    const std::string drive = FreeDriveLetter(driveEntry);
    ASSERT_FALSE(drive.empty());
    const FolderLink driveLink(real, driveEntry, drive);
    ASSERT_TRUE(driveLink.made);
    std::vector<Case> cases = {
        {"letters of other scripts in another case", real + "\xc3\xa9.png", real + "\xc3\x89.jpg",
         "", true},
        {"a later source in another case", real + "\xc3\x84rger.png",
         real + "\xc3\xa4rger_1bpp.bmp", real + "\xc3\xa4rger_1bpp.bmp", false},
        {"the short name of a later source", real + "longname.png", "", "", false},
        {"a \\\\?\\ path", "\\\\?\\" + real + "a.png", real + "a.jpg", "", true},
        {"a folder link", real + "b.png", link + "\\b.jpg", "", true},
        {"a second drive letter", real + "c.png", drive + "c.jpg", "", true},
    };
    uint32_t seed = 80;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture first = MakePicture(
            c.first.rfind("\\\\?\\", 0) == 0 ? c.first.substr(4) : c.first, 7, 5, ++seed);
        if (c.second.empty()) { // the later source is named by its short name
            const Picture later = MakePicture(real + "longname_1bpp.bmp", 4, 4, ++seed);
            wchar_t shortName[MAX_PATH];
            ASSERT_GT(GetShortPathNameW(AnsiToWide(later.path).c_str(), shortName, MAX_PATH), 0u);
            c.second = WideToAnsi(shortName);
            ASSERT_NE(c.second, later.path);
            c.kept = later.path;
        }
        if (c.kept.empty())
            MakePicture(c.second, 5, 7, ++seed);
        else if (!FileExists(c.kept))
            MakePicture(c.kept, 4, 4, ++seed);
        const std::vector<uint8_t> keptBefore = ReadFileBytes(c.kept);
        g_statusTexts.clear();
        g_boxes.logTexts.clear();
        OpenBatch({c.first, c.second});
        Save();
        EXPECT_EQ(Status(), " Converting finished : 1 bitmaps are ok / 1 are ko");
        g_boxes.logTexts.resize(1); // an empty text when no box was shown
        if (c.twoResults) {
            EXPECT_EQ(g_boxes.logTexts[0], "Error converting " + ShortenPath(c.second));
            EXPECT_EQ(ReadFileBytes(ResultOf(first)), ExpectedFile(first, 128));
        } else {
            EXPECT_EQ(g_boxes.logTexts[0], "Error converting " + ShortenPath(c.first));
            EXPECT_EQ(ReadFileBytes(c.kept), keptBefore);
        }
        CloseMainWindow(window);
        window = nullptr;
    }
}

// A folder that tells letter case apart (under Wine, any Linux folder) holding A2.bmp and
// a2.bmp: two pictures, whose results A2_1bpp.bmp and a2_1bpp.bmp are one name. The first
// keeps its result; the second is a conversion error and writes nothing over it.
TEST_F(BatchTest, PicturesWhoseNamesDifferInCaseOnlyWriteOneResult) {
    const Picture upper = MakePicture(folder + "A2.bmp", 6, 5, 61);
    const Picture lower = MakePicture(folder + "other.bmp", 6, 5, 62);
    ASSERT_NE(ExpectedFile(upper, 128), ExpectedFile(lower, 128));
    const std::string unixFolder = UnixPath(folder);
    ASSERT_FALSE(unixFolder.empty());
    const std::string lowerName = folder + "a2.bmp";
    ASSERT_TRUE(RunUnix("Z:\\bin\\mv " + unixFolder + "other.bmp " + unixFolder + "a2.bmp"));
    ASSERT_TRUE(PumpUntil([&] { return !FileExists(lower.path); }));
    const auto sortedFiles = [&] {
        std::vector<std::string> names = FilesIn(folder);
        std::sort(names.begin(), names.end());
        return names;
    };
    ASSERT_EQ(sortedFiles(), (std::vector<std::string>{"A2.bmp", "a2.bmp"}));
    OpenBatch({upper.path, lowerName});
    Save();
    EXPECT_EQ(Status(), " Converting finished : 1 bitmaps are ok / 1 are ko");
    ASSERT_EQ(g_boxes.logTexts.size(), 1u);
    EXPECT_EQ(g_boxes.logTexts[0], "Error converting " + lowerName);
    EXPECT_EQ(ReadFileBytes(ResultOf(upper)), ExpectedFile(upper, 128));
    EXPECT_EQ(sortedFiles(), (std::vector<std::string>{"A2.bmp", "A2_1bpp.bmp", "a2.bmp"}));
}

// Names the rule must not refuse: a later source that does not exist protects nothing, a
// source given twice is converted twice, and a file that is no picture fails as one.
TEST_F(BatchTest, WhatTheNameRuleLeavesAlone) {
    struct Case {
        const char* name;
        const char* second; // the second name; the first is a.bmp
        bool secondIsText;
        const char* status;
        const char* log; // after the folder, the line's text (empty: no box)
    };
    const Case cases[] = {
        {"a result name that is a missing later source", "a_1bpp.bmp", false,
         " Converting finished : 1 bitmaps are ok / 1 are ko", "Image @a_1bpp.bmp does not exist"},
        {"the same source twice", "a.bmp", false,
         " Converting finished : 2 bitmaps are ok / 0 are ko", ""},
        {"a file that is no picture, with the same result name", "a.txt", true,
         " Converting finished : 1 bitmaps are ok / 1 are ko", "Error loading @a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sub = ScratchFolder("b5-" + std::to_string(&c - cases));
        const Picture a = MakePicture(sub + "a.bmp", 6, 6, 90);
        if (c.secondIsText) WriteText(sub + c.second, "not a picture");
        g_boxes.logTexts.clear();
        OpenBatch({a.path, sub + c.second});
        Save();
        PumpUntilIdle(100);
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(ReadFileBytes(ResultOf(a)), ExpectedFile(a, 128));
        EXPECT_FALSE(FileExists(sub + "a_1bpp_1bpp.bmp"));
        std::string log = c.log;
        if (const size_t at = log.find('@'); at != std::string::npos) log.replace(at, 1, sub);
        if (log.empty()) {
            EXPECT_TRUE(g_boxes.logTexts.empty());
        } else {
            ASSERT_EQ(g_boxes.logTexts.size(), 1u);
            EXPECT_EQ(g_boxes.logTexts[0], log);
        }
        CloseMainWindow(window);
        window = nullptr;
    }
}

// Independent readers of the batch's formats: a result's pixels, top-down, white or black
// (empty when the file does not hold the picture whole). type is the output menu's index.
std::vector<uint8_t> ArrayBytes(const std::string& text, const std::string& array) {
    std::vector<uint8_t> bytes;
    const size_t at = text.find(" " + array + "[]");
    if (at == std::string::npos) return bytes;
    const size_t open = text.find('{', at), close = text.find("};", at);
    if (open == std::string::npos || close == std::string::npos) return bytes;
    for (size_t i = text.find("0x", open); i < close; i = text.find("0x", i + 2))
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i + 2, 2), nullptr, 16)));
    return bytes;
}

std::vector<uint32_t> ReadResult(size_t type, const std::vector<uint8_t>& file, int w, int h,
                                 const std::string& name) {
    const std::string text(file.begin(), file.end());
    const size_t rowBytes = (static_cast<size_t>(w) + 7) / 8;
    std::vector<uint8_t> bytes;
    size_t expected = rowBytes * h;
    switch (type) {
    case 0: { // BMP: bottom-up rows padded to 4 bytes, MSB first, palette black then white
        const size_t offset = file.size() >= 14 ? file[10] | file[11] << 8 : 0;
        const size_t stride = (rowBytes + 3) / 4 * 4;
        if (offset == 0 || file.size() < offset + stride * h) return {};
        for (int y = h - 1; y >= 0; --y)
            bytes.insert(bytes.end(), file.begin() + offset + stride * y,
                         file.begin() + offset + stride * y + rowBytes);
        break;
    }
    case 1: bytes = ArrayBytes(text, name + "_bits"); break;
    case 2: {
        const std::string head = "P4\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
        if (text.compare(0, head.size(), head) != 0) return {};
        bytes.assign(file.begin() + head.size(), file.end());
        break;
    }
    case 5:
    case 6: expected = static_cast<size_t>(w) * ((h + 7) / 8); [[fallthrough]];
    case 3:
    case 4: bytes = ArrayBytes(text, name); break;
    default: {
        bytes = ArrayBytes(text, name + "_map");
        const std::vector<uint8_t> palette = {0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff};
        if (bytes.size() < 8 || !std::equal(palette.begin(), palette.end(), bytes.begin()))
            return {};
        bytes.erase(bytes.begin(), bytes.begin() + 8);
    }
    }
    if (bytes.size() != expected) return {};
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t row = bytes[y * rowBytes + x / 8];
            const uint8_t page = type == 5 || type == 6 ? bytes[(y / 8) * w + x] : 0;
            bool white = false;
            switch (type) {
            case 1: white = !(row & 1 << (x % 8)); break;    // LSB first, set black
            case 2: white = !(row & 0x80 >> (x % 8)); break; // MSB first, set black
            case 4: white = row & 1 << (x % 8); break;
            case 5: white = page & 1 << (y % 8); break;
            case 6: white = page & 0x80 >> (y % 8); break;
            default: white = row & 0x80 >> (x % 8); break; // BMP, rows, LVGL
            }
            px.push_back(white ? kWhitePixel : kBlackPixel);
        }
    return px;
}

std::wstring WideStatus(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(GetDlgItem(window, IDC_STATUS), text, 512);
    return text;
}

// The index of "Into folder..." in the output menu: after the types, a separator and beside
// each source.
constexpr int kFolderItem = 11;

// Opens the output menu with a right-click on the control and, once the menu is up, clicks
// its item at index with the mouse.
void PickByMouse(HWND control, int index) {
    g_menuItems.clear();
    g_menuIdle = [index](HWND menuWindow) {
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        RECT r{};
        if (!menu || !GetMenuItemRect(nullptr, menu, static_cast<UINT>(index), &r)) {
            PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
            return;
        }
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        INPUT click[2] = {};
        click[0].type = click[1].type = INPUT_MOUSE;
        click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, click, sizeof(INPUT));
    };
    PostMessageW(control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
    PostMessageW(control, WM_RBUTTONUP, 0, MAKELPARAM(3, 3));
    PumpUntilIdle(100);
    g_menuIdle = nullptr;
}

void SetKeys(bool control, bool shift) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Opens the output menu from the keyboard, with Ctrl+Shift+S (on the focused control) or
// with Shift+F10 on the focused Save button, then types these keys in it.
void PickByKeys(HWND window, bool shiftF10, std::vector<WPARAM> keys) {
    g_menuItems.clear();
    g_menuIdle = [window, keys](HWND) {
        SetKeys(false, false);
        for (WPARAM k : keys) PostMessageW(window, WM_KEYDOWN, k, 0);
    };
    if (shiftF10) {
        HWND save = GetDlgItem(window, IDC_SAVE);
        SetFocus(save);
        SetKeys(false, true);
        PostMessageW(save, WM_SYSKEYDOWN, VK_F10, 0);
        PostMessageW(save, WM_SYSKEYUP, VK_F10, 0xC0000001);
    } else {
        HWND slider = GetDlgItem(window, IDC_THRESHOLD);
        SetFocus(slider);
        SetKeys(true, true);
        PostMessageW(slider, WM_KEYDOWN, 'S', 0);
    }
    PumpUntilIdle(100);
    SetKeys(false, false);
    g_menuIdle = nullptr;
}

// Chosen with the mouse: a type from a right-click on Save, a folder from a right-click on
// the window's background through the folder picker; the results go into the folder in that
// format, under the sources' names, and nothing beside the sources.
TEST_F(BatchTest, OutputChosenByMouseWritesIntoTheFolderInThatFormat) {
    const Picture a = MakePicture(folder + "a.bmp", 13, 6, 101);
    const Picture b = MakePicture(folder + "b.bmp", 8, 9, 102);
    const std::string out = folder + "out";
    CreateDirectoryA(out.c_str(), nullptr);
    OpenBatch({a.path, b.path});
    PickByMouse(GetDlgItem(window, IDC_SAVE), 1);
    EXPECT_EQ(g_menuItems, (std::vector<std::string>{
                               "&Bitmap (*.bmp) [x]", "&XBM bitmap (*.xbm)", "&PBM bitmap (*.pbm)",
                               "C header, &rows (*.h)", "C header, rows &LSB first (*.h)",
                               "C header, pa&ges (*.h)", "C header, pages &MSB on top (*.h)",
                               "LVGL &9 image (*.c)", "LVGL &8 image (*.c)", "",
                               "Beside each &source [x]", "Into &folder..."}));
    EXPECT_EQ(WideStatus(window), L" Ready \u00b7 XBM beside each source");

    // Cancelled, the picker changes nothing.
    PickByMouse(window, kFolderItem);
    ASSERT_TRUE(PumpUntil([&] { return g_boxes.pickers == 1; }));
    PumpUntilIdle(100);
    EXPECT_EQ(WideStatus(window), L" Ready \u00b7 XBM beside each source");
    g_boxes.pickFolder = out;
    PickByMouse(GetDlgItem(window, IDC_STATUS), kFolderItem);
    ASSERT_TRUE(PumpUntil([&] { return g_boxes.pickers == 2; }));
    PumpUntilIdle(100);
    EXPECT_EQ(g_menuItems[1], "&XBM bitmap (*.xbm) [x]");
    // Placed as the program's other dialogs: at its owner's top-left corner.
    RECT main;
    GetWindowRect(window, &main);
    EXPECT_EQ(g_boxes.pickerOwner, window);
    EXPECT_EQ(g_boxes.pickerRect.left, main.left);
    EXPECT_EQ(g_boxes.pickerRect.top, main.top);
    EXPECT_EQ(WideStatus(window), L" Ready \u00b7 XBM into " + AnsiToWide(out));

    Save();
    EXPECT_EQ(Status(), " Converting finished : 2 bitmaps are ok / 0 are ko");
    EXPECT_EQ(Created(), (std::vector<std::string>{out + "\\a_1bpp.xbm", out + "\\b_1bpp.xbm"}));
    for (const Picture* p : {&a, &b}) {
        const std::string stem = p == &a ? "a_1bpp" : "b_1bpp";
        EXPECT_EQ(
            ReadResult(1, ReadFileBytes(out + "\\" + stem + ".xbm"), p->width, p->height, stem),
            BlackAndWhite(*p, 128))
            << stem;
    }
    std::vector<std::string> beside = FilesIn(folder);
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"a.bmp", "b.bmp"}));
    EXPECT_TRUE(g_boxes.logTexts.empty());
}

// Chosen with the keyboard: Ctrl+Shift+S and a letter, Shift+F10 on Save and the arrows,
// the picker; saved with Ctrl+S. Back to a BMP beside each source, everything is as at rest.
TEST_F(BatchTest, OutputChosenByKeyboardAndBackToRest) {
    const Picture a = MakePicture(folder + "a.bmp", 11, 13, 103);
    const Picture b = MakePicture(folder + "b.bmp", 17, 3, 104);
    const std::string out = folder + "keys";
    CreateDirectoryA(out.c_str(), nullptr);
    OpenBatch({a.path, b.path});
    PickByKeys(window, false, {'G'});
    EXPECT_EQ(g_menuItems.size(), static_cast<size_t>(kFolderItem + 1));
    EXPECT_EQ(WideStatus(window), L" Ready \u00b7 C header, pages beside each source");
    // From no item, nine steps down reach the last type.
    std::vector<WPARAM> keys(9, VK_DOWN);
    keys.push_back(VK_RETURN);
    PickByKeys(window, true, keys);
    EXPECT_EQ(g_menuItems[5], "C header, pa&ges (*.h) [x]");
    EXPECT_EQ(WideStatus(window), L" Ready \u00b7 LVGL 8 beside each source");
    g_boxes.pickFolder = out;
    PickByKeys(window, false, {'F'});
    ASSERT_TRUE(PumpUntil([&] { return g_boxes.pickers == 1; }));
    PumpUntilIdle(100);
    EXPECT_EQ(WideStatus(window), L" Ready \u00b7 LVGL 8 into " + AnsiToWide(out));

    Save(1);
    EXPECT_EQ(Status(), " Converting finished : 2 bitmaps are ok / 0 are ko");
    for (const Picture* p : {&a, &b}) {
        const std::string stem = p == &a ? "a_1bpp" : "b_1bpp";
        const std::vector<uint8_t> file = ReadFileBytes(out + "\\" + stem + ".c");
        EXPECT_NE(std::string(file.begin(), file.end()).find("lv_img_dsc_t " + stem + " = {"),
                  std::string::npos);
        EXPECT_EQ(ReadResult(8, file, p->width, p->height, stem), BlackAndWhite(*p, 128)) << stem;
    }

    // Back beside each source, then the BMP: the status line and the results are as at rest.
    PickByKeys(window, false, {'S'});
    EXPECT_EQ(WideStatus(window), L" Ready \u00b7 LVGL 8 beside each source");
    PickByKeys(window, true, {'B'});
    EXPECT_EQ(Status(), " Ready");
    EXPECT_TRUE(BatchOutputIsDefault(CurrentBatchOutput));
    Save(1);
    EXPECT_EQ(ReadFileBytes(ResultOf(a)), ExpectedFile(a, 128));
    EXPECT_EQ(ReadFileBytes(ResultOf(b)), ExpectedFile(b, 128));
    EXPECT_EQ(FilesIn(out + "\\").size(), 2u);
}

// Every type into a folder, each result read back as its consumer reads it.
TEST_F(BatchTest, EveryTypeIsWrittenIntoTheFolder) {
    const Picture a = MakePicture(folder + "a.png", 13, 11, 105);
    const Picture b = MakePicture(folder + "b.bmp", 9, 17, 106);
    OpenBatch({a.path, b.path});
    const char* extensions[] = {"bmp", "xbm", "pbm", "h", "h", "h", "h", "c", "c"};
    for (size_t type = 0; type < 9; ++type) {
        SCOPED_TRACE(type);
        const std::string out = folder + "t" + std::to_string(type);
        CreateDirectoryA(out.c_str(), nullptr);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_BATCH_TYPE + type, 0), 0);
        CurrentBatchOutput.folder = out;
        Save();
        EXPECT_EQ(Status(), " Converting finished : 2 bitmaps are ok / 0 are ko");
        for (const Picture* p : {&a, &b}) {
            const std::string stem = p == &a ? "a_1bpp" : "b_1bpp";
            EXPECT_EQ(ReadResult(type, ReadFileBytes(out + "\\" + stem + "." + extensions[type]),
                                 p->width, p->height, stem),
                      BlackAndWhite(*p, 128))
                << stem;
        }
        EXPECT_EQ(FilesIn(out + "\\").size(), 2u);
    }
    EXPECT_EQ(FilesIn(folder).size(), 2u); // the sources alone
}

// The batch's rules hold in the folder: two sources with one stem give one result there, and
// a later source in the folder is never written over.
TEST_F(BatchTest, TheSameResultRuleHoldsInTheFolder) {
    const std::string x = folder + "x\\", y = folder + "y\\", out = folder + "o";
    for (const std::string& f : {x, y, out}) CreateDirectoryA(f.c_str(), nullptr);
    const Picture first = MakePicture(x + "a.bmp", 6, 5, 107);
    const Picture second = MakePicture(y + "a.png", 5, 6, 108);
    const Picture c = MakePicture(folder + "c.bmp", 4, 4, 109);
    const Picture later = MakePicture(out + "\\c_1bpp.bmp", 7, 3, 110);
    const std::vector<uint8_t> laterBefore = ReadFileBytes(later.path);
    OpenBatch({first.path, second.path, c.path, later.path});
    CurrentBatchOutput.folder = out;
    Save();
    EXPECT_EQ(Status(), " Converting finished : 2 bitmaps are ok / 2 are ko");
    ASSERT_EQ(g_boxes.logTexts.size(), 1u);
    EXPECT_EQ(g_boxes.logTexts[0],
              "Error converting " + second.path + "\rError converting " + c.path);
    EXPECT_EQ(ReadFileBytes(out + "\\a_1bpp.bmp"), ExpectedFile(first, 128));
    EXPECT_EQ(ReadFileBytes(later.path), laterBefore);
    EXPECT_EQ(ReadFileBytes(out + "\\c_1bpp_1bpp.bmp"), ExpectedFile(later, 128));
}

// Outside the batch layout there is no output menu: a right-click on Save and Ctrl+Shift+S
// open nothing, and its commands change nothing.
TEST_F(BatchTest, NoOutputMenuWithOnePicture) {
    const Picture one = MakePicture(folder + "one.bmp", 20, 10, 111);
    window = OpenMainWindow(one.path + '\r');
    g_statusLine = GetDlgItem(window, IDC_STATUS);
    const std::string status = Status();
    PickByMouse(GetDlgItem(window, IDC_SAVE), 1);
    EXPECT_TRUE(g_menuItems.empty());
    PickByKeys(window, false, {'X'});
    EXPECT_TRUE(g_menuItems.empty());
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDM_BATCH_TYPE + 1, 0), 0);
    EXPECT_TRUE(BatchOutputIsDefault(CurrentBatchOutput));
    EXPECT_EQ(Status(), status);
}

} // namespace
