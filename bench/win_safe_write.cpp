// The safe write alone, as the window's batch makes it, for 100 small files on one thread and
// on one thread a processor: SaveFileBytes of a 128 x 64 BMP's 1,086 bytes, beside a plain
// write of the same bytes (create, write, close) and a plain write with the flush the safe
// write makes. A write whose time does not fall with the threads runs one at a time below
// the program (Wine's server, the file system): the floor of a batch of small pictures.
//
//   wine win_safe_write.exe FOLDER     (a Windows path: where the files are written)
#include "app/save.h"
#include "app/startup.h"
#include "core/bmp1.h"
#include "core/file_list.h"
#include "win/dialog.h"
#include "win/guards.h"
#include "win/text.h"
#include "win/work_pool.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

double Now() {
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds for work(0..count-1) on that many threads. The calling thread serves its
// messages meanwhile, as the batch's does (GDI+ under Wine waits for them).
double Timed(int threads, int count, const std::function<void(int)>& work) {
    const double start = Now();
    std::atomic<int> done{0};
    {
        WorkPool pool(threads);
        for (int i = 0; i < count; ++i)
            pool.Run([&work, &done, i] {
                work(i);
                ++done;
            });
        while (done.load() < count) {
            pool.Wait(true, 100);
            PumpWaitingMessages();
        }
    }
    return Now() - start;
}

bool PlainWrite(const std::string& name, const std::vector<uint8_t>& bytes, bool flush) {
    ScopedFile file(CreateFileW(AnsiToWide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file &&
           WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
           written == bytes.size() && (!flush || FlushFileBuffers(file.get()));
}

} // namespace

int main() {
    StartComAndControls();
    const std::string args = FileListFromCommandLine(GetCommandLineW());
    const int names = CountNames(args);
    if (names < 1) {
        std::fprintf(stderr, "usage: win_safe_write FOLDER\n");
        return 2;
    }
    std::string folder = NameAt(args, 1);
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';

    const int count = 100, many = ProcessorCount();
    std::vector<uint8_t> bmp(Bmp1FileSize(128, 64), 0x5A);
    Bmp1Headers(128, 64, bmp.data(), bmp.data() + 14);
    const auto file = [&](const char* kind, int i) {
        return folder + kind + std::to_string(i) + ".bmp";
    };
    struct Step {
        const char* name;
        std::function<void(int)> work;
    };
    std::vector<Step> steps = {
        {"safe write (SaveFileBytes)",
         [&](int i) { SaveFileBytes(file("safe", i).c_str(), bmp.data(), bmp.size()); }},
        {"plain write", [&](int i) { PlainWrite(file("plain", i), bmp, false); }},
        {"plain write and flush", [&](int i) { PlainWrite(file("flush", i), bmp, true); }},
    };
    Timed(many, count, steps[0].work); // warm: the folder, the pool, the decoder
    for (const Step& step : steps) {
        // Three rounds of each, alternating; the fastest of each is shown.
        double one = 1e30, all = 1e30;
        for (int round = 0; round < 3; ++round) {
            one = std::min(one, Timed(1, count, step.work));
            all = std::min(all, Timed(many, count, step.work));
        }
        std::printf("%-32s 100 files: 1 thread %7.1f ms (%.2f ms each), %d threads %7.1f ms\n",
                    step.name, one, one / count, many, all);
        std::fflush(stdout);
    }
    return 0;
}
