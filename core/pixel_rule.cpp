#include "core/pixel_rule.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DUSKMOOR_X86_DISPATCH 1
#include <immintrin.h>
#endif

namespace {

constexpr int64_t kHalf = int64_t{1} << 26; // 0.5 * 2^27

// Y >= t exactly when L >= t - 0.5, where an exact half rounds up to t only for even t.
int64_t CutoffFor(int threshold) {
    if (threshold <= 0) return INT64_MIN;
    if (threshold > 255) return INT64_MAX;
    const int64_t half = (2 * int64_t{threshold} - 1) * kHalf;
    return (threshold % 2 == 0) ? half : half + 1;
}

void ThresholdInPlaceScalar(uint32_t* pixels, size_t count, int64_t cutoff) {
    for (size_t i = 0; i < count; ++i)
        pixels[i] = ScaledLuma(pixels[i]) >= cutoff ? kWhitePixel : kBlackPixel;
}

void ComputeLumaPlaneScalar(const uint32_t* pixels, size_t count, uint8_t* luma) {
    for (size_t i = 0; i < count; ++i) luma[i] = RoundedLuma(pixels[i]);
}

void ThresholdLumaPlaneScalar(const uint8_t* luma, size_t count, int threshold, uint32_t* out) {
    for (size_t i = 0; i < count; ++i) out[i] = luma[i] >= threshold ? kWhitePixel : kBlackPixel;
}

#if DUSKMOOR_X86_DISPATCH
__attribute__((target("avx2"))) inline __m256d Luma4(__m128i r, __m128i g, __m128i b) {
    __m256d k = _mm256_mul_pd(_mm256_cvtepi32_pd(r), _mm256_set1_pd(40131100.0));
    k = _mm256_add_pd(k, _mm256_mul_pd(_mm256_cvtepi32_pd(g), _mm256_set1_pd(78785808.0)));
    return _mm256_add_pd(k, _mm256_mul_pd(_mm256_cvtepi32_pd(b), _mm256_set1_pd(15300821.0)));
}

// Eight pixels to eight L * 2^27 values held as two vectors of four doubles; every
// product and both sums are exact in double precision.
__attribute__((target("avx2"))) inline void Luma8(__m256i v, __m256d& lo, __m256d& hi) {
    const __m256i mask = _mm256_set1_epi32(0xFF);
    const __m256i b = _mm256_and_si256(v, mask);
    const __m256i g = _mm256_and_si256(_mm256_srli_epi32(v, 8), mask);
    const __m256i r = _mm256_and_si256(_mm256_srli_epi32(v, 16), mask);
    lo = Luma4(_mm256_castsi256_si128(r), _mm256_castsi256_si128(g), _mm256_castsi256_si128(b));
    hi = Luma4(_mm256_extracti128_si256(r, 1), _mm256_extracti128_si256(g, 1),
               _mm256_extracti128_si256(b, 1));
}

// Four 64-bit compare masks (all ones or zero) of two vectors packed to eight 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i PackMasks(__m256d lo, __m256d hi) {
    const __m256i idx = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const __m128i l = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(_mm256_castpd_si256(lo), idx));
    const __m128i h = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(_mm256_castpd_si256(hi), idx));
    return _mm256_set_m128i(h, l);
}

__attribute__((target("avx2"))) void ThresholdInPlaceAvx2(uint32_t* pixels, size_t count,
                                                           int64_t cutoff) {
    // All values are integers below 2^36, so the double compare is exact.
    const __m256d c = _mm256_set1_pd(static_cast<double>(cutoff));
    const __m256i white = _mm256_set1_epi32(static_cast<int>(kWhitePixel));
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
        __m256d lo, hi;
        Luma8(v, lo, hi);
        const __m256i m = PackMasks(_mm256_cmp_pd(lo, c, _CMP_GE_OQ),
                                    _mm256_cmp_pd(hi, c, _CMP_GE_OQ));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i), _mm256_and_si256(m, white));
    }
    ThresholdInPlaceScalar(pixels + i, count - i, cutoff);
}

