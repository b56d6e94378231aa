#include "app/decode.h"

#include "core/paths.h"
#include "core/picture_header.h"
#include "core/picture_size.h"
#include "core/text.h"
#include "win/canvas.h"
#include "win/fault_guard.h"
#include "win/guards.h"
#include "win/text.h"

using namespace Gdiplus;

namespace {

// The file's bytes for the header reader, fetched with ordinary reads: a file that another
// program shortens or locks meanwhile gives fewer bytes or a read error, never a fault.
struct HeaderFile {
    HANDLE file;
    bool failed = false; // a read failed other than at the file's end
};

size_t ReadHeaderBytes(void* context, uint64_t offset, uint8_t* out, size_t size) {
    HeaderFile& f = *static_cast<HeaderFile*>(context);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    if (!ReadFile(f.file, out, static_cast<DWORD>(size), &read, &at)) {
        if (GetLastError() != ERROR_HANDLE_EOF) f.failed = true;
        return 0;
    }
    return read;
}

// Makes one call into the decoder under the fault guard: its status, or GenericError with
// faulted set when a fault ended it. The guard leaves what the call held as it was; what to
// do with the picture is AbandonPicture's rule.
template <typename Call> GpStatus Decoding(Call call, bool& faulted) {
    GpStatus status = GenericError;
    if (!RunGuarded([&] { status = call(); })) faulted = true;
    return status;
}

} // namespace

void AbandonPicture(GpImage*) {}

bool ReadFileDeclaredSize(const std::wstring& path, DeclaredSize& declared) {
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    HeaderFile header{file.get()};
    declared = ReadDeclaredSize(ByteSource{ReadHeaderBytes, &header});
    return !header.failed;
}

Gdiplus::GpImage* LoadPicture(const std::string& path) {
    // A name that cannot reach the file system as given names no picture of the user's.
    if (!NameCarriedWhole(path, AnsiIsUtf8())) return nullptr;
    const std::wstring wide = AnsiToWide(path);
    // A picture too large to handle, or one whose size its header does not tell, is refused
    // before the decoder spends time and memory on it; so is a file that cannot be read.
    DeclaredSize declared;
    if (!ReadFileDeclaredSize(wide, declared) || !HeaderAllowsDecoding(declared)) return nullptr;
    GpImage* image = nullptr;
    bool faulted = false;
    const GpStatus status =
        Decoding([&] { return DllExports::GdipLoadImageFromFile(wide.c_str(), &image); }, faulted);
    if (faulted) {
        AbandonPicture(image); // whatever the decoder had made of it by then
        return nullptr;
    }
    return status == Ok ? image : nullptr;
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

GpStatus ReadPictureRows(GpImage* image, int top, int width, int count, uint32_t* into,
                         bool& faulted, PixelFormat format) {
    BitmapData data{};
    data.Width = static_cast<UINT>(width);
    data.Height = static_cast<UINT>(count);
    data.Stride = width * 4;
    data.PixelFormat = format;
    data.Scan0 = into;
    const GpRect rect(0, top, width, count);
    GpBitmap* bitmap = static_cast<GpBitmap*>(image);
    return Decoding(
        [&] {
            const GpStatus status = DllExports::GdipBitmapLockBits(
                bitmap, &rect, ImageLockModeRead | ImageLockModeUserInputBuf, format, &data);
            if (status == Ok) DllExports::GdipBitmapUnlockBits(bitmap, &data);
            return status;
        },
        faulted);
}

bool DrawPictureAt(GpImage* image, HDC dc, int top, int width, int height, bool& faulted) {
    GpGraphics* g = nullptr;
    if (DllExports::GdipCreateFromHDC(dc, &g) != Ok) return false;
    ScopedGraphics graphics(g);
    return Decoding(
               [&] {
                   return DllExports::GdipDrawImageRect(g, image, 0.0f, static_cast<REAL>(-top),
                                                        static_cast<REAL>(width),
                                                        static_cast<REAL>(height));
               },
               faulted) == Ok;
}

namespace {

// An opaque raster bitmap's decoded pixels are what drawing it 1:1 gives: they are read
// straight into the canvas, without a drawing pass. False when the picture needs drawing.
bool ReadOpaquePixels(GpImage* image, Canvas& canvas, int width, int height, bool& faulted) {
    if (!PictureIsOpaque(image) || width != canvas.width || height != canvas.height) return false;
    GdiFlush();
    return ReadPictureRows(image, 0, width, height, canvas.bits, faulted) == Ok;
}

// Draws the picture 1:1 into the canvas: transparent parts blend over the button-face
// colour. An opaque raster bitmap covers the canvas, and only its outermost pixels could
// take anything from beneath (an edge blend), so only they are given the colour first.
void DrawPicture(GpImage* image, Canvas& canvas, int width, int height, bool& faulted) {
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    if (!CanvasIsFace(canvas)) {
        if (PictureIsOpaque(image))
            FillCanvasFrame(canvas, face);
        else
            FillCanvas(canvas, face);
    }
    const bool drawn = image && DrawPictureAt(image, canvas.dc, 0, width, height, faulted);
    GdiFlush();
    if (!drawn) FillCanvas(canvas, face); // a failed drawing shows the background
}

} // namespace

bool TakePicturePixels(GpImage* image, Canvas& canvas, int width, int height) {
    bool faulted = false;
    if (!ReadOpaquePixels(image, canvas, width, height, faulted) && !faulted)
        DrawPicture(image, canvas, width, height, faulted);
    if (faulted) FillCanvas(canvas, GetSysColorBrush(COLOR_BTNFACE));
    ++canvas.generation;
    return !faulted;
}
