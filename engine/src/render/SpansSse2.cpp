// The SSE2 loops (every x86-64 processor has SSE2). Same arithmetic as the portable loops: the
// exact 7-bit bilinear sums truncated, then pixman's rounded multiplies by 255ths.
#include "Spans.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <algorithm>

namespace engine::spans::detail {

namespace {

inline __m128i loadTwo(const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline __m128i loadFour(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void storeFour(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i loadOne(const uint32_t* p) { return _mm_cvtsi32_si128(static_cast<int>(*p)); }
inline void storeOne(uint32_t* p, __m128i v) { *p = static_cast<uint32_t>(_mm_cvtsi128_si32(v)); }

/// a * b / 255 rounded to nearest, in 16-bit lanes holding 8-bit values.
inline __m128i mul255(__m128i a, __m128i b) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(0x80));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(0x0101));
}

/// Each pixel's alpha in all four of its lanes (two pixels of 16-bit lanes a register).
inline __m128i alphas(__m128i p) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

/// Brings samples onto the target: tint, opacity, then the operator.
class Blender {
public:
    Blender(const Style& style, bool opaqueSamples)
        : tint_(_mm_setr_epi16(short(style.tint & 0xff), short((style.tint >> 8) & 0xff), short((style.tint >> 16) & 0xff),
                               255, short(style.tint & 0xff), short((style.tint >> 8) & 0xff),
                               short((style.tint >> 16) & 0xff), 255)),
          opacity_(_mm_set1_epi16(style.opacity)), tinted_(style.tint != 0xffffffu), faded_(style.opacity != 255),
          op_(style.op) {
        // Opaque samples at full opacity hide the target: source-over is a copy then.
        if (op_ == Op::Over && opaqueSamples && !faded_) op_ = Op::Src;
    }

    /// Four samples, pixels 0 and 1 in `lo`, 2 and 3 in `hi` (16-bit lanes), onto dst[0..3].
    inline void four(uint32_t* dst, __m128i lo, __m128i hi) const {
        shade(lo);
        shade(hi);
        switch (op_) {
        case Op::Over: storeFour(dst, over(lo, hi, loadFour(dst))); break;
        case Op::Add: storeFour(dst, _mm_adds_epu8(_mm_packus_epi16(lo, hi), loadFour(dst))); break;
        case Op::Src: storeFour(dst, _mm_packus_epi16(lo, hi)); break;
        }
    }
    /// One sample in the low four lanes of `lo`.
    inline void one(uint32_t* dst, __m128i lo) const {
        shade(lo);
        const __m128i zero = _mm_setzero_si128();
        switch (op_) {
        case Op::Over: storeOne(dst, over(lo, zero, loadOne(dst))); break;
        case Op::Add: storeOne(dst, _mm_adds_epu8(_mm_packus_epi16(lo, zero), loadOne(dst))); break;
        case Op::Src: storeOne(dst, _mm_packus_epi16(lo, zero)); break;
        }
    }
    /// Four samples already packed as bytes.
    inline void fourPacked(uint32_t* dst, __m128i p) const {
        if (op_ == Op::Src && !tinted_ && !faded_) {
            storeFour(dst, p);
            return;
        }
        const __m128i zero = _mm_setzero_si128();
        four(dst, _mm_unpacklo_epi8(p, zero), _mm_unpackhi_epi8(p, zero));
    }
    bool copies() const { return op_ == Op::Src && !tinted_ && !faded_; }

private:
    inline void shade(__m128i& p) const {
        if (tinted_) p = mul255(p, tint_);
        if (faded_) p = mul255(p, opacity_);
    }
    static inline __m128i over(__m128i lo, __m128i hi, __m128i d) {
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
        __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
        // 255 - a is a ^ 255 for a byte; the sum saturates in the final pack.
        dlo = _mm_add_epi16(lo, mul255(dlo, _mm_xor_si128(alphas(lo), full)));
        dhi = _mm_add_epi16(hi, mul255(dhi, _mm_xor_si128(alphas(hi), full)));
        return _mm_packus_epi16(dlo, dhi);
    }

    __m128i tint_;
    __m128i opacity_;
    bool tinted_;
    bool faded_;
    Op op_;
};

/// The weight pair of 16.16 positions as madd reads it: (128 - w) in the low half, w in the high
/// half of each 32-bit lane, w the 7-bit fraction of (position - half a pixel).
inline __m128i weightPairs(__m128i positions) {
    const __m128i w = _mm_and_si128(_mm_srli_epi32(_mm_sub_epi32(positions, _mm_set1_epi32(0x8000)), 9),
                                    _mm_set1_epi32(127));
    return _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(128), w), _mm_slli_epi32(w, 16));
}

template <int Lane>
inline __m128i broadcast(__m128i v) {
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
}

