#include "core/mono.h"

#include "core/pixel_rule.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DUSKMOOR_X86_DISPATCH 1
#include <immintrin.h>
#endif

namespace {

// Y >= cut is never true for this cut: no pixel can be white.
constexpr int kNeverWhite = 256;

// The pattern and mask that pack decisions (0 or 0xFF) as they are.
constexpr uint8_t kDecisionCut[32] = {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,
                                      128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,
                                      128, 128, 128, 128, 128, 128, 128, 128, 128, 128};
constexpr uint8_t kAll[32] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                              255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                              255, 255, 255, 255, 255, 255, 255, 255, 255, 255};

bool HasAvx2() {
#if DUSKMOOR_X86_DISPATCH
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

// a / b rounded toward minus infinity, for b > 0.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The 8 x 8 Bayer index matrix: [[0]] grown three times by M -> [[4M, 4M+2], [4M+3, 4M+1]].
void BayerMatrix(int m[8][8]) {
    m[0][0] = 0;
    for (int n = 1; n < 8; n *= 2) {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int v = 4 * m[y][x];
                m[y][x] = v;
                m[y][x + n] = v + 2;
                m[y + n][x] = v + 3;
                m[y + n][x + n] = v + 1;
            }
    }
}

// The smallest Y that is white at a position, 0..kNeverWhite. Ordered: 128*Y + 255*(2M + 1 -
// 64) >= 128*T exactly when Y >= ceil((128*T - 255*(2M - 63)) / 128).
int CutFor(int threshold) {
    return std::clamp(threshold, 0, kNeverWhite);
}
int OrderedCut(int threshold, int m) {
    return CutFor(-FloorDiv(-(128 * threshold - 255 * (2 * m - 63)), 128));
}

#if DUSKMOOR_X86_DISPATCH
// Whole blocks of 32 pixels against a 32-byte pattern of cuts; returns the pixels done.
__attribute__((target("avx2"))) int CutRowAvx2(const uint8_t* luma, int width,
                                               const uint8_t* pattern, const uint8_t* possible,
                                               unsigned flip, uint8_t* bits) {
    const __m256i cut = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern));
    const __m256i ok = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(possible));
    // Each group of eight bytes reversed, so that the mask has its leftmost pixel on top.
    const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,
                                             7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    const uint32_t flipMask = flip ? 0xFFFFFFFFu : 0u;
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(luma + x));
        const __m256i white = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(y, cut), y), ok);
        const uint32_t mask =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_shuffle_epi8(white, reverse))) ^
            flipMask;
        std::memcpy(bits + x / 8, &mask, 4); // little-endian: the first byte is the leftmost
    }
    return x;
}

// Whole bytes of bits as eight pixels each; returns the pixels done.
__attribute__((target("avx2"))) int ExpandBitsAvx2(const uint8_t* bits, int width,
                                                   uint32_t* pixels) {
    const __m256i select = _mm256_setr_epi32(0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01);
    const __m256i white = _mm256_set1_epi32(static_cast<int>(kWhitePixel));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i b = _mm256_and_si256(_mm256_set1_epi32(bits[x / 8]), select);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + x),
                            _mm256_and_si256(_mm256_cmpeq_epi32(b, select), white));
    }
    return x;
}
#endif

// One row of pixels, each against the cut of its position (pattern[x mod 8], possible when
// possible[x mod 8] is set), packed: the most significant bit leftmost, the padding bits zero,
// every pixel inverted when flip is 1.
void CutRow(const uint8_t* luma, int width, const uint8_t* pattern, const uint8_t* possible,
            unsigned flip, uint8_t* bits) {
    int x0 = 0;
#if DUSKMOOR_X86_DISPATCH
    if (HasAvx2()) x0 = CutRowAvx2(luma, width, pattern, possible, flip, bits);
#endif
    for (; x0 < width; x0 += 8) {
        const int n = std::min(8, width - x0);
        unsigned acc = 0;
        for (int x = x0; x < x0 + n; ++x)
            acc = acc << 1 |
                  ((static_cast<unsigned>(luma[x] >= pattern[x & 7]) & (possible[x & 7] & 1u)) ^
                   flip);
        bits[x0 / 8] = static_cast<uint8_t>(acc << (8 - n));
    }
}

