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
#include "win/files.h"
#include "win/tooltip.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>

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

std::string ResultOf(const Picture& p) {
    return p.path.substr(0, p.path.rfind('.')) + "_1bpp.bmp";
}

// What the message boxes and dialogs the run might open showed; they are closed at once.
struct Boxes {
    std::vector<std::string> logTexts;
    std::vector<HWND> logOwners;
    int otherBoxes = 0;
    int openDialogs = 0;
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
    } else if (HWND open = FindThreadWindow("#32770", "LoadPic")) {
        ++g_boxes.openDialogs;
        PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
    }
    return false;
}

// Every text the main window's status line is given, in order.
std::vector<std::string> g_statusTexts;
HWND g_statusLine = nullptr;
// CurrentFile at the moment the main window is destroyed, and whether the work window
// was gone by then.
std::string g_fileAtDestroy;
bool g_workWindowAtDestroy = false;
// Commands the main window received.
std::vector<WPARAM> g_commands;

LRESULT CALLBACK Spy(int code, WPARAM wp, LPARAM lp) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && m->message == WM_SETTEXT && m->hwnd == g_statusLine && g_statusLine)
        g_statusTexts.push_back(WideToAnsi(reinterpret_cast<const wchar_t*>(m->lParam)));
    if (code == HC_ACTION && m->message == WM_COMMAND && m->hwnd == MainWindow)
        g_commands.push_back(m->wParam);
    if (code == HC_ACTION && m->message == WM_DESTROY && m->hwnd == MainWindow) {
        g_fileAtDestroy = CurrentFile;
        g_workWindowAtDestroy = FindThreadWindow("#32770", "Duskmoor") != nullptr;
    }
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

    // Afterwards: the work window is gone, the list and the layout are as before, and
    // the last picture that loaded is the current one.
    EXPECT_FALSE(FindThreadWindow("#32770", "Duskmoor"));
    EXPECT_EQ(FileList, a.path + '\r' + missing + '\r' + c.path + '\r');
    EXPECT_EQ(CurrentFile, "");
    EXPECT_EQ(TextOf(GetDlgItem(window, IDC_SAVE)), "Save 3 bitmaps");
    EXPECT_FALSE(GetDlgItem(window, IDC_RESULT_VIEW));
    int w = 0, h = 0;
    PictureSize(SourceImage, w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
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

// Paste and Load while the run goes on (buttons and keys) are ignored: the run's pictures,
// names and views stay its own, and afterwards the last batch picture is the one kept.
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
    int w = 0, h = 0;
    PictureSize(SourceImage, w, h);
    EXPECT_EQ(w, b.width);
    EXPECT_EQ(h, b.height);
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

// Closing the main window while the run goes on: the picture in hand is finished, no
// later one is begun, both windows are gone, nothing is reported and nothing is left
// to release.
TEST_F(BatchTest, CloseDuringTheRunEndsItAfterTheCurrentPicture) {
    std::vector<Picture> pictures;
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        pictures.push_back(MakePicture(folder + "c" + std::to_string(i) + ".bmp", 9, 9, 30 + i));
        names.push_back(pictures.back().path);
    }
    OpenBatch(names);
    g_fileAtDestroy.clear();
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    Save();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(g_workWindowAtDestroy);
    EXPECT_FALSE(FindThreadWindow("#32770", "Duskmoor"));
    EXPECT_EQ(SourceImage, nullptr);
    EXPECT_EQ(CurrentFile, "");
    EXPECT_FALSE(BatchRunning());
    const auto current = std::find(names.begin(), names.end(), g_fileAtDestroy);
    ASSERT_NE(current, names.end()) << g_fileAtDestroy;
    const size_t at = static_cast<size_t>(current - names.begin());
    EXPECT_LT(at, names.size() - 1); // the close came before the end
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (i <= at)
            EXPECT_EQ(ReadFileBytes(ResultOf(pictures[i])), ExpectedFile(pictures[i], 128)) << i;
        else
            EXPECT_FALSE(FileExists(ResultOf(pictures[i]))) << i;
    }
    PumpUntilIdle(150);
    EXPECT_TRUE(g_boxes.logTexts.empty());
    EXPECT_EQ(g_boxes.otherBoxes, 0);

    // A new window runs the same list from the start.
    OpenBatch(names);
    Save();
    EXPECT_EQ(Status(), " Converting finished : 4 bitmaps are ok / 0 are ko");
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

} // namespace
