#include "app/render.h"

#include "app/convert.h"
#include "app/decode.h"
#include "app/state.h"
#include "core/choices.h"
#include "core/controls.h"
#include "core/ids.h"
#include "core/mono.h"
#include "core/pixel_rule.h"
#include "core/prepare.h"
#include "core/tone.h"
#include "core/road_choices.h"
#include "win/canvas.h"
#include "win/text.h"

#include <commctrl.h>

#include <algorithm>

bool ShownPictureSize(Gdiplus::GpImage* picture, int& width, int& height) {
    PictureSize(picture, width, height);
    if (!picture || !PreparedCanvasInUse(CurrentPrepare)) return true;
    FitPlan plan;
    if (!ShownPlan(CurrentPrepare, width, height, plan)) return false;
    width = plan.width;
    height = plan.height;
    return true;
}

int ReadThreshold(HWND window) {
    return static_cast<int>(SendDlgItemMessageW(window, IDC_THRESHOLD, TBM_GETPOS, 0, 0));
}

void SetThreshold(HWND window, int threshold) {
    SendDlgItemMessageW(window, IDC_THRESHOLD, TBM_SETPOS, TRUE, threshold);
    if (HWND label = GetDlgItem(window, IDC_THRESHOLD_LABEL))
        SetWindowTextAnsi(label, ThresholdLabelText(threshold));
}

namespace {

// The luminance plane of the canvas's picture, derived once per picture.
const uint8_t* LumaOf(Canvas& source) {
    if (source.lumaGeneration != source.generation) {
        ComputeLumaPlane(source.bits, static_cast<size_t>(source.width) * source.height,
                         source.luma.get());
        source.lumaGeneration = source.generation;
    }
    return source.luma.get();
}

// The w x h top-left part of the source rendered by the options into the result, its Y
// through the tone table: the plain cuts and the ordered pattern move with the table (which
// never decreases), and error diffusion looks each Y up as it goes, so that a tone costs no
// pass of its own over the picture.
void RenderByOptions(Canvas& source, Canvas& result, int w, int h, const MonoOptions& options,
                     const ToneTable& tone) {
    const uint8_t* luma = LumaOf(source);
    StartMono(ResultMono, w, options);
    ApplyToneToMono(ResultMono, tone);
    if (w == source.width && w == result.width) {
        MonoRowsToPixels(ResultMono, luma, h, result.bits);
        return;
    }
    for (int y = 0; y < h; ++y)
        MonoRowsToPixels(ResultMono, luma + static_cast<size_t>(y) * source.width, 1,
                         result.bits + static_cast<size_t>(y) * result.width);
}

// The plain rule on toned Y, from the untoned plane: the threshold moved by the table (past
// 255 no pixel is white).
void ThresholdToned(const uint8_t* luma, size_t count, int threshold, const ToneTable& tone,
                    uint32_t* out) {
    const int cut = ToneCut(tone, threshold);
    if (cut > 255)
        std::fill(out, out + count, kBlackPixel);
    else
        ThresholdLumaPlane(luma, count, cut, out);
}

// The part of the picture both canvases hold (all of it once the views were laid out).
void CommonSize(int width, int height, const Canvas& source, const Canvas& result, int& w, int& h) {
    w = std::min({width, source.width, result.width});
    h = std::min({height, source.height, result.height});
}

} // namespace

int AutomaticThreshold(HWND dialog) {
    int width, height;
    if (!ShownPictureSize(SourceImage, width, height)) return -1;
    Canvas* source = CanvasOf(GetDlgItem(dialog, IDC_SOURCE_VIEW));
    Canvas* result = CanvasOf(GetDlgItem(dialog, IDC_RESULT_VIEW));
    if (!source || !result || !source->luma) return -1;
    int w, h;
    CommonSize(width, height, *source, *result, w, h);
    // Only the picture's own pixels count: a fit's margins are left out.
    int left = 0, top = 0;
    if (PreparedCanvasInUse(CurrentPrepare)) {
        int pw, ph;
        PictureSize(SourceImage, pw, ph);
        FitPlan plan;
        if (!ShownPlan(CurrentPrepare, pw, ph, plan)) return -1;
        left = plan.left;
        top = plan.top;
        w = std::min(w - left, plan.visibleWidth);
        h = std::min(h - top, plan.visibleHeight);
    }
    if (w <= 0 || h <= 0) return -1;
    GdiFlush();
    const uint8_t* luma = LumaOf(*source);
    LumaHistogram histogram;
    for (int y = top; y < top + h; ++y)
        AddToHistogram(histogram, luma + static_cast<size_t>(y) * source->width + left,
                       static_cast<size_t>(w));
    // Found on the toned Y, which the rendering compares.
    const ToneTable tone = MakeToneTable(CurrentPrepare.tone);
    return OtsuThreshold(tone.identity ? histogram : ToneHistogram(histogram, tone));
}

