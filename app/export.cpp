/*
 * Turns the result view's canvas into a file in the format its name selects: a BMP is saved
 * straight from the view, while any other format is packed to bits, encoded in memory and only
 * then written.
 */
#include "app/export.h"

#include "app/save.h"
#include "app/state.h"
#include "app/render.h"
#include "win/canvas.h"
#include "win/text.h"

HeaderNote ResultNote(HWND window) {
    HeaderNote note;
    note.source = CurrentFile;
    note.options = MonoOptionsFor(CurrentChoices, ReadThreshold(window));
    // As a console run or a batch with the same choices notes them.
    note.automatic = CurrentChoices.automatic;
    note.prepare = CurrentPrepare;
    return note;
}

int SaveResultFile(const std::string& fileName, HWND resultView, const EncodeChoices& choices,
                   const HeaderNote& note) {
    const OutputFormat format = FormatForTarget(fileName);
    if (format == OutputFormat::Bmp) return SaveViewCanvas(fileName.c_str(), resultView, BI_RGB, 1);
    const Canvas* canvas = CanvasOf(resultView);
    if (!canvas || canvas->width <= 0 || canvas->height <= 0) return 0;
    // GDI may still hold drawing in its batch; flushing first makes the bits read directly below
    // current.
    GdiFlush();
    const PackedPicture picture = PackPixels(canvas->bits, canvas->width, canvas->height);
    const std::vector<uint8_t> bytes = EncodeFormat(format, picture, fileName, choices, note);
    // An empty encoding counts as a failure, and the target is then not written.
    return !bytes.empty() && SaveFileBytes(fileName.c_str(), bytes.data(), bytes.size()) == 1 ? 1
                                                                                              : 0;
}