// The decisions of error diffusion are made a row at a time by a walker: Step(x) decides pixel
// x into decisions[x] (0 or 0xFF) and passes its error on, Finish() ends the row. Each pixel
// waits on the one before it; two rows walked together, the lower one two pixels behind
// (where all the error the upper row passes to it is in place), keep the processor busy
// with two such chains at once.

// errors[x + 1] holds the error carried to (x, y) and is left holding that carried to
// (x, y + 1); errors[0] absorbs what falls left of the picture.
// Toned: each Y passes through the tone table first (a load beside the chain of errors, which
// it does not lengthen).
template <bool Toned> struct FloydSteinbergWalker {
    int32_t* errors;
    const uint8_t* luma;
    int threshold;
    uint8_t* decisions;
    int width;
    const uint8_t* tone;
    int32_t right = 0;     // carried to the next pixel of this row
    int32_t belowLeft = 0; // carried so far to (x - 1, y + 1)
    int32_t belowHere = 0; // carried so far to (x, y + 1)

    void Step(int x) {
        const int32_t v = (Toned ? tone[luma[x]] : luma[x]) + errors[x + 1] + right;
        const int32_t white = v >= threshold;
        const int32_t e = v - (white ? 255 : 0);
        // Division by 16 toward zero: a negative e is first raised by 15, once for all three.
        const int32_t bias = (e >> 31) & 15;
        const int32_t r = (e * 7 + bias) >> 4, bl = (e * 3 + bias) >> 4, b = (e * 5 + bias) >> 4;
        right = r;
        errors[x] = belowLeft + bl;
        belowLeft = belowHere + b;
        belowHere = e - r - bl - b;
        decisions[x] = static_cast<uint8_t>(-white);
    }
    void Finish() { errors[width] = belowLeft; }
};

// current[x + 1] holds the error carried to (x, y) and is left holding that carried to
// (x, y + 2); next[x + 1] that carried to (x, y + 1).
template <bool Toned> struct AtkinsonWalker {
    int32_t* current;
    int32_t* next;
    const uint8_t* luma;
    int threshold;
    uint8_t* decisions;
    int width;
    const uint8_t* tone;
    int32_t q1 = 0, q2 = 0; // e/8 of the pixel before and of the one before it

    void Step(int x) {
        const int32_t v = (Toned ? tone[luma[x]] : luma[x]) + current[x + 1] + q1 + q2;
        const int32_t white = v >= threshold;
        const int32_t q = (v - (white ? 255 : 0)) / 8;
        current[x + 1] = q;
        next[x] += q2 + q1 + q;
        q2 = q1;
        q1 = q;
        decisions[x] = static_cast<uint8_t>(-white);
    }
    void Finish() { next[width] += q2 + q1; }
};

template <class Walker> void WalkOne(Walker& a) {
    for (int x = 0; x < a.width; ++x) a.Step(x);
    a.Finish();
}

// Rows y (a) and y + 1 (b): pixel x of b once a has passed x + 1.
template <class Walker> void WalkPair(Walker& a, Walker& b) {
    const int width = a.width;
    if (width <= 2) {
        WalkOne(a);
        WalkOne(b);
        return;
    }
    a.Step(0);
    a.Step(1);
    for (int x = 2; x < width; ++x) {
        a.Step(x);
        b.Step(x - 2);
    }
    a.Finish();
    b.Step(width - 2);
    b.Step(width - 1);
    b.Finish();
}

// Unsigned integers below 2^256, least significant 32-bit limb first.
struct Wide {
    uint32_t limb[8] = {};
};

Wide MakeWide(uint64_t v) {
    Wide w;
    w.limb[0] = static_cast<uint32_t>(v);
    w.limb[1] = static_cast<uint32_t>(v >> 32);
    return w;
}

