#include "core/pixel_rule.h"

#include <new>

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

void ThresholdIntoScalar(const uint32_t* pixels, size_t count, int64_t cutoff, uint32_t* out) {
    for (size_t i = 0; i < count; ++i)
        out[i] = ScaledLuma(pixels[i]) >= cutoff ? kWhitePixel : kBlackPixel;
}

void ComputeLumaPlaneScalar(const uint32_t* pixels, size_t count, uint8_t* luma) {
    for (size_t i = 0; i < count; ++i) luma[i] = RoundedLuma(pixels[i]);
}

void ThresholdLumaPlaneScalar(const uint8_t* luma, size_t count, int threshold, uint32_t* out) {
    for (size_t i = 0; i < count; ++i) out[i] = luma[i] >= threshold ? kWhitePixel : kBlackPixel;
}

#if DUSKMOOR_X86_DISPATCH
// Each weight split at 2^12, w = wHigh * 2^12 + wLow, so that K = 2^12 * P + Q with
// P = R * rHigh + G * gHigh + B * bHigh < 2^25 and Q = R * rLow + G * gLow + B * bLow < 2^22:
// both exact in 32-bit lanes, and each a pair of 16-bit multiply-adds.
constexpr int kRHigh = 40131100 >> 12, kRLow = 40131100 & 4095;
constexpr int kGHigh = 78785808 >> 12, kGLow = 78785808 & 4095;
constexpr int kBHigh = 15300821 >> 12, kBLow = 15300821 & 4095;
static_assert(kRHigh < 32768 && kGHigh < 32768 && kBHigh < 32768, "16-bit multipliers");

__attribute__((target("avx2"))) inline void Luma8(__m256i v, __m256i& p, __m256i& q) {
    const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i br = _mm256_and_si256(v, lowBytes);                       // B, R << 16
    const __m256i ga = _mm256_and_si256(_mm256_srli_epi32(v, 8), lowBytes); // G, byte 3 << 16
    p = _mm256_add_epi32(_mm256_madd_epi16(br, _mm256_set1_epi32(kRHigh << 16 | kBHigh)),
                         _mm256_madd_epi16(ga, _mm256_set1_epi32(kGHigh)));
    q = _mm256_add_epi32(_mm256_madd_epi16(br, _mm256_set1_epi32(kRLow << 16 | kBLow)),
                         _mm256_madd_epi16(ga, _mm256_set1_epi32(kGLow)));
}

// Outputs this large are written past the caches (streaming stores): they are far larger
// than the caches, and whoever reads them next (the repaint, the file writer) does so only
// after the whole pass, so they would only push other data out on their way.
constexpr size_t kStreamBytes = size_t{8} << 20;

// Elements of the given size before out reaches a 32-byte boundary, when count of them are
// worth streaming; SIZE_MAX when they are to be written the ordinary way.
size_t StreamHead(const void* out, size_t count, size_t elementSize) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(out);
    if (count * elementSize < kStreamBytes || address % elementSize != 0) return SIZE_MAX;
    return ((32 - address % 32) % 32) / elementSize;
}

template <bool Stream> __attribute__((target("avx2"))) inline void Store(void* at, __m256i v) {
    if (Stream)
        _mm256_stream_si256(static_cast<__m256i*>(at), v);
    else
        _mm256_storeu_si256(static_cast<__m256i*>(at), v);
}

// Whole blocks of eight pixels; returns the number converted.
template <bool Stream>
__attribute__((target("avx2"))) size_t ThresholdIntoBlocks(const uint32_t* pixels, size_t count,
                                                           int64_t cutoff, uint32_t* out) {
    // With cutoff = 2^12 * h + r (0 <= r < 2^12): K >= cutoff exactly when
    // P + ((Q + 2^12 - r) >> 12) > h.
    const __m256i bias = _mm256_set1_epi32(4096 - static_cast<int>(cutoff & 4095));
    const __m256i high = _mm256_set1_epi32(static_cast<int>(cutoff >> 12));
    const __m256i white = _mm256_set1_epi32(static_cast<int>(kWhitePixel));
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i p, q;
        Luma8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i)), p, q);
        const __m256i m = _mm256_add_epi32(p, _mm256_srli_epi32(_mm256_add_epi32(q, bias), 12));
        Store<Stream>(out + i, _mm256_and_si256(_mm256_cmpgt_epi32(m, high), white));
    }
    return i;
}

__attribute__((target("avx2"))) void ThresholdIntoAvx2(const uint32_t* pixels, size_t count,
                                                       int64_t cutoff, uint32_t* out) {
    size_t done;
    const size_t head = StreamHead(out, count, sizeof *out);
    if (head == SIZE_MAX) {
        done = ThresholdIntoBlocks<false>(pixels, count, cutoff, out);
    } else {
        ThresholdIntoScalar(pixels, head, cutoff, out);
        done = head + ThresholdIntoBlocks<true>(pixels + head, count - head, cutoff, out + head);
        _mm_sfence();
    }
    ThresholdIntoScalar(pixels + done, count - done, cutoff, out + done);
}

