#include "app/console.h"

#include "app/picture.h"
#include "app/save.h"
#include "core/file_list.h"
#include "core/layout.h"
#include "core/paths.h"
#include "core/pixel_rule.h"
#include "win/canvas.h"
#include "win/guards.h"
#include "win/text.h"

#include <memory>

namespace {
HANDLE ConsoleOutput = nullptr; // cached standard output, none at start
bool ConsoleCreated = false;

// Writes text to a console handle (UTF-16 on a real console) or to a file or pipe (bytes).
void WriteText(HANDLE output, const std::string& text) {
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(output, &mode)) {
        // A real console reads UTF-16 whatever its own code page.
        const std::wstring wide = AnsiToWide(text);
        WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        // Redirected to a file or a pipe: the text's own bytes.
        WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}
} // namespace

bool ConsoleWrite(const std::string& text) {
    if (!ConsoleOutput) ConsoleOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    if (ConsoleOutput == INVALID_HANDLE_VALUE) {
        ConsoleCreated = true;
        FreeConsole();
        if (AllocConsole()) ConsoleOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    }
    if (ConsoleOutput == INVALID_HANDLE_VALUE || ConsoleOutput == nullptr) return ConsoleCreated;
    WriteText(ConsoleOutput, text);
    return ConsoleCreated;
}

namespace {

// Loads, converts and saves; the exit status of the run.
int Convert(const std::string& source, const std::string& target, int threshold) {
    std::unique_ptr<Canvas> canvas;
    int width = 0, height = 0;
    {
        ScopedImage picture(LoadPicture(source));
        PictureSize(picture.get(), width, height);
        // One canvas: the picture's pixels are taken into it as a view takes them, then
        // converted where they lie.
        if (picture && PictureSizeAcceptable(width, height))
            canvas = CreateCanvas(width, height, false, false);
        if (canvas) TakePicturePixels(picture.get(), *canvas, width, height);
    }
    if (!canvas) return 1;
    GdiFlush();
    ThresholdInPlace(canvas->bits, static_cast<size_t>(width) * height, threshold);
    // Written only under the very name asked for: a name too long for the program's
    // buffers is a failure, not a file under a cut name.
    const std::string fileName = WritableName(target, AnsiIsUtf8());
    return !fileName.empty() && SaveCanvasBitmap(fileName.c_str(), canvas.get()) == 1 ? 0 : 2;
}

} // namespace

void ErrorLine(const std::string& text) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE) WriteText(error, text + "\r\n");
}

int RunConsole(const std::string& fileList) {
    const int applied = ClampThreshold(ReadConsoleThreshold(NameAt(fileList, 2)));
    const std::string source = NameAt(fileList, 1);
    std::string target = NameAt(fileList, 3);
    if (target.empty()) target = TargetName(source);
    const int status = Convert(source, target, applied);
    switch (status) {
    case 0:
        ConsoleWrite("Successfully created " + target + " with threshold " +
                     std::to_string(applied));
        break;
    case 1: ConsoleWrite("Error loading " + source); break;
    default: ConsoleWrite("Error converting " + source); break;
    }
    return status;
}
