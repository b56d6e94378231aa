// Converting one picture file into a black-and-white file with no window and no canvas of
// the picture's size: the road of console runs and batches. The picture is decoded, taken
// strip by strip, converted and packed into the file's rows, and the file written whole in
// the format its name's extension chooses (a one-bit BMP, XBM, PBM or a C header).
#pragma once
#include "core/export.h"
#include "core/mono.h"
#include "core/prepare.h"

#include <windows.h>

#include <gdiplus.h>

#include <string>

struct Canvas;

// How a picture is turned black and white and laid out.
struct ConvertChoices {
    MonoOptions mono;       // the mode, invert and the threshold (unused when automatic)
    bool automatic = false; // the threshold found by OtsuThreshold over the picture's Y
    HeaderLayout layout = HeaderLayout::Rows; // for a C header only
    LvglVersion lvgl = LvglVersion::V9;       // for an LVGL image only
    PrepareOptions prepare;                   // background, orientation, size and fit, tone
};

struct ConvertResult {
    int status = 1;      // as ConvertFile's below
    int threshold = 128; // the threshold applied (the one found when automatic)
    int width = 0;       // the size written
    int height = 0;
};

// Loads the source, converts it by the choices and writes the target (only under that very
// name). The status is 0 when this call wrote the target, 1 when the source could not be
// loaded (a fault inside the decoder included), 2 when the target could not be written or
// the size the picture's aspect derives for it is out of range. With a choice of the picture's
// preparation in use, the picture is blended, oriented, sized and toned on the way, with
// nothing of the source's size kept beside the decoded picture.
// Keeps nothing between calls: several threads may convert at once.
ConvertResult ConvertFile(const std::string& source, const std::string& target,
                          const ConvertChoices& choices);

// Loads the source and converts it by the choices into a packed picture, for a file that
// holds several pictures; writes nothing. The status is 0 when converted, 1 when the source
// could not be loaded, 2 when the size its aspect makes is out of range, as ConvertFile's.
ConvertResult ConvertToPicture(const std::string& source, const ConvertChoices& choices,
                               PackedPicture& picture);

// How a picture came into a canvas by TakePreparedPixels.
enum class PreparedTaken { Done, NoRoom, Faulted };

// The window's road with a preparation in use: the decoded W x H picture taken strip by strip
// into its preparation by the options, exactly as ConvertFile takes it, and the prepared
// picture written into the canvas, which is already its size. Nothing of the source's size
// is made beside the decoded picture. NoRoom when the memory cannot be had or the canvas is
// not the prepared size, Faulted when the decoder faulted while giving its pixels; either
// way the canvas then holds the button-face colour.
PreparedTaken TakePreparedPixels(Gdiplus::GpImage* image, const PrepareOptions& options, int width,
                                 int height, Canvas& canvas);
