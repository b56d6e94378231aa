#include "tests/win/harness.h"
#include "tests/win/png_fixture.h"

#include "app/console.h"
#include "app/convert.h"
#include "app/decode.h"
#include "app/save.h"
#include "app/state.h"
#include "core/ids.h"
#include "core/mono.h"
#include "core/pixel_rule.h"
#include "win/canvas.h"

#include <commctrl.h>
#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace {

// A conversion by the plain rule at the threshold; its status.
int ConvertFile(const std::string& source, const std::string& target, int threshold) {
    ConvertChoices choices;
    choices.mono.threshold = threshold;
    return ::ConvertFile(source, target, choices).status;
}

// Every window this thread creates while the hook is set.
int WindowsCreated = 0;

LRESULT CALLBACK CountCreations(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) ++WindowsCreated;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Picture views this thread creates while the hook is set.
int ViewsCreated = 0;

LRESULT CALLBACK CountViews(int code, WPARAM wParam, LPARAM lParam) {
    char name[32] = {};
    if (code == HCBT_CREATEWND && GetClassNameA(reinterpret_cast<HWND>(wParam), name, 32) &&
        lstrcmpiA(name, "Static") == 0)
        ++ViewsCreated;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Standard output goes to a file of the test's own for the whole program (the console
// code keeps the handle it first finds): each run's text is what the file grew by.
class ConsoleText {
  public:
    explicit ConsoleText(const std::string& path) : path_(path) {
        file_ = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        SetStdHandle(STD_OUTPUT_HANDLE, file_);
    }
    bool Ready() const { return file_ != INVALID_HANDLE_VALUE; }
    std::string Next() {
        const std::vector<uint8_t> all = ReadFileBytes(path_);
        const std::string text(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return text;
    }

  private:
    std::string path_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    size_t seen_ = 0;
};

ConsoleText& Text() {
    static ConsoleText text(ScratchFolder("console_text") + "console.txt");
    return text;
}

// One console run in this process: its status, with the windows it created counted.
int RunCounted(const std::string& fileList) {
    WindowsCreated = 0;
    HHOOK hook = SetWindowsHookExW(WH_CBT, CountCreations, nullptr, GetCurrentThreadId());
    EXPECT_TRUE(hook);
    const int status = RunConsole(fileList);
    UnhookWindowsHookEx(hook);
    return status;
}

// A console run makes no window at all, whatever its outcome, and its status is the
// function's own result: nothing the window system does can replace it.
TEST(ConsoleRun, MakesNoWindowForAnyOutcome) {
    StartTestServices();
    ASSERT_TRUE(Text().Ready());
    const std::string folder = ScratchFolder("console_run");
    std::vector<uint32_t> pixels(640 * 480);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 640) < 320 ? 0x00FFFFFFu : 0x00202020u;
    WriteBmp32(folder + "wide.bmp", 640, 480, pixels);
    const std::string wide = folder + "wide.bmp";
    const std::string missing = folder + "missing.png";
    const std::string noFolder = folder + "no such folder\\out.bmp";
    struct Case {
        std::string list, text;
        int status;
    };
    const Case cases[] = {
        {wide + "\r-128\r" + folder + "out.bmp\r",
         "Successfully created " + folder + "out.bmp with threshold 128", 0},
        {missing + "\r-128\r", "Error loading " + missing, 1},
        {wide + "\r-300\r" + noFolder + "\r", "Error converting " + wide, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RunCounted(c.list), c.status);
        EXPECT_EQ(Text().Next(), c.text);
        EXPECT_EQ(WindowsCreated, 0);
    }
    // The file is the picture at its own size: 640 pixels make rows of 80 bytes.
    EXPECT_EQ(ReadFileBytes(folder + "out.bmp").size(), 1090u + 80u * 480u);
    EXPECT_FALSE(MainWindow);
}

// --- The two roads give the same file --------------------------------------------------

// An indexed picture whose palette has a clear, a half-clear and opaque entries.
void WriteIndexed(const std::string& path, const wchar_t* mime, int width, int height) {
    Gdiplus::GpBitmap* bitmap = nullptr;
    ASSERT_EQ(Gdiplus::DllExports::GdipCreateBitmapFromScan0(
                  width, height, 0, PixelFormat8bppIndexed, nullptr, &bitmap),
              Gdiplus::Ok);
    std::vector<uint8_t> block(sizeof(Gdiplus::ColorPalette) + 255 * sizeof(Gdiplus::ARGB));
    auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(block.data());
    palette->Flags = Gdiplus::PaletteFlagsHasAlpha;
    palette->Count = 256;
    for (UINT i = 0; i < 256; ++i)
        palette->Entries[i] =
            (i == 0 ? 0u : (i == 1 ? 0x80u : 0xFFu)) << 24 | ((i * 2654435761u) & 0x00FFFFFFu);
    EXPECT_EQ(Gdiplus::DllExports::GdipSetImagePalette(bitmap, palette), Gdiplus::Ok);
    Gdiplus::BitmapData data{};
    const Gdiplus::GpRect rect(0, 0, width, height);
    ASSERT_EQ(Gdiplus::DllExports::GdipBitmapLockBits(bitmap, &rect, Gdiplus::ImageLockModeWrite,
                                                      PixelFormat8bppIndexed, &data),
              Gdiplus::Ok);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            static_cast<uint8_t*>(data.Scan0)[y * data.Stride + x] =
                static_cast<uint8_t>((x * 7 + y * 13) % 256);
    Gdiplus::DllExports::GdipBitmapUnlockBits(bitmap, &data);
    const CLSID encoder = fixtures::EncoderFor(mime);
    const std::wstring wide(path.begin(), path.end());
    EXPECT_EQ(Gdiplus::DllExports::GdipSaveImageToFile(bitmap, wide.c_str(), &encoder, nullptr),
              Gdiplus::Ok);
    Gdiplus::DllExports::GdipDisposeImage(bitmap);
}

// A metafile that paints only part of its frame.
void WriteMetafile(const std::string& path) {
    const RECT frame{0, 0, 2000, 1500}; // hundredths of a millimetre
    HDC dc = CreateEnhMetaFileA(nullptr, path.c_str(), &frame, nullptr);
    ASSERT_TRUE(dc);
    HBRUSH brush = CreateSolidBrush(RGB(200, 30, 90));
    const RECT part{10, 10, 40, 30};
    FillRect(dc, &part, brush);
    DeleteObject(brush);
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
}

// A metafile taller than several strips whose shapes cross from one strip into the next:
// a slanted line, an ellipse and text, over a frame it leaves partly unpainted.
void WriteTallMetafile(const std::string& path) {
    const RECT frame{0, 0, 2500, 6000};
    HDC dc = CreateEnhMetaFileA(nullptr, path.c_str(), &frame, nullptr);
    ASSERT_TRUE(dc);
    HBRUSH brush = CreateSolidBrush(RGB(20, 160, 90));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Ellipse(dc, 5, 40, 80, 170);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(230, 200, 10));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 90, 220);
    TextOutA(dc, 10, 60, "strip", 5);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
}

