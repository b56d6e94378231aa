// The black-and-white renderings and the automatic threshold on one thread over a
// 12-megapixel luminance plane, in strips of 16 rows as the conversion road hands them over.
#include "core/mono.h"

#include "core/pixel_rule.h"
#include "core/prepare.h"
#include "core/tone.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// 3000 rows make 187 full strips of 16 and a last one of 8, so the loops over strips must cap the
// final one.
constexpr int kWidth = 4000, kHeight = 3000, kStrip = 16;
constexpr size_t kPixels = size_t{kWidth} * kHeight;

// A photo-like plane (smooth shading with grain), the same on every run.
const std::vector<uint8_t>& Plane() {
    // Built by the first caller and then shared. The benchmarks fetch it before their timed loops,
    // so making the plane is not measured.
    static const std::vector<uint8_t> plane = [] {
        std::vector<uint8_t> p(kPixels);
        uint32_t s = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // A linear congruential step that relies on uint32_t wrapping modulo 2^32. The
                // fixed seed keeps the grain repeatable.
                s = s * 1664525u + 1013904223u;
                // Runs from 0 at the top left to 159 + 89 = 248 at the bottom right, the integer
                // divisions rounding down.
                const int shade = (x * 160 / kWidth + y * 90 / kHeight);
                // The top five bits give 0 to 31, so the grain is -16 to 15. The high bits are
                // used because the low bits of such a generator repeat after short periods.
                const int grain = static_cast<int>(s >> 27) - 16;
                // The sum can reach from -16 to 263, so it is clamped before the cast, which would
                // otherwise wrap dark pixels to bright ones and the reverse.
                p[static_cast<size_t>(y) * kWidth + x] =
                    static_cast<uint8_t>(std::min(255, std::max(0, shade + grain)));
            }
        return p;
    }();
    return plane;
}

void SetCounters(benchmark::State& state) {
    // kIsRate divides the total by the elapsed seconds: 10 passes of 12 megapixels in half a
    // second show as 240 MP/s.
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(state.iterations()) *
                                                    static_cast<double>(kPixels) / 1e6,
                                                benchmark::Counter::kIsRate);
}

// Luma plane to packed rows, strip by strip; with a tone, Y through its table (the cuts moved,
// or each Y looked up as it is diffused).
void Packed(benchmark::State& state, DitherMode mode, const Tone& tone = Tone()) {
    // The table, the plane and the output buffer are made once, outside the timed loop; the loop
    // times the start of the state, the tone and the strips.
    const ToneTable table = MakeToneTable(tone);
    const std::vector<uint8_t>& luma = Plane();
    const size_t stride = PackedRowBytes(kWidth);
    std::vector<uint8_t> bits(stride * kHeight, 0);
    MonoState mono;
    int t = 128;
    for (auto _ : state) {
        // mono outlives the pass, so each pass starts it again at the top row before the tone is
        // applied and the strips follow in order.
        StartMono(mono, kWidth, MonoOptions{mode, false, t});
        ApplyToneToMono(mono, table);
        // Input advances by kWidth bytes a row and output by stride. At y = 2992 the min leaves 8
        // rows, which keeps both within their buffers.
        for (int y = 0; y < kHeight; y += kStrip)
            MonoRows(mono, luma.data() + static_cast<size_t>(y) * kWidth,
                     std::min(kStrip, kHeight - y), bits.data() + y * stride,
                     static_cast<ptrdiff_t>(stride));
        // Together these two make the compiler treat the written rows as read, so it cannot drop
        // the work.
        benchmark::DoNotOptimize(bits.data());
        benchmark::ClobberMemory();
        // Flips the lowest bit: 128, 129, 128, so successive passes differ in threshold.
        t ^= 1;
    }
    SetCounters(state);
}

void BM_Plain(benchmark::State& state) {
    Packed(state, DitherMode::None);
}
void BM_Ordered(benchmark::State& state) {
    Packed(state, DitherMode::Ordered);
}
void BM_FloydSteinberg(benchmark::State& state) {
    Packed(state, DitherMode::FloydSteinberg);
}
void BM_Atkinson(benchmark::State& state) {
    Packed(state, DitherMode::Atkinson);
}
// Shared by the toned variants, so each differs from its untoned counterpart by the tone alone.
const Tone kBenchTone{20, 30, 120};
void BM_PlainToned(benchmark::State& state) {
    Packed(state, DitherMode::None, kBenchTone);
}
void BM_OrderedToned(benchmark::State& state) {
    Packed(state, DitherMode::Ordered, kBenchTone);
}
void BM_FloydSteinbergToned(benchmark::State& state) {
    Packed(state, DitherMode::FloydSteinberg, kBenchTone);
}
void BM_AtkinsonToned(benchmark::State& state) {
    Packed(state, DitherMode::Atkinson, kBenchTone);
}

