#include "app/picture.h"

#include "app/state.h"
#include "app/status.h"
#include "core/controls.h"
#include "core/dpi.h"
#include "core/file_list.h"
#include "core/ids.h"
#include "core/layout.h"
#include "core/paths.h"
#include "core/picture_header.h"
#include "core/pixel_rule.h"
#include "core/text.h"
#include "win/canvas.h"
#include "win/dialog.h"
#include "win/dpi.h"
#include "win/guards.h"
#include "win/text.h"
#include "win/tooltip.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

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

// The layout for a W x H picture at the window's DPI, within its monitor's work area.
PreviewLayout LayoutFor(HWND window, int width, int height) {
    const int dpi = DialogDpi(window);
    const WorkArea work = WorkAreaFor(window, dpi);
    return ComputePreviewLayout(width, height, AsksForConsoleRun(FileList), CountNames(FileList),
                                dpi, &work);
}

void Place(HWND control, const ::Rect& r) {
    SetWindowPos(control, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceCaptions(HWND window, const PreviewLayout& l) {
    if (!l.arrangeFrame) return;
    for (int id : {IDC_SOURCE_CAPTION, IDC_RESULT_CAPTION}) {
        if (HWND c = GetDlgItem(window, id)) {
            Place(c, id == IDC_SOURCE_CAPTION ? l.sourceCaption : l.resultCaption);
            RedrawWindow(c, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
        }
    }
}

// The views' scroll bars, the help button, the status line and the window itself: the
// window is sized for the layout and, where it would pass the work area's right or bottom
// edge, moved back onto it.
void PlaceAroundViews(HWND window, HWND sv, HWND rv, const PreviewLayout& l) {
    for (HWND view : {sv, rv}) SetViewScrollBars(view, l.scrollHorizontal, l.scrollVertical);
    LinkViews(sv, rv);
    if (l.arrangeFrame) {
        SetWindowPos(GetDlgItem(window, IDC_HELP), nullptr, l.help.x, l.help.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Place(GetDlgItem(window, IDC_STATUS), l.status);
    }
    RECT outer;
    GetWindowRect(window, &outer);
    const ::Rect placed =
        PlaceInWorkArea({outer.left, outer.top, l.windowWidth, l.windowHeight}, WorkAreaOf(window));
    // A minimised window (the batch run's) keeps its place.
    const UINT move =
        IsIconic(window) || (placed.x == outer.left && placed.y == outer.top) ? SWP_NOMOVE : 0;
    SetWindowPos(window, nullptr, placed.x, placed.y, l.windowWidth, l.windowHeight,
                 move | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

bool FitViewsToPicture(HWND window, int width, int height) {
    if (!PictureSizeAcceptable(width, height)) return false;
    // Both canvases first: a picture whose canvases cannot be had changes nothing. They are
    // not filled here: DrawSourceView and RenderResult cover them before they are shown,
    // so their memory is touched once, by the drawing.
    std::unique_ptr<Canvas> source = CreateCanvas(width, height, true, false);
    std::unique_ptr<Canvas> result = source ? CreateCanvas(width, height, false, false) : nullptr;
    if (!source || !result) return false;

    const PreviewLayout l = LayoutFor(window, width, height);
    PlaceCaptions(window, l);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    DestroyWindow(GetDlgItem(window, IDC_SOURCE_VIEW));
    HWND sv =
        CreatePictureView(window, IDC_SOURCE_VIEW, "", SourceViewStyle(), l.sourceView.x,
                          l.sourceView.y, l.sourceView.w, l.sourceView.h, true, std::move(source));
    DestroyWindow(GetDlgItem(window, IDC_RESULT_VIEW));
    HWND rv =
        CreatePictureView(window, IDC_RESULT_VIEW, "", ResultViewStyle(), l.resultView.x,
                          l.resultView.y, l.resultView.w, l.resultView.h, false, std::move(result));
    if (!sv || !rv) {
        // The windows themselves could not be made: leave no half-built pair behind.
        DestroyWindow(sv);
        DestroyWindow(rv);
        return false;
    }
    SendMessageW(sv, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(rv, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetTooltip(rv, kResultViewHint);
    PlaceAroundViews(window, sv, rv, l);
    return true;
}

void ArrangeViews(HWND window) {
    HWND sv = GetDlgItem(window, IDC_SOURCE_VIEW), rv = GetDlgItem(window, IDC_RESULT_VIEW);
    const Canvas* canvas = CanvasOf(sv);
    if (!canvas || !CanvasOf(rv)) return;
    const PreviewLayout l = LayoutFor(window, canvas->width, canvas->height);
    PlaceCaptions(window, l);
    Place(sv, l.sourceView);
    Place(rv, l.resultView);
    PlaceAroundViews(window, sv, rv, l);
}

namespace {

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

void DrawSourceView(HWND window) {
    int width, height;
    PictureSize(SourceImage, width, height);
    HWND view = GetDlgItem(window, IDC_SOURCE_VIEW);
    if (Canvas* canvas = CanvasOf(view)) {
        TakePicturePixels(SourceImage, *canvas, width, height);
        RepaintView(view);
    }
    RenderResult(window, ReadThreshold(window));
    EnableWindow(GetDlgItem(window, IDC_SAVE), TRUE);
}

void RenderResult(HWND dialog, int threshold) {
    int width, height;
    PictureSize(SourceImage, width, height);
    HWND resultView = GetDlgItem(dialog, IDC_RESULT_VIEW);
    Canvas* source = CanvasOf(GetDlgItem(dialog, IDC_SOURCE_VIEW));
    Canvas* result = CanvasOf(resultView);
    if (!source || !result) return; // no views (the batch layout): nothing to show
    // The part of the picture both canvases hold (all of it once the views were laid out).
    const int w = std::min({width, source->width, result->width});
    const int h = std::min({height, source->height, result->height});
    const bool converts = w > 0 && h > 0 && source->luma;
    // The background colour shows wherever no converted pixel lands; when the picture
    // covers the whole canvas there is no such place, and the fill is left out.
    if (!converts || w != result->width || h != result->height)
        FillCanvas(*result, GetSysColorBrush(COLOR_BTNFACE));
    if (converts) {
        GdiFlush();
        const size_t count = static_cast<size_t>(w) * h;
        const bool whole = w == source->width && w == result->width;
        if (source->lumaGeneration != source->generation &&
            source->directGeneration != source->generation) {
            // The first conversion of a drawn picture goes straight from its pixels: a run
            // that converts once (console, batch, a load) never needs more.
            if (whole) {
                ThresholdInto(source->bits, count, threshold, result->bits);
            } else {
                for (int y = 0; y < h; ++y)
                    ThresholdInto(source->bits + static_cast<size_t>(y) * source->width,
                                  static_cast<size_t>(w), threshold,
                                  result->bits + static_cast<size_t>(y) * result->width);
            }
            source->directGeneration = source->generation;
        } else {
            // From the second conversion on (the slider moves), the luminance of the source
            // pixels is derived once and each threshold only compares.
            if (source->lumaGeneration != source->generation) {
                ComputeLumaPlane(source->bits, static_cast<size_t>(source->width) * source->height,
                                 source->luma.get());
                source->lumaGeneration = source->generation;
            }
            if (whole) {
                ThresholdLumaPlane(source->luma.get(), count, threshold, result->bits);
            } else {
                for (int y = 0; y < h; ++y)
                    ThresholdLumaPlane(source->luma.get() + static_cast<size_t>(y) * source->width,
                                       static_cast<size_t>(w), threshold,
                                       result->bits + static_cast<size_t>(y) * result->width);
            }
        }
        ++result->generation;
    }
    RepaintView(resultView);
}

void ThresholdPixels(HBITMAP bitmap, int threshold) {
    DIBSECTION ds{};
    const int got = GetObjectW(bitmap, sizeof ds, &ds);
    if (got == sizeof ds && ds.dsBm.bmBits && ds.dsBm.bmBitsPixel == 32) {
        // A 32-bit section is converted where it lies.
        GdiFlush();
        ThresholdInPlace(static_cast<uint32_t*>(ds.dsBm.bmBits),
                         static_cast<size_t>(ds.dsBm.bmWidth) * std::abs(ds.dsBm.bmHeight),
                         threshold);
        return;
    }
    // Any other bitmap: one 32-bit top-down copy out, converted, and written back.
    if (got < static_cast<int>(sizeof(BITMAP)) || ds.dsBm.bmWidth <= 0 || ds.dsBm.bmHeight <= 0 ||
        !PictureSizeAcceptable(ds.dsBm.bmWidth, ds.dsBm.bmHeight))
        return;
    PixelBuffer buffer;
    if (!AllocatePixelBuffer(buffer, ds.dsBm.bmWidth, ds.dsBm.bmHeight)) return;
    BITMAPINFO bi = TopDown32(buffer.width, buffer.height);
    const UINT rows = static_cast<UINT>(buffer.height);
    ScopedWindowDc screen(nullptr);
    if (!screen.get() || GetDIBits(screen.get(), bitmap, 0, rows, buffer.pixels.get(), &bi,
                                   DIB_RGB_COLORS) != buffer.height)
        return;
    ThresholdInPlace(buffer.pixels.get(), buffer.count(), threshold);
    SetDIBits(screen.get(), bitmap, 0, rows, buffer.pixels.get(), &bi, DIB_RGB_COLORS);
}

bool AcceptPicture(HWND window, GpImage* picture, bool reportFailure) {
    ScopedImage owned(picture);
    int width = 0, height = 0;
    PictureSize(picture, width, height);
    if (!picture || !FitViewsToPicture(window, width, height)) {
        if (reportFailure) {
            SetStatus(window, " Ready");
            ShowErrorBox(window, "Error loading image");
        }
        return false;
    }
    ReplaceSourceImage(owned.release());
    DrawSourceView(window);
    SetStatus(window, " Loaded " + ShortenPath(CurrentFile, AnsiIsUtf8()) + " (" +
                          std::to_string(width) + "x" + std::to_string(height) + ")");
    return true;
}

bool AdoptPastedBitmap(HWND window, HBITMAP pasted) {
    GpBitmap* bitmap = nullptr;
    bool made;
    {
        ScopedGdiObject owned(pasted);
        made = owned && DllExports::GdipCreateBitmapFromHBITMAP(pasted, nullptr, &bitmap) == Ok;
    }
    if (made) {
        // The pasted picture replaces the current one, which is released.
        ReplaceSourceImage(bitmap);
    } else if (SourceImage) {
        // The views were laid out for the pasted bitmap: lay them out for the picture kept.
        int width, height;
        PictureSize(SourceImage, width, height);
        FitViewsToPicture(window, width, height);
    }
    DrawSourceView(window);
    return made;
}

void OnLoadFile(HWND window) {
    const std::string shown = CurrentFile;
    CurrentFile = StripTrailingSeparators(FileList);
    if (!AcceptPicture(window, LoadPicture(CurrentFile)))
        CurrentFile = shown; // the name keeps naming the picture on screen
    SetWindowTextAnsi(GetDlgItem(window, IDC_SAVE), "Save as bitmap");
    EnableWindow(GetDlgItem(window, IDC_SAVE), TRUE);
    EnableWindow(GetDlgItem(window, IDC_PASTE), TRUE);
    EnableWindow(GetDlgItem(window, IDC_LOAD), TRUE);
}
