#include "app/convert.h"

#include "app/decode.h"
#include "app/save.h"
#include "core/layout.h"
#include "core/paths.h"
#include "core/pixel_rule.h"
#include "win/canvas.h"
#include "win/guards.h"
#include "win/text.h"

#include <memory>

int ConvertFile(const std::string& source, const std::string& target, int threshold) {
    std::unique_ptr<Canvas> canvas;
    int width = 0, height = 0;
    {
        ScopedImage picture(LoadPicture(source));
        PictureSize(picture.get(), width, height);
        // One canvas: the picture's pixels are taken into it as a view takes them, then
        // converted where they lie.
        if (picture && PictureSizeAcceptable(width, height))
            canvas = CreateCanvas(width, height, false, false);
        if (canvas && !TakePicturePixels(picture.get(), *canvas, width, height)) canvas.reset();
    }
    if (!canvas) return 1;
    GdiFlush();
    ThresholdInPlace(canvas->bits, static_cast<size_t>(width) * height, threshold);
    // Written only under the very name asked for: a name too long for the program's
    // buffers is a failure, not a file under a cut name.
    const std::string fileName = WritableName(target, AnsiIsUtf8());
    return !fileName.empty() && SaveCanvasBitmap(fileName.c_str(), canvas.get()) == 1 ? 0 : 2;
}
