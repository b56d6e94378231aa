#include "app/convert.h"

#include "app/decode.h"
#include "app/save.h"
#include "core/bilevel.h"
#include "core/bmp1.h"
#include "core/export.h"
#include "core/paths.h"
#include "core/picture_size.h"
#include "win/canvas.h"
#include "win/guards.h"
#include "win/text.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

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
    for (int top = 0; top < state.height; top += rows) {
        const int count = std::min(rows, state.height - top);
        bool faulted = false;
        const GpStatus status = ReadPictureRows(image, top, width, count, strip.get(), faulted);
        if (faulted) return Taken::Faulted;
        if (status != Ok) return Taken::Refused;
        ConvertStrip(state, strip.get(), count);
    }
    return Taken::Done;
}

// A picture that cannot be drawn converts as the background colour alone.
void ConvertFace(Bilevel& state, Canvas& strip) {
    RestartBilevel(state);
    do FillCanvas(strip, GetSysColorBrush(COLOR_BTNFACE));
    while (ConvertStrip(state, strip.bits, strip.height) > 0);
}

// Any other picture is drawn 1:1 over the button-face colour, strip by strip into a
// strip-high canvas, with the picture placed so that the strip's rows fall on it.
Taken DrawStrips(GpImage* image, Bilevel& state) {
    std::unique_ptr<Canvas> strip =
        CreateCanvas(state.width, std::min(kStripRows, state.height), false, false);
    if (!strip) return Taken::Refused;
    while (state.next < state.height) {
        FillCanvas(*strip, GetSysColorBrush(COLOR_BTNFACE));
        bool faulted = false;
        const bool drawn =
            DrawPictureAt(image, strip->dc, state.next, state.width, state.height, faulted);
        if (faulted) return Taken::Faulted;
        GdiFlush();
        if (!drawn) {
            ConvertFace(state, *strip);
            break;
        }
        ConvertStrip(state, strip->bits, strip->height);
    }
    return Taken::Done;
}

// Takes the whole picture, strip by strip, into the state (from its top row).
Taken TakePicture(GpImage* image, Bilevel& state) {
    Taken taken = ReadStrips(image, state);
    if (taken == Taken::Refused) {
        RestartBilevel(state);
        taken = DrawStrips(image, state);
    }
    return taken;
}

// The file's bytes for a converted picture: a one-bit BMP laid out whole, or a packed
// picture encoded in the target's format.
struct Output {
    std::unique_ptr<uint8_t[]> bmp;
    size_t bmpSize = 0;
    PackedPicture packed;
    std::vector<uint8_t> encoded;
};

// Makes room for the picture's rows in the target's format; false when the memory cannot
// be had (or throws std::bad_alloc).
bool PrepareOutput(OutputFormat format, int width, int height, Output& output, BitRows& rows) {
    if (format == OutputFormat::Bmp) {
        const uint64_t fileSize = Bmp1FileSize(width, height);
        if (fileSize == 0) return false;
        output.bmp.reset(new (std::nothrow) uint8_t[fileSize]);
        if (!output.bmp) return false;
        output.bmpSize = static_cast<size_t>(fileSize);
        Bmp1Headers(width, height, output.bmp.get(), output.bmp.get() + 14);
        rows = Bmp1BitRows(output.bmp.get() + kBmpPixelOffset, width, height);
        return true;
    }
    rows.bytes = PackedRowBytes(width);
    rows.step = static_cast<ptrdiff_t>(rows.bytes);
    output.packed.width = width;
    output.packed.height = height;
    output.packed.bits.resize(rows.bytes * static_cast<size_t>(height));
    rows.first = output.packed.bits.data();
    return true;
}

// Decodes the source and converts it into the target's rows (the threshold first found when
// automatic). False when the picture could not be loaded (missing, not decoded, too large, a
// fault in the decoder); may throw std::bad_alloc.
bool ConvertPicture(const std::string& source, const ConvertChoices& choices, OutputFormat format,
                    Output& output, MonoOptions& applied) {
    ScopedImage picture;
    picture.reset(LoadPicture(source));
    int width = 0, height = 0;
    PictureSize(picture.get(), width, height);
    if (!picture || !PictureSizeAcceptable(width, height)) return false;
    BitRows rows;
    if (!PrepareOutput(format, width, height, output, rows)) return false;
    applied = choices.mono;
    Taken taken = Taken::Done;
    if (choices.automatic) {
        // A first pass counts the picture's Y; the decoded picture stays as it is for the
        // second.
        LumaHistogram histogram;
        Bilevel count = StartBilevel(width, height, applied, rows);
        count.histogram = &histogram;
        taken = TakePicture(picture.get(), count);
        applied.threshold = OtsuThreshold(histogram);
    }
    if (taken == Taken::Done) {
        Bilevel state = StartBilevel(width, height, applied, rows);
        taken = TakePicture(picture.get(), state);
    }
    // A picture whose decoder faulted is left as it is: releasing it could fault again.
    if (taken == Taken::Faulted) picture.release();
    return taken == Taken::Done;
}

} // namespace

ConvertResult ConvertFile(const std::string& source, const std::string& target,
                          const ConvertChoices& choices) {
    ConvertResult result;
    // Written only under the very name asked for: a name too long for the program's
    // buffers is a failure, not a file under a cut name.
    const std::string fileName = WritableName(target, AnsiIsUtf8());
    const OutputFormat format = FormatForTarget(fileName.empty() ? target : fileName);
    Output output;
    MonoOptions applied = choices.mono;
    // Memory that cannot be had fails the step that wanted it, as a picture too large to load
    // or a file that cannot be written.
    bool converted = false;
    try {
        converted = ConvertPicture(source, choices, format, output, applied);
    } catch (const std::bad_alloc&) {}
    if (!converted) {
        result.status = 1;
        return result;
    }
    result.threshold = applied.threshold;
    if (fileName.empty()) {
        result.status = 2;
        return result;
    }
    int saved = 0;
    if (format == OutputFormat::Bmp) {
        saved = SaveFileBytes(fileName.c_str(), output.bmp.get(), output.bmpSize);
    } else {
        try {
            HeaderNote note{source, applied, choices.automatic, choices.prepare};
            const EncodeChoices encode{choices.layout, choices.lvgl,
                                       AnsiIsUtf8() ? NameText::Utf8 : NameText::CodePage};
            output.encoded = EncodeFormat(format, output.packed, fileName, encode, note);
        } catch (const std::bad_alloc&) {
            output.encoded.clear();
        }
        saved = !output.encoded.empty() &&
                SaveFileBytes(fileName.c_str(), output.encoded.data(), output.encoded.size());
    }
    result.status = saved == 1 ? 0 : 2;
    return result;
}

ConvertResult ConvertToPicture(const std::string& source, const ConvertChoices& choices,
                               PackedPicture& picture) {
    ConvertResult result;
    Output output;
    MonoOptions applied = choices.mono;
    bool converted = false;
    try {
        converted = ConvertPicture(source, choices, OutputFormat::CHeader, output, applied);
    } catch (const std::bad_alloc&) {}
    if (!converted) return result;
    result.status = 0;
    result.threshold = applied.threshold;
    result.width = output.packed.width;
    result.height = output.packed.height;
    picture = std::move(output.packed);
    return result;
}