// The window road: the picture loaded in the main window, the slider at the threshold,
// the result view saved.
std::vector<uint8_t> WindowRoad(const std::string& source, int threshold,
                                const std::string& target) {
    HWND window = OpenMainWindow(source + "\r");
    HWND slider = GetDlgItem(window, IDC_THRESHOLD);
    SendMessageW(slider, TBM_SETPOS, TRUE, threshold);
    SendMessageW(window, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, threshold),
                 reinterpret_cast<LPARAM>(slider));
    PumpUntilIdle();
    const int saved =
        SaveViewCanvas(target.c_str(), GetDlgItem(window, IDC_RESULT_VIEW), BI_RGB, 1);
    CloseMainWindow(window);
    FileList.clear();
    EXPECT_EQ(saved, 1);
    return ReadFileBytes(target);
}

// The fixtures: every kind of picture the two roads take differently (read straight,
// drawn over the frame, drawn over a full fill; a metafile), all of one size but the
// metafile (and the sample, when asked for).
std::vector<std::string> MakeFixtures(const std::string& folder, int w = 37, int h = 23,
                                      bool withSample = true) {
    const std::string tag = std::to_string(w) + "x" + std::to_string(h);
    std::vector<uint32_t> opaque(w * h), alpha(w * h);
    for (int i = 0; i < w * h; ++i) {
        const uint32_t rgb = (static_cast<uint32_t>(i) * 2654435761u) & 0x00FFFFFFu;
        opaque[i] = 0xFF000000u | rgb;
        // Fully clear, half and whole coverage, on a gradient.
        const uint32_t a = (i % 3 == 0) ? 0u : (i % 3 == 1 ? 0x80u : 0xFFu);
        alpha[i] = (a << 24) | rgb;
    }
    const std::string base = folder + tag;
    WriteBmp32(base + "straight.bmp", w, h, opaque);
    fixtures::WriteEncoded(base + "opaque.png", L"image/png", w, h, opaque);
    fixtures::WriteEncoded(base + "alpha.png", L"image/png", w, h, alpha);
    fixtures::WriteEncoded(base + "photo.jpg", L"image/jpeg", w, h, opaque);
    WriteIndexed(base + "palette.gif", L"image/gif", w, h);
    WriteIndexed(base + "indexed.png", L"image/png", w, h);
    fixtures::WriteEncoded(base + "layers.tif", L"image/tiff", w, h, alpha);
    WriteMetafile(folder + "part.emf");
    std::vector<std::string> names = {
        base + "alpha.png",   base + "straight.bmp", base + "indexed.png", base + "opaque.png",
        base + "palette.gif", folder + "part.emf",   base + "photo.jpg",   base + "layers.tif"};
    if (withSample) {
        const char* source = std::getenv("DUSKMOOR_SOURCE_DIR");
        EXPECT_TRUE(source);
        names.push_back(std::string(source ? source : ".") + "/samples/dusk.png");
    }
    for (const std::string& name : names) {
        // Every fixture decodes (else a window would stop at its error box).
        Gdiplus::GpImage* decoded = LoadPicture(name);
        EXPECT_TRUE(decoded) << name;
        if (decoded) Gdiplus::DllExports::GdipDisposeImage(decoded);
    }
    return names;
}