Wide Multiply(const Wide& a, const Wide& b) { // callers keep the product below 2^256
    Wide r;
    for (int i = 0; i < 8; ++i) {
        uint64_t carry = 0;
        for (int j = 0; i + j < 8; ++j) {
            const uint64_t t = uint64_t{a.limb[i]} * b.limb[j] + r.limb[i + j] + carry;
            r.limb[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
    }
    return r;
}

bool Less(const Wide& a, const Wide& b) {
    for (int i = 7; i >= 0; --i)
        if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
    return false;
}

Wide Difference(const Wide& a, const Wide& b) { // |a - b|
    const Wide& high = Less(a, b) ? b : a;
    const Wide& low = Less(a, b) ? a : b;
    Wide r;
    int64_t borrow = 0;
    for (int i = 0; i < 8; ++i) {
        const int64_t t = int64_t{high.limb[i]} - low.limb[i] - borrow;
        borrow = t < 0;
        r.limb[i] = static_cast<uint32_t>(t + (borrow << 32));
    }
    return r;
}

// Error diffusion of the next rows, their Y through the state's tone table when Toned.
template <bool Toned>
void DiffuseRows(MonoState& state, const uint8_t* luma, int rows, uint8_t* bits,
                 ptrdiff_t bitsStride) {
    const int width = state.width;
    const unsigned flip = state.options.invert ? 1u : 0u;
    const int t = state.options.threshold;
    const DitherMode mode = state.options.mode;
    const uint8_t* tone = state.tone;
    uint8_t* upper = state.decisions.data();
    uint8_t* lower = upper + width;
    int32_t* a = state.errors.data();
    int32_t* b = state.errorsNext.data();
    for (int r = 0; r < rows;) {
        const bool pair = r + 1 < rows;
        if (mode == DitherMode::FloydSteinberg) {
            FloydSteinbergWalker<Toned> top{a, luma, t, upper, width, tone};
            FloydSteinbergWalker<Toned> bottom{a, luma + width, t, lower, width, tone};
            pair ? WalkPair(top, bottom) : WalkOne(top);
        } else {
            // The second row's errors are the first's next ones and the other way round.
            b[0] = 0;
            AtkinsonWalker<Toned> top{a, b, luma, t, upper, width, tone};
            AtkinsonWalker<Toned> bottom{b, a, luma + width, t, lower, width, tone};
            if (pair) {
                a[0] = 0;
                WalkPair(top, bottom);
            } else {
                WalkOne(top);
                state.errors.swap(state.errorsNext);
                std::swap(a, b);
            }
        }
        const int done = pair ? 2 : 1;
        for (int i = 0; i < done; ++i, ++state.row, luma += width, bits += bitsStride)
            CutRow(i == 0 ? upper : lower, width, kDecisionCut, kAll, flip, bits);
        r += done;
    }
}

} // namespace

void StartMono(MonoState& state, int width, const MonoOptions& options) {
    state.width = width;
    state.options = options;
    state.row = 0;
    state.tone = nullptr;
    int bayer[8][8];
    BayerMatrix(bayer);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) {
            const int cut = options.mode == DitherMode::Ordered
                                ? OrderedCut(options.threshold, bayer[y][x % 8])
                                : CutFor(options.threshold);
            state.pattern[y][x] = static_cast<uint8_t>(std::min(cut, 255));
            state.possible[y][x] = cut < kNeverWhite ? 0xFF : 0;
        }
    const size_t errorCount = static_cast<size_t>(std::max(width, 0)) + 1;
    const bool diffusion =
        options.mode == DitherMode::FloydSteinberg || options.mode == DitherMode::Atkinson;
    state.errors.assign(diffusion ? errorCount : 0, 0);
    state.errorsNext.assign(options.mode == DitherMode::Atkinson ? errorCount : 0, 0);
    state.decisions.resize(diffusion ? 2 * errorCount : 0);
    state.rowBits.resize(2 * PackedRowBytes(width));
}