__attribute__((target("avx2"))) void ComputeLumaPlaneAvx2(const uint32_t* pixels, size_t count,
                                                           uint8_t* luma) {
    // Y = floor((K + 2^26) / 2^27), minus one where K + 2^26 is an exact multiple
    // of 2^27 and the quotient is odd (a half rounds to even).
    const __m256d half = _mm256_set1_pd(static_cast<double>(kHalf));
    const __m256d inv = _mm256_set1_pd(1.0 / 134217728.0);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
        __m256d lo, hi;
        Luma8(v, lo, hi);
        alignas(32) double q[8], f[8];
        const __m256d slo = _mm256_mul_pd(_mm256_add_pd(lo, half), inv);
        const __m256d shi = _mm256_mul_pd(_mm256_add_pd(hi, half), inv);
        _mm256_store_pd(q, _mm256_floor_pd(slo));
        _mm256_store_pd(q + 4, _mm256_floor_pd(shi));
        _mm256_store_pd(f, slo);
        _mm256_store_pd(f + 4, shi);
        for (int j = 0; j < 8; ++j) {
            int y = static_cast<int>(q[j]);
            if (f[j] == q[j] && (y & 1)) --y;
            luma[i + j] = static_cast<uint8_t>(y);
        }
    }
    ComputeLumaPlaneScalar(pixels + i, count - i, luma + i);
}

__attribute__((target("avx2"))) void ThresholdLumaPlaneAvx2(const uint8_t* luma, size_t count,
                                                             int threshold, uint32_t* out) {
    // luma >= t  <=>  max(luma, t) == luma, on unsigned bytes.
    const __m128i t = _mm_set1_epi8(static_cast<char>(threshold));
    const __m256i white = _mm256_set1_epi32(static_cast<int>(kWhitePixel));
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + i));
        const __m128i ge = _mm_cmpeq_epi8(_mm_max_epu8(y, t), y);
        const __m256i w0 = _mm256_cvtepi8_epi32(ge);
        const __m256i w1 = _mm256_cvtepi8_epi32(_mm_srli_si128(ge, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_and_si256(w0, white));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), _mm256_and_si256(w1, white));
    }
    ThresholdLumaPlaneScalar(luma + i, count - i, threshold, out + i);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
bool HasAvx2() { return false; }
#endif

} // namespace

uint8_t RoundedLuma(uint32_t pixel) {
    const int64_t k = ScaledLuma(pixel) + kHalf;
    int64_t y = k >> 27;
    if ((k & ((int64_t{1} << 27) - 1)) == 0 && (y & 1)) --y;
    return static_cast<uint8_t>(y);
}

int64_t LumaCutoff(int threshold) { return CutoffFor(threshold); }

void ThresholdInPlace(uint32_t* pixels, size_t count, int threshold) {
    const int64_t cutoff = CutoffFor(threshold);
#if DUSKMOOR_X86_DISPATCH
    if (HasAvx2() && threshold > 0 && threshold <= 255) {
        ThresholdInPlaceAvx2(pixels, count, cutoff);
        return;
    }
#endif
    ThresholdInPlaceScalar(pixels, count, cutoff);
}

void ComputeLumaPlane(const uint32_t* pixels, size_t count, uint8_t* luma) {
#if DUSKMOOR_X86_DISPATCH
    if (HasAvx2()) {
        ComputeLumaPlaneAvx2(pixels, count, luma);
        return;
    }
#endif
    ComputeLumaPlaneScalar(pixels, count, luma);
}

void ThresholdLumaPlane(const uint8_t* luma, size_t count, int threshold, uint32_t* out) {
    if (threshold <= 0) threshold = 0;
    if (threshold > 255) {
        for (size_t i = 0; i < count; ++i) out[i] = kBlackPixel;
        return;
    }
#if DUSKMOOR_X86_DISPATCH
    if (HasAvx2()) {
        ThresholdLumaPlaneAvx2(luma, count, threshold, out);
        return;
    }
#endif
    ThresholdLumaPlaneScalar(luma, count, threshold, out);
}

bool PixelRuleUsesVectorPath() { return HasAvx2(); }