/// One bilinear sample from the 2 x 2 block whose top-left pixel is `top`: four 32-bit channels.
inline __m128i blendBlock(const uint32_t* top, ptrdiff_t stride, __m128i alpha, __m128i down, __m128i across) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_or_si128(loadTwo(top), alpha);
    const __m128i b = _mm_or_si128(loadTwo(top + stride), alpha);
    const __m128i columns = _mm_unpacklo_epi8(t, b); // tl bl interleaved by channel, then tr br
    const __m128i left = _mm_madd_epi16(_mm_unpacklo_epi8(columns, zero), down);
    const __m128i right = _mm_madd_epi16(_mm_unpackhi_epi8(columns, zero), down);
    const __m128i both = _mm_packs_epi32(left, right); // fits: at most 128 * 255
    const __m128i pairs = _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8));
    return _mm_srli_epi32(_mm_madd_epi16(pairs, across), 14);
}

/// One bilinear sample from columns c and c + 1 of a row already blended down (four 16-bit
/// channels a column).
inline __m128i blendColumns(const uint16_t* column, __m128i across) {
    const __m128i both = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column));
    const __m128i pairs = _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8));
    return _mm_srli_epi32(_mm_madd_epi16(pairs, across), 14);
}

inline int32_t toInt(uint32_t v) { return static_cast<int32_t>(v); }

/// Any affine map: each pixel reads its own 2 x 2 block.
void bilinearAffine(uint32_t* dst, int n, const Source& s, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                    const Blender& blend) {
    const __m128i alpha = _mm_set1_epi32(s.opaque ? int(0xff000000u) : 0);
    const ptrdiff_t stride = s.strideWords;
    const uint32_t half = 0x8000u;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i us = _mm_setr_epi32(toInt(u), toInt(u + du), toInt(u + 2 * du), toInt(u + 3 * du));
        const __m128i vs = _mm_setr_epi32(toInt(v), toInt(v + dv), toInt(v + 2 * dv), toInt(v + 3 * dv));
        const __m128i across = weightPairs(us), down = weightPairs(vs);
        const uint32_t* p[4];
        for (int k = 0; k < 4; ++k) {
            const int32_t x = toInt(u - half) >> 16, y = toInt(v - half) >> 16;
            p[k] = s.pixels + ptrdiff_t(y) * stride + x;
            u += du;
            v += dv;
        }
        const __m128i s0 = blendBlock(p[0], stride, alpha, broadcast<0>(down), broadcast<0>(across));
        const __m128i s1 = blendBlock(p[1], stride, alpha, broadcast<1>(down), broadcast<1>(across));
        const __m128i s2 = blendBlock(p[2], stride, alpha, broadcast<2>(down), broadcast<2>(across));
        const __m128i s3 = blendBlock(p[3], stride, alpha, broadcast<3>(down), broadcast<3>(across));
        blend.four(dst + i, _mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3));
    }
    for (; i < n; ++i, u += du, v += dv) {
        const __m128i across = weightPairs(_mm_set1_epi32(toInt(u))), down = weightPairs(_mm_set1_epi32(toInt(v)));
        const uint32_t* p = s.pixels + ptrdiff_t(toInt(v - half) >> 16) * stride + (toInt(u - half) >> 16);
        blend.one(dst + i, _mm_packs_epi32(blendBlock(p, stride, alpha, down, across), _mm_setzero_si128()));
    }
}

// Columns a scaled row blends down at once; past that (a strongly shrunk picture) each pixel reads
// its own block.
constexpr int kColumns = 1024;
constexpr int kChunk = 256;