// The console run takes a picture in strips of rows, the window whole: the files are the
// same for every kind of picture, one strip or several, a last strip cut short, one pixel
// wide or high.
TEST(ConsoleRun, WritesTheSameBytesAsTheWindow) {
    StartTestServices();
    ASSERT_TRUE(Text().Ready());
    const std::string folder = ScratchFolder("two_roads");
    std::vector<std::string> names = MakeFixtures(folder);
    for (SIZE size : {SIZE{41, 150}, SIZE{1, 150}, SIZE{150, 1}, SIZE{70, 128}}) {
        for (const std::string& name : MakeFixtures(folder, size.cx, size.cy, false))
            if (name != folder + "part.emf") names.push_back(name); // the metafile once
    }
    WriteTallMetafile(folder + "tall.emf");
    names.push_back(folder + "tall.emf");
    ASSERT_FALSE(testing::Test::HasFailure());
    for (const std::string& name : names) {
        for (int threshold : {128, 77}) {
            SCOPED_TRACE(name + " at " + std::to_string(threshold));
            const std::string windowFile = folder + "window.bmp";
            const std::string consoleFile = folder + "console.bmp";
            DeleteFileA(windowFile.c_str());
            DeleteFileA(consoleFile.c_str());
            const std::vector<uint8_t> byWindow = WindowRoad(name, threshold, windowFile);
            ASSERT_GT(byWindow.size(), 62u);
            EXPECT_EQ(
                RunConsole(name + "\r-" + std::to_string(threshold) + "\r" + consoleFile + "\r"),
                0);
            Text().Next();
            EXPECT_EQ(ReadFileBytes(consoleFile), byWindow);
        }
    }
}

