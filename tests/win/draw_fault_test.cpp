// A decoder that takes a picture and then faults while giving its pixels to the window: the
// picture did not load. It is dropped, the window shows no picture (as after a failed load
// with none before it), and the next picture loads as usual.
#include "tests/win/harness.h"
#include "tests/win/window_helpers.h"

#include "app/state.h"
#include "core/ids.h"

#include <commctrl.h>
#include <gdiplus.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace helpers;

namespace {

volatile int* volatile Nowhere = nullptr; // every write of it happens

// The decoder's two ways of giving a picture's pixels (an opaque bitmap's are read, any
// other picture is drawn), each faulting as a broken decoder does.
Gdiplus::GpStatus WINGDIPAPI FaultingLockBits(Gdiplus::GpBitmap*, const Gdiplus::GpRect*, UINT,
                                              Gdiplus::PixelFormat, Gdiplus::BitmapData*) {
    *Nowhere = 1;
    return Gdiplus::Ok;
}
Gdiplus::GpStatus WINGDIPAPI FaultingDrawImageRect(Gdiplus::GpGraphics*, Gdiplus::GpImage*,
                                                   Gdiplus::REAL, Gdiplus::REAL, Gdiplus::REAL,
                                                   Gdiplus::REAL) {
    *Nowhere = 1;
    return Gdiplus::Ok;
}

// A decoder that cannot make a picture of a pasted bitmap.
Gdiplus::GpStatus WINGDIPAPI RefusingBitmapFromHBITMAP(HBITMAP, HPALETTE, Gdiplus::GpBitmap**) {
    return Gdiplus::OutOfMemory;
}

// Points this program's import of a gdiplus.dll function at another function and returns the
// one it pointed at (nullptr when the program does not import it): every call the program
// makes goes through that slot.
void* ReplaceGdiplusImport(const char* name, void* replacement) {
    BYTE* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         dll->Name; ++dll) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + dll->Name), "gdiplus.dll") != 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) continue;
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                           &protection);
            void* before = reinterpret_cast<void*>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return before;
        }
    }
    return nullptr;
}

// While it lives, the decoder still decodes pictures but faults whenever it gives their
// pixels.
class FaultingPixels {
  public:
    FaultingPixels()
        : lockBits_(ReplaceGdiplusImport("GdipBitmapLockBits",
                                         reinterpret_cast<void*>(FaultingLockBits))),
          drawImageRect_(ReplaceGdiplusImport("GdipDrawImageRect",
                                              reinterpret_cast<void*>(FaultingDrawImageRect))) {}
    ~FaultingPixels() {
        ReplaceGdiplusImport("GdipBitmapLockBits", lockBits_);
        ReplaceGdiplusImport("GdipDrawImageRect", drawImageRect_);
    }
    bool inPlace() const { return lockBits_ && drawImageRect_; }
    FaultingPixels(const FaultingPixels&) = delete;
    FaultingPixels& operator=(const FaultingPixels&) = delete;

  private:
    void* lockBits_;
    void* drawImageRect_;
};