void MonoRows(MonoState& state, const uint8_t* luma, int rows, uint8_t* bits,
              ptrdiff_t bitsStride) {
    const int width = state.width;
    const unsigned flip = state.options.invert ? 1u : 0u;
    const DitherMode mode = state.options.mode;
    if (mode == DitherMode::None || mode == DitherMode::Ordered) {
        for (int r = 0; r < rows; ++r, ++state.row, luma += width, bits += bitsStride)
            CutRow(luma, width, state.pattern[state.row % 8], state.possible[state.row % 8], flip,
                   bits);
        return;
    }
    if (state.tone)
        DiffuseRows<true>(state, luma, rows, bits, bitsStride);
    else
        DiffuseRows<false>(state, luma, rows, bits, bitsStride);
}

void MonoRowsToPixels(MonoState& state, const uint8_t* luma, int rows, uint32_t* pixels) {
    const int width = state.width;
    const size_t rowBytes = PackedRowBytes(width);
    // Two rows at a time, so that error diffusion walks them together.
    for (int r = 0; r < rows; r += 2) {
        const int n = std::min(2, rows - r);
        MonoRows(state, luma + static_cast<size_t>(r) * width, n, state.rowBits.data(),
                 static_cast<ptrdiff_t>(rowBytes));
        for (int i = 0; i < n; ++i, pixels += width) {
            const uint8_t* bits = state.rowBits.data() + i * rowBytes;
            int x = 0;
#if DUSKMOOR_X86_DISPATCH
            if (HasAvx2()) x = ExpandBitsAvx2(bits, width, pixels);
#endif
            for (; x < width; ++x)
                pixels[x] = (bits[x / 8] >> (7 - x % 8)) & 1 ? kWhitePixel : kBlackPixel;
        }
    }
}

void MonoPictureToPixels(MonoState& state, const uint8_t* luma, int width, int height,
                         const MonoOptions& options, uint32_t* pixels) {
    StartMono(state, width, options);
    MonoRowsToPixels(state, luma, height, pixels);
}

void AddToHistogram(LumaHistogram& histogram, const uint8_t* luma, size_t count) {
    // Four tables in turn, so that a run of equal values does not wait on one counter.
    uint64_t part[4][256] = {};
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        ++part[0][luma[i]];
        ++part[1][luma[i + 1]];
        ++part[2][luma[i + 2]];
        ++part[3][luma[i + 3]];
    }
    for (; i < count; ++i) ++part[0][luma[i]];
    for (int v = 0; v < 256; ++v)
        histogram.count[v] += part[0][v] + part[1][v] + part[2][v] + part[3][v];
}

int OtsuThreshold(const LumaHistogram& histogram) {
    uint64_t n = 0, sum = 0;
    for (int v = 0; v < 256; ++v) {
        n += histogram.count[v];
        sum += histogram.count[v] * static_cast<uint64_t>(v);
    }
    // n0 * n1 * (mu0 - mu1)^2 = (n * s0 - sum * n0)^2 / (n0 * n1), compared as fractions.
    int best = 128;
    bool found = false;
    Wide bestNumerator, bestDenominator;
    uint64_t n0 = 0, s0 = 0;
    for (int t = 1; t <= 255; ++t) {
        n0 += histogram.count[t - 1];
        s0 += histogram.count[t - 1] * static_cast<uint64_t>(t - 1);
        const uint64_t n1 = n - n0;
        if (n0 == 0 || n1 == 0) continue;
        const Wide d =
            Difference(Multiply(MakeWide(n), MakeWide(s0)), Multiply(MakeWide(sum), MakeWide(n0)));
        const Wide numerator = Multiply(d, d);
        const Wide denominator = Multiply(MakeWide(n0), MakeWide(n1));
        if (!found ||
            Less(Multiply(bestNumerator, denominator), Multiply(numerator, bestDenominator))) {
            best = t;
            bestNumerator = numerator;
            bestDenominator = denominator;
            found = true;
        }
    }
    return best;
}