/// Scaled, not turned: every pixel of the row reads the same two source rows, blended down once
/// per column, then across per pixel.
void bilinearScaled(uint32_t* dst, int n, const Source& s, uint32_t u, uint32_t v, uint32_t du, const Blender& blend) {
    const int32_t y = toInt(v - 0x8000u);
    const int16_t wy = static_cast<int16_t>((y >> 9) & 127);
    const uint32_t* top = s.pixels + ptrdiff_t(y >> 16) * s.strideWords;
    const uint32_t* bottom = top + s.strideWords;
    const __m128i alpha = _mm_set1_epi32(s.opaque ? int(0xff000000u) : 0);
    const __m128i wTop = _mm_set1_epi16(static_cast<int16_t>(128 - wy)), wBottom = _mm_set1_epi16(wy);
    const __m128i zero = _mm_setzero_si128();
    alignas(16) uint16_t columns[(kColumns + 2) * 4];
    const uint32_t half = 0x8000u;

    for (int start = 0; start < n; start += kChunk) {
        const int count = std::min(kChunk, n - start);
        const int32_t xFirst = toInt(u - half) >> 16, xLast = toInt(u + uint32_t(count - 1) * du - half) >> 16;
        const int c0 = std::min(xFirst, xLast), c1 = std::max(xFirst, xLast) + 1; // columns read: [c0, c1]
        if (c1 - c0 + 1 > kColumns) {
            bilinearAffine(dst + start, count, s, u, v, du, 0, blend);
            u += uint32_t(count) * du;
            continue;
        }
        // Down: two columns a step, the last odd one alone (a pair would read past the row).
        int c = c0;
        for (; c + 1 <= c1; c += 2) {
            const __m128i t = _mm_unpacklo_epi8(_mm_or_si128(loadTwo(top + c), alpha), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_or_si128(loadTwo(bottom + c), alpha), zero);
            _mm_store_si128(reinterpret_cast<__m128i*>(columns + (c - c0) * 4),
                            _mm_add_epi16(_mm_mullo_epi16(t, wTop), _mm_mullo_epi16(b, wBottom)));
        }
        if (c == c1) {
            const __m128i t = _mm_unpacklo_epi8(_mm_or_si128(loadOne(top + c), alpha), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_or_si128(loadOne(bottom + c), alpha), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(columns + (c - c0) * 4),
                             _mm_add_epi16(_mm_mullo_epi16(t, wTop), _mm_mullo_epi16(b, wBottom)));
        }
        // Across.
        uint32_t* out = dst + start;
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            const __m128i across =
                weightPairs(_mm_setr_epi32(toInt(u), toInt(u + du), toInt(u + 2 * du), toInt(u + 3 * du)));
            const uint16_t* k0 = columns + ((toInt(u - half) >> 16) - c0) * 4;
            const uint16_t* k1 = columns + ((toInt(u + du - half) >> 16) - c0) * 4;
            const uint16_t* k2 = columns + ((toInt(u + 2 * du - half) >> 16) - c0) * 4;
            const uint16_t* k3 = columns + ((toInt(u + 3 * du - half) >> 16) - c0) * 4;
            u += 4 * du;
            const __m128i s0 = blendColumns(k0, broadcast<0>(across)), s1 = blendColumns(k1, broadcast<1>(across));
            const __m128i s2 = blendColumns(k2, broadcast<2>(across)), s3 = blendColumns(k3, broadcast<3>(across));
            blend.four(out + i, _mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3));
        }
        for (; i < count; ++i, u += du) {
            const __m128i across = weightPairs(_mm_set1_epi32(toInt(u)));
            const uint16_t* k = columns + ((toInt(u - half) >> 16) - c0) * 4;
            blend.one(out + i, _mm_packs_epi32(blendColumns(k, across), zero));
        }
    }
}

} // namespace

void fillSse2(uint32_t* dst, int n, uint32_t colour, const Style& style) {
    // Tint and fade the one colour once, then blend it as it is.
    Style shading = style;
    shading.op = Op::Src;
    uint32_t shaded = 0;
    Blender(shading, false).one(&shaded, _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(colour)), _mm_setzero_si128()));
    Style plain = style;
    plain.tint = 0xffffffu;
    plain.opacity = 255;
    const Blender blend(plain, (shaded >> 24) == 255);
    const __m128i packed = _mm_set1_epi32(static_cast<int>(shaded));
    int i = 0;
    for (; i + 4 <= n; i += 4) blend.fourPacked(dst + i, packed);
    for (; i < n; ++i) blend.one(dst + i, _mm_unpacklo_epi8(packed, _mm_setzero_si128()));
}

void bilinearInsideSse2(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du, int32_t dv,
                        const Style& style) {
    // Inside the picture an opaque one's samples are opaque: every weight falls on alpha 255.
    const Blender blend(style, s.opaque);
    if (dv == 0)
        bilinearScaled(dst, n, s, uint32_t(u), uint32_t(v), uint32_t(du), blend);
    else
        bilinearAffine(dst, n, s, uint32_t(u), uint32_t(v), uint32_t(du), uint32_t(dv), blend);
}

void nearestInsideSse2(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du, int32_t dv,
                       const Style& style) {
    const Blender blend(style, s.opaque);
    const __m128i alpha = _mm_set1_epi32(s.opaque ? int(0xff000000u) : 0);
    const ptrdiff_t stride = s.strideWords;
    uint32_t uu = uint32_t(u), vv = uint32_t(v);
    auto at = [&]() {
        const uint32_t p = s.pixels[ptrdiff_t(toInt(vv - 1u) >> 16) * stride + (toInt(uu - 1u) >> 16)];
        uu += uint32_t(du);
        vv += uint32_t(dv);
        return static_cast<int>(p);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const int p0 = at(), p1 = at(), p2 = at(), p3 = at();
        blend.fourPacked(dst + i, _mm_or_si128(_mm_setr_epi32(p0, p1, p2, p3), alpha));
    }
    for (; i < n; ++i)
        blend.one(dst + i, _mm_unpacklo_epi8(_mm_or_si128(_mm_cvtsi32_si128(at()), alpha), _mm_setzero_si128()));
}

} // namespace engine::spans::detail

#endif
