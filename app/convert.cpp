#include "app/convert.h"

#include "app/decode.h"
#include "app/save.h"
#include "core/bilevel.h"
#include "core/bmp1.h"
#include "core/export.h"
#include "core/paths.h"
#include "core/picture_size.h"
#include "core/prepare.h"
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

// Where the rows taken from the picture go: converted straight into the file's rows, or
// into the picture's preparation for the display.
struct Strips {
    int32_t width = 0;
    int32_t height = 0;
    Bilevel* bilevel = nullptr;
    Preparation* prep = nullptr;
    // A background other than window: a raster picture is read with its alpha, which the
    // preparation blends; anything else is drawn over this colour (0x00RRGGBB).
    bool ownBackground = false;
    uint32_t background = 0;
};

int32_t NextRow(const Strips& strips) {
    return strips.prep ? strips.prep->next : strips.bilevel->next;
}

int32_t TakeRows(Strips& strips, uint32_t* pixels, int32_t count) {
    return strips.prep ? PrepareRows(*strips.prep, pixels, count)
                       : ConvertStrip(*strips.bilevel, pixels, count);
}

void RestartStrips(Strips& strips) {
    if (strips.prep)
        RestartPreparation(*strips.prep);
    else
        RestartBilevel(*strips.bilevel);
}

bool IsRasterBitmap(GpImage* image) {
    ImageType type = ImageTypeUnknown;
    return DllExports::GdipGetImageType(image, &type) == Ok && type == ImageTypeBitmap;
}

// An opaque raster bitmap: its decoded pixels, which are what drawing it 1:1 gives, are read
// strip by strip into a buffer of the road's own and converted there. With a background of
// the program's own, a raster bitmap with transparency is read with its alpha, to be blended
// exactly. Refused when the decoder does not hand them out (the picture is then drawn
// instead).
Taken ReadStrips(GpImage* image, Strips& strips) {
    const bool opaque = PictureIsOpaque(image);
    const bool withAlpha = !opaque && strips.ownBackground && IsRasterBitmap(image);
    if (!opaque && !withAlpha) return Taken::Refused;
    // An opaque picture's blend over any background is the picture itself.
    if (strips.prep) strips.prep->blend = withAlpha;
    const int width = strips.width, rows = std::min(kStripRows, strips.height);
    std::unique_ptr<uint32_t[]> strip(new (std::nothrow)
                                          uint32_t[static_cast<size_t>(width) * rows]);
    if (!strip) return Taken::Refused;
    for (int top = 0; top < strips.height; top += rows) {
        const int count = std::min(rows, strips.height - top);
        bool faulted = false;
        const GpStatus status =
            ReadPictureRows(image, top, width, count, strip.get(), faulted,
                            withAlpha ? PixelFormat32bppARGB : PixelFormat32bppRGB);
        if (faulted) return Taken::Faulted;
        if (status != Ok) return Taken::Refused;
        TakeRows(strips, strip.get(), count);
    }
    return Taken::Done;
}

// A picture that cannot be drawn converts as the colour it is drawn over alone.
void ConvertFace(Strips& strips, Canvas& strip, HBRUSH under) {
    RestartStrips(strips);
    do FillCanvas(strip, under);
    while (TakeRows(strips, strip.bits, strip.height) > 0);
}

// Any other picture is drawn 1:1 over the button-face colour (or the background chosen),
// strip by strip into a strip-high canvas, with the picture placed so that the strip's rows
// fall on it.
Taken DrawStrips(GpImage* image, Strips& strips) {
    std::unique_ptr<Canvas> strip =
        CreateCanvas(strips.width, std::min(kStripRows, strips.height), false, false);
    if (!strip) return Taken::Refused;
    ScopedGdiObject own;
    HBRUSH under = GetSysColorBrush(COLOR_BTNFACE);
    if (strips.ownBackground) {
        const uint32_t c = strips.background;
        own.reset(CreateSolidBrush(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF)));
        if (!own) return Taken::Refused;
        under = static_cast<HBRUSH>(own.get());
    }
    // Drawn pixels are already over their background.
    if (strips.prep) strips.prep->blend = false;
    while (NextRow(strips) < strips.height) {
        FillCanvas(*strip, under);
        bool faulted = false;
        const bool drawn =
            DrawPictureAt(image, strip->dc, NextRow(strips), strips.width, strips.height, faulted);
        if (faulted) return Taken::Faulted;
        GdiFlush();
        if (!drawn) {
            ConvertFace(strips, *strip, under);
            break;
        }
        TakeRows(strips, strip->bits, strip->height);
    }
    return Taken::Done;
}

// Takes the whole picture, strip by strip, into the strips' state (from its top row).
Taken TakePicture(GpImage* image, Strips& strips) {
    Taken taken = ReadStrips(image, strips);
    if (taken == Taken::Refused) {
        RestartStrips(strips);
        taken = DrawStrips(image, strips);
    }
    return taken;
}