// Conversions on several threads at once share nothing: each writes the file a conversion
// alone writes, whichever road its picture takes (read in strips, drawn in strips).
TEST(ConsoleRun, ConversionsOnSeveralThreadsAtOnce) {
    StartTestServices();
    const std::string folder = ScratchFolder("threads");
    const std::vector<std::string> names = MakeFixtures(folder, 41, 150, false);
    ASSERT_FALSE(testing::Test::HasFailure());
    std::vector<std::vector<uint8_t>> alone;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string target = folder + "alone" + std::to_string(i) + ".bmp";
        ASSERT_EQ(ConvertFile(names[i], target, 100), 0);
        alone.push_back(ReadFileBytes(target));
    }
    const size_t runs = names.size() * 3;
    std::vector<int> status(runs, -1);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < runs; ++k)
        threads.emplace_back([&, k] {
            status[k] = ConvertFile(names[k % names.size()],
                                    folder + "t" + std::to_string(k) + ".bmp", 100);
        });
    for (std::thread& t : threads) t.join();
    for (size_t k = 0; k < runs; ++k) {
        SCOPED_TRACE(names[k % names.size()]);
        EXPECT_EQ(status[k], 0);
        EXPECT_EQ(ReadFileBytes(folder + "t" + std::to_string(k) + ".bmp"),
                  alone[k % names.size()]);
    }
}

// The one-bit pixels of a binary PBM as 0x00RRGGBB white or black, top row first; empty when
// the file is not a P4 of that size.
std::vector<uint32_t> PbmPixels(const std::vector<uint8_t>& file, int width, int height) {
    const std::string header = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    if (file.size() != header.size() + rowBytes * height ||
        !std::equal(header.begin(), header.end(), file.begin()))
        return {};
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t byte = file[header.size() + y * rowBytes + x / 8];
            pixels.push_back((byte >> (7 - x % 8)) & 1 ? kBlackPixel : kWhitePixel);
        }
    return pixels;
}

// The console road takes a picture in strips of 64 rows: a dithering carries its error from
// one strip into the next, so that every mode, inverted or not, at a threshold or at the
// automatic one, gives the picture the window's whole-picture rendering gives, whichever road
// the picture takes (read in strips, drawn in strips, a metafile).
TEST(ConsoleRun, DitheredStripsEqualTheWholePicture) {
    StartTestServices();
    const std::string folder = ScratchFolder("dithered_strips");
    std::vector<std::string> names;
    for (const std::string& name : MakeFixtures(folder, 41, 150, false))
        if (name != folder + "part.emf") names.push_back(name); // a metafile of one strip
    WriteTallMetafile(folder + "tall.emf");
    names.push_back(folder + "tall.emf");
    ASSERT_FALSE(testing::Test::HasFailure());
    const std::string target = folder + "strips.pbm";
    MonoState state;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The picture as the window shows it: drawn whole over the button face.
        HWND window = OpenMainWindow(name + "\r");
        const Canvas* source = CanvasOf(GetDlgItem(window, IDC_SOURCE_VIEW));
        ASSERT_TRUE(source);
        const int w = source->width, h = source->height;
        ASSERT_GT(h, 64);
        std::vector<uint8_t> luma(static_cast<size_t>(w) * h);
        ComputeLumaPlane(source->bits, luma.size(), luma.data());
        CloseMainWindow(window);
        FileList.clear();
        LumaHistogram histogram;
        AddToHistogram(histogram, luma.data(), luma.size());
        for (DitherMode mode : {DitherMode::FloydSteinberg, DitherMode::Atkinson,
                                DitherMode::Ordered, DitherMode::None}) {
            for (int variant = 0; variant < 3; ++variant) {
                ConvertChoices choices;
                choices.mono.mode = mode;
                choices.mono.invert = variant == 1;
                choices.mono.threshold = variant == 1 ? 90 : 128;
                choices.automatic = variant == 2;
                SCOPED_TRACE(testing::Message() << DitherModeName(mode) << " variant " << variant);
                DeleteFileA(target.c_str());
                const ConvertResult result = ConvertFile(name, target, choices);
                ASSERT_EQ(result.status, 0);
                MonoOptions expected = choices.mono;
                if (choices.automatic) expected.threshold = OtsuThreshold(histogram);
                EXPECT_EQ(result.threshold, expected.threshold);
                std::vector<uint32_t> whole(luma.size());
                MonoPictureToPixels(state, luma.data(), w, h, expected, whole.data());
                EXPECT_EQ(PbmPixels(ReadFileBytes(target), w, h), whole);
            }
        }
    }
}

