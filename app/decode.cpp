#include "app/decode.h"

#include "core/paths.h"
#include "core/picture_header.h"
#include "core/picture_size.h"
#include "core/text.h"
#include "win/canvas.h"
#include "win/guards.h"
#include "win/text.h"

using namespace Gdiplus;

namespace {

// True when the file's header declares a picture larger than the program handles: it is
// refused before the decoder spends time and memory on it. The file is mapped, not read,
// so that only the pages the header reading touches are loaded; one that another program
// holds open for writing (and might shorten under the view) is left to the decoder.
bool DeclaredTooLarge(const std::wstring& path) {
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0) return false;
    ScopedFile mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping) return false;
    ScopedView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
    if (!view) return false;
    const DeclaredSize d = ReadDeclaredSize(static_cast<const uint8_t*>(view.get()),
                                            static_cast<size_t>(size.QuadPart));
    return d.known && d.width > 0 && d.height > 0 && !PictureSizeAcceptable(d.width, d.height);
}

} // namespace

Gdiplus::GpImage* LoadPicture(const std::string& path) {
    // A name that cannot reach the file system as given names no picture of the user's.
    if (!NameCarriedWhole(path, AnsiIsUtf8())) return nullptr;
    const std::wstring wide = AnsiToWide(path);
    if (DeclaredTooLarge(wide)) return nullptr;
    GpImage* image = nullptr;
    if (DllExports::GdipLoadImageFromFile(wide.c_str(), &image) != Ok) return nullptr;
    return image;
}

void PictureSize(GpImage* image, int& width, int& height) {
    UINT w = 0, h = 0;
    if (image) {
        DllExports::GdipGetImageWidth(image, &w);
        DllExports::GdipGetImageHeight(image, &h);
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

bool PictureIsOpaque(GpImage* image) {
    PixelFormat format = 0;
    ImageType type = ImageTypeUnknown;
    // A metafile reports a format without alpha, yet draws only where its records paint.
    if (!image || DllExports::GdipGetImageType(image, &type) != Ok || type != ImageTypeBitmap)
        return false;
    if (DllExports::GdipGetImagePixelFormat(image, &format) != Ok) return false;
    // Indexed pictures may have transparent palette entries.
    return (format & (PixelFormatAlpha | PixelFormatPAlpha | PixelFormatIndexed)) == 0;
}

namespace {

// An opaque raster bitmap's decoded pixels are what drawing it 1:1 gives: they are read
// straight into the canvas, without a drawing pass. False when the picture needs drawing.
bool ReadOpaquePixels(GpImage* image, Canvas& canvas, int width, int height) {
    if (!PictureIsOpaque(image) || width != canvas.width || height != canvas.height) return false;
    GpBitmap* bitmap = static_cast<GpBitmap*>(image);
    BitmapData data{};
    data.Width = static_cast<UINT>(width);
    data.Height = static_cast<UINT>(height);
    data.Stride = width * 4;
    data.PixelFormat = PixelFormat32bppRGB;
    data.Scan0 = canvas.bits;
    const GpRect rect(0, 0, width, height);
    GdiFlush();
    if (DllExports::GdipBitmapLockBits(bitmap, &rect, ImageLockModeRead | ImageLockModeUserInputBuf,
                                       PixelFormat32bppRGB, &data) != Ok)
        return false;
    DllExports::GdipBitmapUnlockBits(bitmap, &data);
    return true;
}

// Draws the picture 1:1 into the canvas: transparent parts blend over the button-face
// colour. An opaque raster bitmap covers the canvas, and only its outermost pixels could
// take anything from beneath (an edge blend), so only they are given the colour first.
void DrawPicture(GpImage* image, Canvas& canvas, int width, int height) {
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    if (!CanvasIsFace(canvas)) {
        if (PictureIsOpaque(image))
            FillCanvasFrame(canvas, face);
        else
            FillCanvas(canvas, face);
    }
    GpGraphics* g = nullptr;
    bool drawn = false;
    if (image && DllExports::GdipCreateFromHDC(canvas.dc, &g) == Ok) {
        ScopedGraphics graphics(g);
        drawn = DllExports::GdipDrawImageRect(g, image, 0.0f, 0.0f, static_cast<REAL>(width),
                                              static_cast<REAL>(height)) == Ok;
    }
    GdiFlush();
    if (!drawn) FillCanvas(canvas, face); // a failed drawing shows the background
}

} // namespace

void TakePicturePixels(GpImage* image, Canvas& canvas, int width, int height) {
    if (!ReadOpaquePixels(image, canvas, width, height)) DrawPicture(image, canvas, width, height);
    ++canvas.generation;
}