bool DrawSourceView(HWND window) {
    int width, height;
    PictureSize(SourceImage, width, height);
    HWND view = GetDlgItem(window, IDC_SOURCE_VIEW);
    if (Canvas* canvas = CanvasOf(view)) {
        if (PreparedCanvasInUse(CurrentPrepare)) {
            if (TakePreparedPixels(SourceImage, CurrentPrepare, width, height, *canvas) ==
                PreparedTaken::Faulted)
                return false;
        } else if (!TakePicturePixels(SourceImage, *canvas, width, height)) {
            return false;
        }
        RepaintView(view);
    }
    if (CurrentChoices.automatic) {
        const int threshold = AutomaticThreshold(window);
        if (threshold >= 0) SetThreshold(window, threshold);
    }
    RenderResult(window, ReadThreshold(window));
    EnableWindow(GetDlgItem(window, IDC_SAVE), TRUE);
    return true;
}

void RenderResult(HWND dialog, int threshold) {
    int width = 0, height = 0;
    if (!ShownPictureSize(SourceImage, width, height)) width = height = 0;
    HWND resultView = GetDlgItem(dialog, IDC_RESULT_VIEW);
    Canvas* source = CanvasOf(GetDlgItem(dialog, IDC_SOURCE_VIEW));
    Canvas* result = CanvasOf(resultView);
    if (!source || !result) return; // no views (the batch layout): nothing to show
    int w, h;
    CommonSize(width, height, *source, *result, w, h);
    const bool converts = w > 0 && h > 0 && source->luma;
    // The background colour shows wherever no converted pixel lands; when the picture
    // covers the whole canvas there is no such place, and the fill is left out.
    if (!converts || w != result->width || h != result->height)
        FillCanvas(*result, GetSysColorBrush(COLOR_BTNFACE));
    if (converts) {
        GdiFlush();
        const size_t count = static_cast<size_t>(w) * h;
        const bool whole = w == source->width && w == result->width;
        const ToneTable tone = MakeToneTable(CurrentPrepare.tone);
        if (!RendersPlain(CurrentChoices)) {
            RenderByOptions(*source, *result, w, h, MonoOptionsFor(CurrentChoices, threshold),
                            tone);
        } else if (!tone.identity) {
            // A tone compares the luminance plane through the table; with the defaults the
            // table is skipped and the plain road below is today's.
            const uint8_t* luma = LumaOf(*source);
            if (whole) {
                ThresholdToned(luma, count, threshold, tone, result->bits);
            } else {
                for (int y = 0; y < h; ++y)
                    ThresholdToned(luma + static_cast<size_t>(y) * source->width,
                                   static_cast<size_t>(w), threshold, tone,
                                   result->bits + static_cast<size_t>(y) * result->width);
            }
        } else if (source->lumaGeneration != source->generation &&
                   source->directGeneration != source->generation) {
            // A picture just drawn is converted straight from its pixels: the luminance
            // plane would cost a pass of its own, and it pays only once the slider moves.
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
            const uint8_t* luma = LumaOf(*source);
            if (whole) {
                ThresholdLumaPlane(luma, count, threshold, result->bits);
            } else {
                for (int y = 0; y < h; ++y)
                    ThresholdLumaPlane(luma + static_cast<size_t>(y) * source->width,
                                       static_cast<size_t>(w), threshold,
                                       result->bits + static_cast<size_t>(y) * result->width);
            }
        }
        ++result->generation;
    }
    RepaintView(resultView);
}