// A batch converts on the console run's road, several pictures at once: every result is
// the console run's file, whatever came before it (a transparent picture after an opaque
// one, a size change and back), and no view is made.
TEST(ConsoleRun, BatchWritesTheSameBytesAsConsoleRuns) {
    StartTestServices();
    ASSERT_TRUE(Text().Ready());
    const std::string folder = ScratchFolder("batch_roads");
    const std::vector<std::string> names = MakeFixtures(folder, 37, 23, false);
    ASSERT_FALSE(testing::Test::HasFailure());
    std::string list;
    for (const std::string& name : names) list += name + "\r";
    HWND window = OpenMainWindow(list);
    // A failure would show the "Log" box: its text is kept and the box closed.
    std::string log;
    bool stop = false;
    WhileModal([&] {
        if (HWND box = FindThreadWindow("#32770", "Log")) {
            log = TextOf(GetDlgItem(box, 0xFFFF));
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        }
        return stop;
    });
    ViewsCreated = 0;
    HHOOK hook = SetWindowsHookExW(WH_CBT, CountViews, nullptr, GetCurrentThreadId());
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_SAVE, 0), 0);
    UnhookWindowsHookEx(hook);
    stop = true;
    PumpUntilIdle(120);
    EXPECT_EQ(log, "");
    CloseMainWindow(window);
    FileList.clear();
    EXPECT_EQ(ViewsCreated, 0);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string byBatch = name.substr(0, name.rfind('.')) + "_1bpp.bmp";
        const std::string consoleFile = folder + "console.bmp";
        ASSERT_EQ(RunConsole(name + "\r-128\r" + consoleFile + "\r"), 0);
        Text().Next();
        EXPECT_EQ(ReadFileBytes(byBatch), ReadFileBytes(consoleFile));
    }
}

} // namespace

namespace {

// The choices reach the encoder: the layout of a .h, the LVGL version of a .c and its size
// limit (a side past 2047 for LVGL 8 is not written), and the automatic threshold in the
// comment.
TEST(ConsoleRun, HeaderAndLvglChoicesReachTheFile) {
    StartTestServices();
    const std::string folder = ScratchFolder("lvgl_choices");
    const struct {
        int width;
        const char* target;
        LvglVersion lvgl;
        int status;
        const char* told; // in the file
    } cases[] = {
        {2047, "at.c", LvglVersion::V8, 0, "const lv_img_dsc_t at = {"},
        {2048, "past.c", LvglVersion::V8, 2, nullptr},
        {2048, "nine.c", LvglVersion::V9, 0, "const lv_image_dsc_t nine = {"},
        {16, "pages.h", LvglVersion::V8, 0, ", layout pages-msb */"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        std::vector<uint32_t> px(static_cast<size_t>(c.width) * 2);
        for (size_t i = 0; i < px.size(); ++i) px[i] = i % 3 ? 0x00FFFFFFu : 0;
        const std::string source = folder + "in.bmp";
        WriteBmp32(source, c.width, 2, px);
        ConvertChoices choices;
        choices.lvgl = c.lvgl;
        choices.layout = HeaderLayout::PagesMsb;
        choices.automatic = true;
        const std::string target = folder + c.target;
        EXPECT_EQ(ConvertFile(source, target, choices).status, c.status);
        const std::vector<uint8_t> file = ReadFileBytes(target);
        if (!c.told) {
            EXPECT_EQ(GetFileAttributesA(target.c_str()), INVALID_FILE_ATTRIBUTES);
            continue;
        }
        const std::string text(file.begin(), file.end());
        EXPECT_NE(text.find(c.told), std::string::npos);
        EXPECT_NE(text.find(", threshold auto ("), std::string::npos);
    }
}

} // namespace
