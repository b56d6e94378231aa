#include "app/render.h"

#include "app/decode.h"
#include "app/state.h"
#include "core/ids.h"
#include "core/pixel_rule.h"
#include "win/canvas.h"

#include <commctrl.h>

#include <algorithm>

int ReadThreshold(HWND window) {
    return static_cast<int>(SendDlgItemMessageW(window, IDC_THRESHOLD, TBM_GETPOS, 0, 0));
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
