#include "app/convert.h"

#include "app/decode.h"
#include "app/save.h"
#include "core/bilevel.h"
#include "core/bmp1.h"
#include "core/paths.h"
#include "core/picture_size.h"
#include "win/canvas.h"
#include "win/fault_guard.h"
#include "win/guards.h"
#include "win/text.h"

#include <algorithm>
#include <memory>
#include <new>

using namespace Gdiplus;

namespace {

// Rows taken from the picture at a time: a strip of a 4000-pixel-wide picture is 1 MB.
constexpr int kStripRows = 64;

enum class Taken { Done, Refused, Faulted };

// An opaque raster bitmap: its decoded pixels, which are what drawing it 1:1 gives, are read
// strip by strip into a buffer of the road's own and converted there. Refused when the
// decoder does not hand them out (the picture is then drawn instead).
Taken ReadStrips(GpImage* image, Bilevel& state) {
    if (!PictureIsOpaque(image)) return Taken::Refused;
    const int width = state.width, rows = std::min(kStripRows, state.height);
    std::unique_ptr<uint32_t[]> strip(new (std::nothrow)
                                          uint32_t[static_cast<size_t>(width) * rows]);
    if (!strip) return Taken::Refused;
    GpBitmap* bitmap = static_cast<GpBitmap*>(image);
    for (int top = 0; top < state.height; top += rows) {
        const int count = std::min(rows, state.height - top);
        BitmapData data{};
        data.Width = static_cast<UINT>(width);
        data.Height = static_cast<UINT>(count);
        data.Stride = width * 4;
        data.PixelFormat = PixelFormat32bppRGB;
        data.Scan0 = strip.get();
        const GpRect rect(0, top, width, count);
        Status status = GenericError;
        const bool ran = RunGuarded([&] {
            status = DllExports::GdipBitmapLockBits(bitmap, &rect,
                                                    ImageLockModeRead | ImageLockModeUserInputBuf,
                                                    PixelFormat32bppRGB, &data);
            if (status == Ok) DllExports::GdipBitmapUnlockBits(bitmap, &data);
        });
        if (!ran) return Taken::Faulted;
        if (status != Ok) return Taken::Refused;
        ConvertStrip(state, strip.get(), count);
    }
    return Taken::Done;
}

// A picture that cannot be drawn converts as the background colour alone.
void ConvertFace(Bilevel& state, Canvas& strip) {
    state.next = 0;
    do FillCanvas(strip, GetSysColorBrush(COLOR_BTNFACE));
    while (ConvertStrip(state, strip.bits, strip.height) > 0);
}

// Any other picture is drawn 1:1 over the button-face colour, strip by strip into a
// strip-high canvas, with the picture placed so that the strip's rows fall on it.
Taken DrawStrips(GpImage* image, Bilevel& state) {
    std::unique_ptr<Canvas> strip =
        CreateCanvas(state.width, std::min(kStripRows, state.height), false, false);
    if (!strip) return Taken::Refused;
    const REAL width = static_cast<REAL>(state.width), height = static_cast<REAL>(state.height);
    while (state.next < state.height) {
        FillCanvas(*strip, GetSysColorBrush(COLOR_BTNFACE));
        GpGraphics* g = nullptr;
        bool drawn = false;
        if (DllExports::GdipCreateFromHDC(strip->dc, &g) == Ok) {
            ScopedGraphics graphics(g);
            const REAL top = static_cast<REAL>(-state.next);
            const bool ran = RunGuarded([&] {
                drawn = DllExports::GdipDrawImageRect(g, image, 0.0f, top, width, height) == Ok;
            });
            if (!ran) return Taken::Faulted;
        }
        GdiFlush();
        if (!drawn) {
            ConvertFace(state, *strip);
            break;
        }
        ConvertStrip(state, strip->bits, strip->height);
    }
    return Taken::Done;
}

// Decodes the source and converts it into the bytes of a one-bit BMP file. False when the
// picture could not be loaded (missing, not decoded, too large, a fault in the decoder).
bool ConvertPicture(const std::string& source, int threshold, std::unique_ptr<uint8_t[]>& file,
                    size_t& size) {
    ScopedImage picture;
    if (!RunGuarded([&] { picture.reset(LoadPicture(source)); })) return false;
    int width = 0, height = 0;
    PictureSize(picture.get(), width, height);
    const uint64_t fileSize = Bmp1FileSize(width, height);
    if (!picture || !PictureSizeAcceptable(width, height) || fileSize == 0) return false;
    file.reset(new (std::nothrow) uint8_t[fileSize]);
    if (!file) return false;
    size = static_cast<size_t>(fileSize);
    Bmp1Headers(width, height, file.get(), file.get() + 14);
    Bilevel state = StartBilevel(width, height, threshold,
                                 Bmp1BitRows(file.get() + kBmpPixelOffset, width, height));
    Taken taken = ReadStrips(picture.get(), state);
    if (taken == Taken::Refused) {
        state.next = 0;
        taken = DrawStrips(picture.get(), state);
    }
    // A picture whose decoder faulted is left as it is: releasing it could fault again.
    if (taken == Taken::Faulted) picture.release();
    return taken == Taken::Done;
}

} // namespace

int ConvertFile(const std::string& source, const std::string& target, int threshold) {
    std::unique_ptr<uint8_t[]> file;
    size_t size = 0;
    if (!ConvertPicture(source, threshold, file, size)) return 1;
    // Written only under the very name asked for: a name too long for the program's
    // buffers is a failure, not a file under a cut name.
    const std::string fileName = WritableName(target, AnsiIsUtf8());
    return !fileName.empty() && SaveFileBytes(fileName.c_str(), file.get(), size) == 1 ? 0 : 2;
}