// Y of eight pixels in 32-bit lanes. With M = floor(K / 2^12) and halves to even,
// Y = (K + 2^26 - 1 + ((K >> 27) & 1)) >> 27 = (M + 2^14 - d) >> 15, where d is 1 only
// when K is a multiple of 2^12 and K >> 27 = M >> 15 is even.
__attribute__((target("avx2"))) inline __m256i RoundedLuma8(__m256i v) {
    __m256i p, q;
    Luma8(v, p, q);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i m = _mm256_add_epi32(p, _mm256_srli_epi32(q, 12));
    const __m256i exact =
        _mm256_cmpeq_epi32(_mm256_and_si256(q, _mm256_set1_epi32(4095)), _mm256_setzero_si256());
    const __m256i evenMask = _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(m, 15), one), one);
    const __m256i minusD = _mm256_and_si256(exact, evenMask); // -1 or 0
    return _mm256_srli_epi32(
        _mm256_add_epi32(m, _mm256_add_epi32(_mm256_set1_epi32(1 << 14), minusD)), 15);
}

template <bool Stream>
__attribute__((target("avx2"))) size_t ComputeLumaPlaneBlocks(const uint32_t* pixels, size_t count,
                                                              uint8_t* luma) {
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i* src = reinterpret_cast<const __m256i*>(pixels + i);
        const __m256i y0 = RoundedLuma8(_mm256_loadu_si256(src));
        const __m256i y1 = RoundedLuma8(_mm256_loadu_si256(src + 1));
        const __m256i y2 = RoundedLuma8(_mm256_loadu_si256(src + 2));
        const __m256i y3 = RoundedLuma8(_mm256_loadu_si256(src + 3));
        // The packs work per 128-bit half; the permute puts the four-byte groups in order.
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packus_epi32(y0, y1), _mm256_packus_epi32(y2, y3));
        Store<Stream>(luma + i, _mm256_permutevar8x32_epi32(bytes, order));
    }
    return i;
}

__attribute__((target("avx2"))) void ComputeLumaPlaneAvx2(const uint32_t* pixels, size_t count,
                                                          uint8_t* luma) {
    size_t done;
    const size_t head = StreamHead(luma, count, 1);
    if (head == SIZE_MAX) {
        done = ComputeLumaPlaneBlocks<false>(pixels, count, luma);
    } else {
        ComputeLumaPlaneScalar(pixels, head, luma);
        done = head + ComputeLumaPlaneBlocks<true>(pixels + head, count - head, luma + head);
        _mm_sfence();
    }
    ComputeLumaPlaneScalar(pixels + done, count - done, luma + done);
}

template <bool Stream>
__attribute__((target("avx2"))) size_t ThresholdLumaPlaneBlocks(const uint8_t* luma, size_t count,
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
        Store<Stream>(out + i, _mm256_and_si256(w0, white));
        Store<Stream>(out + i + 8, _mm256_and_si256(w1, white));
    }
    return i;
}

__attribute__((target("avx2"))) void ThresholdLumaPlaneAvx2(const uint8_t* luma, size_t count,
                                                            int threshold, uint32_t* out) {
    size_t done;
    const size_t head = StreamHead(out, count, sizeof *out);
    if (head == SIZE_MAX) {
        done = ThresholdLumaPlaneBlocks<false>(luma, count, threshold, out);
    } else {
        ThresholdLumaPlaneScalar(luma, head, threshold, out);
        done =
            head + ThresholdLumaPlaneBlocks<true>(luma + head, count - head, threshold, out + head);
        _mm_sfence();
    }
    ThresholdLumaPlaneScalar(luma + done, count - done, threshold, out + done);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
bool HasAvx2() {
    return false;
}
#endif

} // namespace

bool AllocatePixelBuffer(PixelBuffer& buffer, int32_t width, int32_t height) {
    buffer = PixelBuffer();
    if (width <= 0 || height <= 0 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > SIZE_MAX / 4)
        return false;
    buffer.pixels.reset(new (std::nothrow)
                            uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]);
    if (!buffer.pixels) return false;
    buffer.width = width;
    buffer.height = height;
    return true;
}

uint8_t RoundedLuma(uint32_t pixel) {
    const int64_t k = ScaledLuma(pixel) + kHalf;
    int64_t y = k >> 27;
    if ((k & ((int64_t{1} << 27) - 1)) == 0 && (y & 1)) --y;
    return static_cast<uint8_t>(y);
}

void ThresholdInPlace(uint32_t* pixels, size_t count, int threshold) {
    ThresholdInto(pixels, count, threshold, pixels);
}

void ThresholdInto(const uint32_t* pixels, size_t count, int threshold, uint32_t* out) {
    const int64_t cutoff = CutoffFor(threshold);
#if DUSKMOOR_X86_DISPATCH
    if (HasAvx2() && threshold > 0 && threshold <= 255) {
        ThresholdIntoAvx2(pixels, count, cutoff, out);
        return;
    }
#endif
    ThresholdIntoScalar(pixels, count, cutoff, out);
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

bool PixelRuleUsesVectorPath() {
    return HasAvx2();
}