// The window's form: the whole plane to black and white pixels, next to today's plane compare.
void BM_FloydSteinbergPixels(benchmark::State& state) {
    const std::vector<uint8_t>& luma = Plane();
    // Filling the buffer with zeros touches its memory before timing starts.
    std::vector<uint32_t> out(kPixels, 0);
    MonoState mono;
    for (auto _ : state) {
        // The whole plane goes in one call and the threshold stays at 128, unlike the strips of
        // Packed.
        MonoPictureToPixels(mono, luma.data(), kWidth, kHeight,
                            MonoOptions{DitherMode::FloydSteinberg, false, 128}, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state);
}

void BM_PlaneComparePixels(benchmark::State& state) {
    const std::vector<uint8_t>& luma = Plane();
    std::vector<uint32_t> out(kPixels, 0);
    for (auto _ : state) {
        ThresholdLumaPlane(luma.data(), kPixels, 128, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state);
}

// The automatic threshold: the histogram strip by strip, then the search.
void BM_Otsu(benchmark::State& state) {
    const std::vector<uint8_t>& luma = Plane();
    const size_t strip = size_t{kWidth} * kStrip;
    for (auto _ : state) {
        // A new histogram each pass, so counts do not carry over from the one before.
        LumaHistogram h;
        // Steps of 64,000 bytes; the last step has only 32,000 left, which the min allows for.
        for (size_t i = 0; i < kPixels; i += strip)
            AddToHistogram(h, luma.data() + i, std::min(strip, kPixels - i));
        // Using the result keeps the compiler from discarding the search and the counting that
        // feeds it.
        benchmark::DoNotOptimize(OtsuThreshold(h));
    }
    SetCounters(state);
}

// The same on a plane of one value, where every count lands in one bin.
void BM_OtsuFlat(benchmark::State& state) {
    const std::vector<uint8_t> luma(kPixels, 77);
    for (auto _ : state) {
        LumaHistogram h;
        AddToHistogram(h, luma.data(), kPixels);
        benchmark::DoNotOptimize(OtsuThreshold(h));
    }
    SetCounters(state);
}

// UseRealTime bases the iteration count and the rates on wall time. The millisecond unit also
// matters to the summary, which prints the recorded times as ms.
BENCHMARK(BM_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ordered)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloydSteinberg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Atkinson)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainToned)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrderedToned)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloydSteinbergToned)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AtkinsonToned)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloydSteinbergPixels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlaneComparePixels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Otsu)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OtsuFlat)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints results as the console reporter does and also keeps one time per benchmark for the
// summary in main.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions, the single runs overwrite one another and the median, reported after
        // them, is what remains. Other aggregates such as the mean are passed over. The key is the
        // bare function name, without the suffix UseRealTime adds to the printed name.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags, such as a filter, out of argv, so it must come before the
    // run.
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    const auto report = [&](const char* name, const char* target) {
        // A benchmark left out by a filter has no entry and gets no line. Testing count first
        // matters because t[name] would insert a zero.
        if (t.count(name)) std::printf("%-24s %7.2f ms  (target %s)\n", name, t[name], target);
    };
    std::printf("\n12 megapixels, one thread:\n");
    report("BM_FloydSteinberg", "<= 60 ms");
    report("BM_Atkinson", "<= 60 ms");
    report("BM_Otsu", "<= 10 ms");
    report("BM_OtsuFlat", "<= 10 ms");
    // Both times are needed, and a plain time above zero, before dividing: 3 ms against 2 ms
    // prints 1.50 x.
    if (t.count("BM_Plain") && t.count("BM_Ordered") && t["BM_Plain"] > 0)
        std::printf("ordered / plain rule: %.2f x (target <= 1.5 x)\n",
                    t["BM_Ordered"] / t["BM_Plain"]);
    benchmark::Shutdown();
    // The targets are only printed beside the times; missing one does not change the exit status.
    return 0;
}