Taken TakePicture(GpImage* image, Bilevel& state) {
    Strips strips;
    strips.width = state.width;
    strips.height = state.height;
    strips.bilevel = &state;
    return TakePicture(image, strips);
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

// How a picture came out of ConvertPicture.
enum class Converted { Done, NotLoaded, NoSize };

// The button-face colour, over which the window's road draws, as 0x00RRGGBB.
uint32_t WindowColour() {
    const COLORREF c = GetSysColor(COLOR_BTNFACE);
    return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

// The preparation of a picture taken whole, strip by strip, as both roads take it: the
// background blended by the program (a raster picture read with its alpha) or drawn over.
Taken TakePrepared(GpImage* image, int width, int height, Preparation& prep,
                   const PrepareOptions& options) {
    Strips strips;
    strips.width = width;
    strips.height = height;
    strips.prep = &prep;
    strips.ownBackground = !EffectiveBackground(options).window;
    strips.background = prep.background;
    return TakePicture(image, strips);
}

// The prepared road: the picture taken strip by strip into its preparation (blend,
// orientation, size and fit), whose result is turned black and white strip by strip from
// its toned Y. The automatic threshold is found on the prepared picture itself, so the
// decoded picture is taken only once.
Converted ConvertPrepared(GpImage* image, int width, int height, const ConvertChoices& choices,
                          OutputFormat format, Output& output, MonoOptions& applied,
                          ConvertResult& result, bool& faulted) {
    Preparation prep;
    if (!StartPreparation(prep, choices.prepare, width, height, WindowColour()))
        return Converted::NoSize;
    const Taken taken = TakePrepared(image, width, height, prep, choices.prepare);
    faulted = taken == Taken::Faulted;
    if (taken != Taken::Done) return Converted::NotLoaded;
    const int32_t outW = prep.plan.width, outH = prep.plan.height;
    BitRows rows;
    if (!PrepareOutput(format, outW, outH, output, rows)) return Converted::NotLoaded;
    if (choices.automatic) {
        LumaHistogram histogram;
        PreparedHistogram(prep, histogram);
        applied.threshold = OtsuThreshold(histogram);
    }
    Bilevel state = StartBilevel(outW, outH, applied, rows);
    const int32_t stripRows = std::min(kStripRows, outH);
    std::vector<uint8_t> luma(static_cast<size_t>(outW) * static_cast<size_t>(stripRows));
    for (int32_t top = 0; top < outH; top += stripRows) {
        const int32_t count = std::min(stripRows, outH - top);
        PreparedLuma(prep, top, count, luma.data());
        ConvertLumaStrip(state, luma.data(), count);
    }
    result.width = outW;
    result.height = outH;
    return Converted::Done;
}

// Decodes the source and converts it into the target's rows (the threshold first found when
// automatic). NotLoaded when the picture could not be loaded (missing, not decoded, too
// large, a fault in the decoder), NoSize when the size derived from its aspect is out of
// range; may throw std::bad_alloc.
Converted ConvertPicture(const std::string& source, const ConvertChoices& choices,
                         OutputFormat format, Output& output, MonoOptions& applied,
                         ConvertResult& result) {
    ScopedImage picture;
    picture.reset(LoadPicture(source));
    int width = 0, height = 0;
    PictureSize(picture.get(), width, height);
    if (!picture || !PictureSizeAcceptable(width, height)) return Converted::NotLoaded;
    applied = choices.mono;
    if (PreparationInUse(choices.prepare)) {
        bool faulted = false;
        const Converted converted = ConvertPrepared(picture.get(), width, height, choices, format,
                                                    output, applied, result, faulted);
        if (faulted) AbandonPicture(picture.release());
        return converted;
    }
    BitRows rows;
    if (!PrepareOutput(format, width, height, output, rows)) return Converted::NotLoaded;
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
    if (taken == Taken::Faulted) AbandonPicture(picture.release());
    result.width = width;
    result.height = height;
    return taken == Taken::Done ? Converted::Done : Converted::NotLoaded;
}

// ConvertPicture with its outcome in the result: false, with the status set, when the picture
// did not come through; else the threshold applied is set. Memory that cannot be had fails
// the step that wanted it, as a picture too large to load; a size the picture's aspect makes
// out of range cannot be written, a conversion error.
bool Convert(const std::string& source, const ConvertChoices& choices, OutputFormat format,
             Output& output, MonoOptions& applied, ConvertResult& result) {
    Converted converted = Converted::NotLoaded;
    try {
        converted = ConvertPicture(source, choices, format, output, applied, result);
    } catch (const std::bad_alloc&) {
        converted = Converted::NotLoaded;
    }
    if (converted != Converted::Done) {
        result.status = converted == Converted::NoSize ? 2 : 1;
        result.width = result.height = 0;
        return false;
    }
    result.threshold = applied.threshold;
    return true;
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
    if (!Convert(source, choices, format, output, applied, result)) return result;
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
    if (!Convert(source, choices, OutputFormat::CHeader, output, applied, result)) return result;
    result.status = 0;
    result.width = output.packed.width;
    result.height = output.packed.height;
    picture = std::move(output.packed);
    return result;
}

PreparedTaken TakePreparedPixels(GpImage* image, const PrepareOptions& options, int width,
                                 int height, Canvas& canvas) {
    PreparedTaken outcome = PreparedTaken::NoRoom;
    try {
        Preparation prep;
        if (StartPreparation(prep, options, width, height, WindowColour())) {
            const Taken taken = TakePrepared(image, width, height, prep, options);
            if (taken == Taken::Faulted) {
                outcome = PreparedTaken::Faulted;
            } else if (taken == Taken::Done && prep.plan.width == canvas.width &&
                       prep.plan.height == canvas.height) {
                GdiFlush();
                PreparedPixels(prep, 0, prep.plan.height, canvas.bits);
                outcome = PreparedTaken::Done;
            }
        }
    } catch (const std::bad_alloc&) {
        outcome = PreparedTaken::NoRoom;
    }
    if (outcome != PreparedTaken::Done) FillCanvas(canvas, GetSysColorBrush(COLOR_BTNFACE));
    ++canvas.generation;
    return outcome;
}
