// The pixel rule on one thread over a 12-megapixel buffer, next to a plain copy of the same
// buffer: the copy is the bound the rule is measured against.
#include "core/pixel_rule.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr size_t kPixels = 4000 * 3000;

// Colours spread over the whole cube, the same on every run.
const std::vector<uint32_t>& Picture() {
    static const std::vector<uint32_t> px = [] {
        std::vector<uint32_t> p(kPixels);
        uint32_t s = 12345;
        for (uint32_t& v : p) {
            s = s * 1664525u + 1013904223u;
            v = (s >> 8) | 0xFF000000u;
        }
        return p;
    }();
    return px;
}

void SetCounters(benchmark::State& state, size_t bytesPerIteration) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesPerIteration));
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(state.iterations()) *
                                                    static_cast<double>(kPixels) / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_Copy(benchmark::State& state) {
    std::vector<uint32_t> src = Picture();
    std::vector<uint32_t> dst(kPixels, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dst.data());
        std::memcpy(dst.data(), src.data(), kPixels * 4);
        benchmark::ClobberMemory();
    }
    SetCounters(state, kPixels * 4);
}

// The in-place rule. After the first pass the buffer holds black and white only; the vector
// path's cost does not depend on the colours.
void BM_ThresholdInPlace(benchmark::State& state) {
    std::vector<uint32_t> px = Picture();
    int t = 128;
    for (auto _ : state) {
        benchmark::DoNotOptimize(px.data());
        ThresholdInPlace(px.data(), kPixels, t);
        t ^= 1; // 128, 129, 128, ...
        benchmark::ClobberMemory();
    }
    SetCounters(state, kPixels * 4);
}

// The rule as a plain per-pixel loop in double precision, for scale.
void BM_NaiveDoubleLoop(benchmark::State& state) {
    const std::vector<uint32_t>& src = Picture();
    std::vector<uint32_t> px(kPixels);
    for (auto _ : state) {
        benchmark::DoNotOptimize(px.data());
        for (size_t i = 0; i < kPixels; ++i) {
            const uint32_t v = src[i];
            const double l = ((v >> 16) & 0xFF) * static_cast<double>(0.299f) +
                             ((v >> 8) & 0xFF) * static_cast<double>(0.587f) +
                             (v & 0xFF) * static_cast<double>(0.114f);
            px[i] = std::nearbyint(l) >= 128 ? kWhitePixel : kBlackPixel;
        }
        benchmark::ClobberMemory();
    }
    SetCounters(state, kPixels * 4);
}

// Once per picture: the rounded luminance of every pixel.
void BM_LumaPlane(benchmark::State& state) {
    const std::vector<uint32_t>& px = Picture();
    std::vector<uint8_t> luma(kPixels, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(luma.data());
        ComputeLumaPlane(px.data(), kPixels, luma.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, kPixels * 4);
}

// Once per slider step: the plane compared against the threshold, written as pixels.
void BM_PlaneCompare(benchmark::State& state) {
    std::vector<uint8_t> luma(kPixels);
    ComputeLumaPlane(Picture().data(), kPixels, luma.data());
    std::vector<uint32_t> out(kPixels, 0);
    int t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(out.data());
        ThresholdLumaPlane(luma.data(), kPixels, t, out.data());
        t = (t + 1) & 0xFF;
        benchmark::ClobberMemory();
    }
    SetCounters(state, kPixels * 4);
}

BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThresholdInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NaiveDoubleLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LumaPlane)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlaneCompare)->Unit(benchmark::kMillisecond)->UseRealTime();

// Console output as usual, keeping each benchmark's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto copy = reporter.times.find("BM_Copy");
    const auto rule = reporter.times.find("BM_ThresholdInPlace");
    std::printf("\nvector path: %s\n", PixelRuleUsesVectorPath() ? "AVX2" : "portable");
    if (copy != reporter.times.end() && rule != reporter.times.end() && rule->second > 0)
        std::printf("in-place rule speed / copy speed: %.0f%% (target >= 70%%)\n",
                    100.0 * copy->second / rule->second);
    benchmark::Shutdown();
    return 0;
}
