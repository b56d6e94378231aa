// Where the time of many small pictures goes, in one process: each step of a picture's
// conversion alone, over the files named, on 1 thread and on several at once. A step that
// does not grow faster with threads is where the pictures run one at a time.
//
//   wine win_many.exe THREADS FILE...
// Steps: the decode alone (GDI+ loads the file, reads its size, disposes it), the safe write
// alone (a 1-bpp BMP of the picture's size, into bench_many_out\), and the whole conversion
// (ConvertFile, into bench_many_out\). Each prints milliseconds a picture, as wall time over
// all the files divided by their number.
#include "app/convert.h"
#include "app/decode.h"
#include "app/save.h"
#include "app/startup.h"
#include "core/bmp1.h"
#include "core/paths.h"
#include "win/guards.h"
#include "win/work_pool.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs step over every file on `threads` threads; milliseconds a file.
double Timed(int threads, const std::vector<std::string>& files,
             const std::function<void(size_t)>& step) {
    std::atomic<size_t> next{0};
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    {
        WorkPool pool(threads);
        for (int t = 0; t < threads; ++t)
            pool.Run([&] {
                for (size_t i; (i = next.fetch_add(1)) < files.size();) step(i);
            });
    }
    QueryPerformanceCounter(&end);
    const double ms = 1000.0 * static_cast<double>(end.QuadPart - begin.QuadPart) /
                      static_cast<double>(frequency.QuadPart);
    return ms / static_cast<double>(files.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || !StartPictureServices()) return 2;
    const int threads = std::atoi(argv[1]);
    if (std::getenv("BENCH_LFH")) {
        ULONG lfh = 2;
        HANDLE heaps[256];
        const DWORD count = GetProcessHeaps(256, heaps);
        for (DWORD h = 0; h < count && h < 256; ++h)
            HeapSetInformation(heaps[h], HeapCompatibilityInformation, &lfh, sizeof lfh);
    }
    std::vector<std::string> files(argv + 2, argv + argc);
    CreateDirectoryW(L"bench_many_out", nullptr);
    std::vector<std::string> targets;
    for (const std::string& f : files) targets.push_back("bench_many_out\\" + TargetName(f));
    // Once untimed: the files cached, GDI+'s decoders loaded.
    Timed(threads, files, [&](size_t i) { ConvertFile(files[i], targets[i], ConvertChoices{}); });
    const double decode = Timed(threads, files, [&](size_t i) {
        ScopedImage picture(LoadPicture(files[i]));
        int width = 0, height = 0;
        PictureSize(picture.get(), width, height);
    });
    // The same decode from memory: no file opened, read or mapped while timed.
    std::vector<std::vector<char>> contents;
    for (const std::string& f : files) {
        std::vector<char> data;
        if (FILE* in = std::fopen(f.c_str(), "rb")) {
            char chunk[65536];
            for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
                data.insert(data.end(), chunk, chunk + n);
            std::fclose(in);
        }
        contents.push_back(std::move(data));
    }
    const double memory = Timed(threads, files, [&](size_t i) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, contents[i].size());
        if (!block) return;
        std::memcpy(GlobalLock(block), contents[i].data(), contents[i].size());
        GlobalUnlock(block);
        IStream* stream = nullptr;
        if (CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK) return;
        Gdiplus::GpImage* image = nullptr;
        Gdiplus::DllExports::GdipLoadImageFromStream(stream, &image);
        if (image) Gdiplus::DllExports::GdipDisposeImage(image);
        stream->Release();
    });
    const uint64_t size = Bmp1FileSize(128, 64);
    std::vector<uint8_t> bytes(size);
    Bmp1Headers(128, 64, bytes.data(), bytes.data() + 14);
    const double write = Timed(threads, files, [&](size_t i) {
        SaveFileBytes(targets[i].c_str(), bytes.data(), bytes.size());
    });
    const double whole = Timed(
        threads, files, [&](size_t i) { ConvertFile(files[i], targets[i], ConvertChoices{}); });
    std::printf("%d threads, %zu files: decode %.2f ms (from memory %.2f ms), safe write %.2f "
                "ms, whole %.2f ms a picture\n",
                threads, files.size(), decode, memory, write, whole);
    return 0;
}
