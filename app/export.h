// Saving the result view in the format its file name asks for: the 1-bpp BMP, XBM, PBM, a
// C header or an LVGL image.
#pragma once
#include <windows.h>

#include "core/export.h"

#include <string>

// What a C header's comment tells of the result shown: the source's name and the window's
// choices at the slider's threshold.
HeaderNote ResultNote(HWND window);

// Writes the result view's canvas as the file name's format asks (FormatForTarget): a BMP as
// SaveViewCanvas writes it, any other format encoded whole by the choices and written the
// same safe way. Returns 1 when the whole file was written, 0 otherwise.
int SaveResultFile(const std::string& fileName, HWND resultView, const EncodeChoices& choices,
                   const HeaderNote& note);
