// Runs stopped at a chosen instant, for the end-to-end test that interrupts and kills them
// there. Console interrupts are handled as in a console run.
//   interrupt_helper step STEP TARGET
//     STEP one of created, written, flushed, moved, closed: writes an all-white 33 x 5
//     result to TARGET, prints STEP and a line end once the step is reached, and waits to be
//     ended. A step never reached lets the save finish ("saved 1" or "saved 0").
//   interrupt_helper outcome SOURCE -THRESHOLD TARGET
//     A console run that, once its outcome line is out, waits two seconds before it ends
//     with the run's status: the time in which an interrupt must change nothing.
#include "app/console.h"
#include "app/save.h"
#include "app/startup.h"
#include "core/file_list.h"
#include "win/canvas.h"

#include <cstring>
#include <string>

namespace {

const char* const kStepNames[] = {"created", "written", "flushed", "moved", "closed"};
int StopAt = -1;

void Say(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

void OnStep(SaveStep step) {
    if (static_cast<int>(step) != StopAt) return;
    Say(std::string(kStepNames[StopAt]) + "\n");
    Sleep(INFINITE);
}

int StopAtStep(const char* step, const char* target) {
    for (int i = 0; i < 5; ++i)
        if (strcmp(step, kStepNames[i]) == 0) StopAt = i;
    if (StopAt < 0) return 3;
    std::unique_ptr<Canvas> canvas = CreateCanvas(33, 5, false, false);
    if (!canvas) return 4;
    for (int i = 0; i < 33 * 5; ++i) canvas->bits[i] = 0x00FFFFFF;
    SetSaveStepHook(OnStep);
    const int saved = SaveCanvasBitmap(target, canvas.get());
    Say("saved " + std::to_string(saved) + "\n");
    return saved == 1 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    EndOnConsoleInterrupt();
    if (argc == 4 && strcmp(argv[1], "step") == 0) return StopAtStep(argv[2], argv[3]);
    if (argc == 5 && strcmp(argv[1], "outcome") == 0 && StartPictureServices()) {
        const int status = RunConsole(BuildFileList({argv[2], argv[3], argv[4]}));
        Sleep(2000);
        return status;
    }
    return 3;
}