// An 8-bit grey BMP: a picture with a palette, which the window draws instead of reading.
void WriteGreyBmp8(const std::string& path, int width, int height) {
    const int stride = (width + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 8;
    info.biClrUsed = 256;
    std::vector<uint8_t> bytes(sizeof file + sizeof info + 256 * 4 +
                               static_cast<size_t>(stride) * height);
    file.bfType = 0x4D42;
    file.bfSize = static_cast<DWORD>(bytes.size());
    file.bfOffBits = static_cast<DWORD>(sizeof file + sizeof info + 256 * 4);
    memcpy(bytes.data(), &file, sizeof file);
    memcpy(bytes.data() + sizeof file, &info, sizeof info);
    uint8_t* palette = bytes.data() + sizeof file + sizeof info;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) palette[i * 4 + c] = static_cast<uint8_t>(i);
    uint8_t* rows = palette + 256 * 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rows[static_cast<size_t>(y) * stride + x] = static_cast<uint8_t>(x * 40 + y * 7);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

std::string Status(HWND w) {
    return TextOf(GetDlgItem(w, IDC_STATUS));
}

int SliderPosition(HWND w) {
    return static_cast<int>(SendDlgItemMessageW(w, IDC_THRESHOLD, TBM_GETPOS, 0, 0));
}

void MoveSlider(HWND w, int position) {
    HWND slider = GetDlgItem(w, IDC_THRESHOLD);
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    SendMessageW(w, WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(slider));
    PumpUntilIdle();
}

// What the window shows of its pictures: the window's size, the places of the views and of
// what a picture's layout moves, and the views' pixels.
struct Shown {
    SIZE client{};
    std::vector<RECT> places;
    std::vector<uint32_t> source, result;
};

Shown ShownBy(HWND w) {
    Shown s;
    s.client = ClientSize(w);
    for (int id : {IDC_SOURCE_CAPTION, IDC_RESULT_CAPTION, IDC_SOURCE_VIEW, IDC_RESULT_VIEW,
                   IDC_HELP, IDC_STATUS})
        s.places.push_back(RectInParent(GetDlgItem(w, id)));
    s.source = SourcePixels(w);
    s.result = ResultPixels(w);
    return s;
}

void ExpectSameShown(const Shown& got, const Shown& expected) {
    EXPECT_EQ(got.client.cx, expected.client.cx);
    EXPECT_EQ(got.client.cy, expected.client.cy);
    ASSERT_EQ(got.places.size(), expected.places.size());
    for (size_t i = 0; i < got.places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(EqualRect(&got.places[i], &expected.places[i]))
            << got.places[i].left << "," << got.places[i].top << " " << got.places[i].right << ","
            << got.places[i].bottom;
    }
    EXPECT_EQ(got.source, expected.source);
    EXPECT_EQ(got.result, expected.result);
}

// Drops a file and answers the error box it brings, if any.
Visit DropAnswering(HWND w, const std::string& path) {
    Visit box;
    AnswerErrorBox(&box);
    DropOne(w, path);
    AwaitAnswer(box);
    return box;
}

TEST(DrawFault, APictureTheDecoderFaultsOnWhileGivingItsPixelsDidNotLoad) {
    const std::string scratch = ScratchFolder("draw-fault");
    const int w = 40, h = 30;
    const std::vector<uint32_t> greys = GreyPicture(w, h, [](int x, int y) { return x * 6 + y; });
    const std::string read = scratch + "read.bmp", drawn = scratch + "drawn.bmp";
    WriteBmp32(read, w, h, greys);
    WriteGreyBmp8(drawn, w + 3, h + 2);

    // The window after a failed load with no picture before it, as the program shows it.
    HWND window = OpenMainWindow();
    const Visit missing = DropAnswering(window, scratch + "not there.png");
    ASSERT_TRUE(missing.seen);
    ASSERT_EQ(SourceImage, nullptr);
    const Shown none = ShownBy(window);
    CloseMainWindow(window);

    // How the picture comes that the decoder faults on: a file loaded, a bitmap pasted, or the
    // picture shown drawn again after a paste that could not be made a picture.
    enum class Road { Load, Paste, DrawnAgain };
    const struct Case {
        const char* name;
        std::function<void(HWND)> before; // the window's state before the picture comes
        Road road;
        std::string picture; // the file loaded
    } cases[] = {
        {"an opaque picture read into an empty window", [](HWND) {}, Road::Load, read},
        {"a palette picture drawn over one shown", [&](HWND v) { DropOne(v, read); }, Road::Load,
         drawn},
        {"after the slider moved and a dithering and the automatic threshold were chosen",
         [&](HWND v) {
             DropOne(v, read);
             MoveSlider(v, 40);
             Command(v, IDM_DITHER_FLOYD_STEINBERG);
             Command(v, IDM_AUTO_THRESHOLD);
             PumpUntilIdle();
             MoveSlider(v, 40);
         },
         Road::Load, drawn},
        {"a pasted picture, over one shown", [&](HWND v) { DropOne(v, read); }, Road::Paste, ""},
        {"the picture shown, drawn again after a failed paste", [&](HWND v) { DropOne(v, drawn); },
         Road::DrawnAgain, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window = OpenMainWindow();
        c.before(window);
        const int slider = SliderPosition(window);
        const ResultChoices choices = CurrentChoices;
        Visit box;
        {
            FaultingPixels faulting;
            ASSERT_TRUE(faulting.inPlace());
            if (c.road == Road::Load) {
                box = DropAnswering(window, c.picture);
            } else {
                void* making = nullptr;
                if (c.road == Road::DrawnAgain) {
                    making =
                        ReplaceGdiplusImport("GdipCreateBitmapFromHBITMAP",
                                             reinterpret_cast<void*>(RefusingBitmapFromHBITMAP));
                    ASSERT_NE(making, nullptr);
                }
                ASSERT_TRUE(PutOnClipboard(CF_DIB, Dib32(w, h, greys)));
                AnswerErrorBox(&box);
                Command(window, IDC_PASTE);
                PumpUntilIdle();
                AwaitAnswer(box);
                if (making) ReplaceGdiplusImport("GdipCreateBitmapFromHBITMAP", making);
            }
        }
        EXPECT_TRUE(box.seen);
        EXPECT_EQ(box.text, c.road == Road::Load ? "Error loading image" : "Error pasting bitmap");
        EXPECT_EQ(Status(window), " Ready");
        EXPECT_EQ(SourceImage, nullptr); // dropped, never drawn again
        EXPECT_EQ(CurrentFile, "");      // no picture left to name
        ExpectSameShown(ShownBy(window), none);
        EXPECT_EQ(SliderPosition(window), slider);
        EXPECT_EQ(CurrentChoices.mode, choices.mode);
        EXPECT_EQ(CurrentChoices.automatic, choices.automatic);

        // With the decoder whole again, the window takes the next picture as usual.
        CurrentChoices = ResultChoices{};
        MoveSlider(window, 128);
        DropOne(window, read);
        EXPECT_EQ(Status(window), " Loaded " + Shortened(read) + " (40x30)");
        EXPECT_EQ(CurrentFile, read);
        EXPECT_EQ(ResultPixels(window), ExpectedResult(greys, 128));
        CloseMainWindow(window);
    }
}

} // namespace
