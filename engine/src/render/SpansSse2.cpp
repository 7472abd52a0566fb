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
inline __m128i wide(__m128i packed) { return _mm_unpacklo_epi8(packed, _mm_setzero_si128()); }
inline int32_t toInt(uint32_t v) { return static_cast<int32_t>(v); }

/// a * b / 255 rounded to nearest, in 16-bit lanes holding 8-bit values.
inline __m128i mul255(__m128i a, __m128i b) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(0x80));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(0x0101));
}

/// Each pixel's alpha in all four of its lanes (two pixels of 16-bit lanes a register).
inline __m128i alphas(__m128i p) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

/// The top bit of every byte, as 0 or 1.
inline __m128i topBits(__m128i p) { return _mm_and_si128(_mm_srli_epi16(p, 7), _mm_set1_epi8(1)); }

/// How samples meet the target, with what is known about them decided once per run.
enum class Mode {
    Copy,      ///< opaque, untinted samples at full opacity replace the target
    Src,       ///< tinted opaque samples at full opacity replace the target
    Over,      ///< source-over
    OverFaded, ///< source-over of opaque samples faded by one opacity: their alpha is that opacity
    OverOne,   ///< source-over at opacity 1: every channel moves by at most one level
    Add,       ///< saturating add
};

Mode modeFor(const Style& style, bool opaqueSamples) {
    if (style.op == Op::Add) return Mode::Add;
    if (style.opacity == 1) return Mode::OverOne;
    if (!opaqueSamples) return Mode::Over;
    if (style.opacity == 255) return style.tint == 0xffffffu ? Mode::Copy : Mode::Src;
    return Mode::OverFaded;
}

/// Brings samples onto the target: tint, opacity, then the operator.
template <Mode M>
class Blender {
public:
    explicit Blender(const Style& style)
        : tint_(_mm_setr_epi16(short(style.tint & 0xff), short((style.tint >> 8) & 0xff), short((style.tint >> 16) & 0xff),
                               255, short(style.tint & 0xff), short((style.tint >> 8) & 0xff),
                               short((style.tint >> 16) & 0xff), 255)),
          opacity_(_mm_set1_epi16(style.opacity)), keep_(_mm_set1_epi16(short(255 - style.opacity))),
          tinted_(style.tint != 0xffffffu), faded_(style.opacity != 255) {}

    /// Four samples as 16-bit lanes, pixels 0 and 1 in `lo`, 2 and 3 in `hi`, onto dst[0..3].
    inline void four(uint32_t* dst, __m128i lo, __m128i hi) const {
        if (M == Mode::Copy) {
            storeFour(dst, _mm_packus_epi16(lo, hi));
            return;
        }
        if (M == Mode::OverOne) {
            if (tinted_) {
                lo = mul255(lo, tint_);
                hi = mul255(hi, tint_);
            }
            storeFour(dst, overOne(_mm_packus_epi16(lo, hi), loadFour(dst)));
            return;
        }
        shade(lo);
        shade(hi);
        storeFour(dst, finish(lo, hi, loadFour(dst)));
    }
    /// Four samples packed as bytes.
    inline void fourPacked(uint32_t* dst, __m128i p) const {
        if (M == Mode::Copy) {
            storeFour(dst, p);
        } else if (M == Mode::OverOne && !tinted_) {
            storeFour(dst, overOne(p, loadFour(dst)));
        } else {
            const __m128i zero = _mm_setzero_si128();
            four(dst, _mm_unpacklo_epi8(p, zero), _mm_unpackhi_epi8(p, zero));
        }
    }
    /// One sample in the low four 16-bit lanes of `lo`.
    inline void one(uint32_t* dst, __m128i lo) const {
        const __m128i zero = _mm_setzero_si128();
        if (M == Mode::Copy) {
            storeOne(dst, _mm_packus_epi16(lo, zero));
            return;
        }
        if (M == Mode::OverOne) {
            if (tinted_) lo = mul255(lo, tint_);
            storeOne(dst, overOne(_mm_packus_epi16(lo, zero), loadOne(dst)));
            return;
        }
        shade(lo);
        storeOne(dst, finish(lo, zero, loadOne(dst)));
    }

private:
    inline void shade(__m128i& p) const {
        if (tinted_) p = mul255(p, tint_);
        if (faded_) p = mul255(p, opacity_);
    }
    /// The operator on shaded samples and the target's packed pixels.
    inline __m128i finish(__m128i lo, __m128i hi, __m128i d) const {
        if (M == Mode::Add) return _mm_adds_epu8(_mm_packus_epi16(lo, hi), d);
        if (M == Mode::Src) return _mm_packus_epi16(lo, hi);
        const __m128i zero = _mm_setzero_si128();
        __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
        if (M == Mode::OverFaded) {
            dlo = _mm_add_epi16(lo, mul255(dlo, keep_));
            dhi = _mm_add_epi16(hi, mul255(dhi, keep_));
        } else {
            // 255 - a is a ^ 255 for a byte; the sum saturates in the pack.
            const __m128i full = _mm_set1_epi16(255);
            dlo = _mm_add_epi16(lo, mul255(dlo, _mm_xor_si128(alphas(lo), full)));
            dhi = _mm_add_epi16(hi, mul255(dhi, _mm_xor_si128(alphas(hi), full)));
        }
        return _mm_packus_epi16(dlo, dhi);
    }
    /// Source-over at opacity 1 on packed bytes: a sample channel s becomes s >= 128 (0 or 1) and
    /// its alpha likewise, and a target channel d times (255 - 1) / 255 rounded is d - (d >= 128),
    /// so d' = d - (d >= 128 where the sample's alpha is) + (s >= 128), saturated.
    static inline __m128i overOne(__m128i s, __m128i d) {
        const __m128i covered = _mm_and_si128(_mm_srai_epi32(s, 31), _mm_set1_epi8(1));
        return _mm_adds_epu8(_mm_sub_epi8(d, _mm_and_si128(topBits(d), covered)), topBits(s));
    }

    __m128i tint_;
    __m128i opacity_;
    __m128i keep_;
    bool tinted_;
    bool faded_;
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

/// One bilinear sample (four 32-bit channels) from the top pixel pair `t` and the bottom pair `b`.
inline __m128i blendPairs(__m128i t, __m128i b, __m128i down, __m128i across) {
    const __m128i zero = _mm_setzero_si128();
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

inline __m128i steps(uint32_t p, uint32_t d) {
    return _mm_setr_epi32(toInt(p), toInt(p + d), toInt(p + 2 * d), toInt(p + 3 * d));
}

/// Each 7-bit fraction of (position - half a pixel) in both 16-bit halves of its lane.
inline __m128i weightTwice(__m128i positions) {
    const __m128i w = _mm_and_si128(_mm_srli_epi32(_mm_sub_epi32(positions, _mm_set1_epi32(0x8000)), 9),
                                    _mm_set1_epi32(127));
    return _mm_or_si128(w, _mm_slli_epi32(w, 16));
}

/// One bilinear sample from the 2 x 2 block at `top`: down in 16-bit lanes (the products stay
/// below 128 * 255), then across with one multiply-add. `down` holds the vertical fraction in every
/// lane, `across` the horizontal weight pair.
inline __m128i blendBlockDownFirst(const uint32_t* top, ptrdiff_t stride, __m128i down, __m128i across) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_unpacklo_epi8(loadTwo(top), zero);          // tl, tr
    const __m128i b = _mm_unpacklo_epi8(loadTwo(top + stride), zero); // bl, br
    const __m128i up = _mm_sub_epi16(_mm_set1_epi16(128), down);
    const __m128i both = _mm_add_epi16(_mm_mullo_epi16(t, up), _mm_mullo_epi16(b, down)); // left, right
    const __m128i pairs = _mm_unpacklo_epi16(both, _mm_srli_si128(both, 8));
    return _mm_srli_epi32(_mm_madd_epi16(pairs, across), 14);
}

/// Any affine map: each pixel reads its own 2 x 2 block.
template <Mode M>
void bilinearAffine(uint32_t* dst, int n, const Source& s, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                    const Blender<M>& blend) {
    const ptrdiff_t stride = s.strideWords;
    const uint32_t half = 0x8000u;
    __m128i us = steps(u, du), vs = steps(v, dv);
    const __m128i du4 = _mm_set1_epi32(toInt(4 * du)), dv4 = _mm_set1_epi32(toInt(4 * dv));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i across = weightPairs(us), down = weightTwice(vs);
        us = _mm_add_epi32(us, du4);
        vs = _mm_add_epi32(vs, dv4);
        const uint32_t* p0 = s.pixels + ptrdiff_t(toInt(v - half) >> 16) * stride + (toInt(u - half) >> 16);
        const uint32_t* p1 = s.pixels + ptrdiff_t(toInt(v + dv - half) >> 16) * stride + (toInt(u + du - half) >> 16);
        const uint32_t* p2 =
            s.pixels + ptrdiff_t(toInt(v + 2 * dv - half) >> 16) * stride + (toInt(u + 2 * du - half) >> 16);
        const uint32_t* p3 =
            s.pixels + ptrdiff_t(toInt(v + 3 * dv - half) >> 16) * stride + (toInt(u + 3 * du - half) >> 16);
        u += 4 * du;
        v += 4 * dv;
        const __m128i s0 = blendBlockDownFirst(p0, stride, broadcast<0>(down), broadcast<0>(across));
        const __m128i s1 = blendBlockDownFirst(p1, stride, broadcast<1>(down), broadcast<1>(across));
        const __m128i s2 = blendBlockDownFirst(p2, stride, broadcast<2>(down), broadcast<2>(across));
        const __m128i s3 = blendBlockDownFirst(p3, stride, broadcast<3>(down), broadcast<3>(across));
        blend.four(dst + i, _mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3));
    }
    for (; i < n; ++i, u += du, v += dv) {
        const __m128i across = weightPairs(_mm_set1_epi32(toInt(u))), down = weightTwice(_mm_set1_epi32(toInt(v)));
        const uint32_t* p = s.pixels + ptrdiff_t(toInt(v - half) >> 16) * stride + (toInt(u - half) >> 16);
        blend.one(dst + i, _mm_packs_epi32(blendBlockDownFirst(p, stride, down, across), _mm_setzero_si128()));
    }
}

template <Mode M>
void edges(uint32_t* dst, int first, int last, const Source& s, const Run& run, const Style& style,
           const Blender<M>& blend) {
    const Outside o = style.outside;
    for (int i = first; i < last; ++i) {
        const int64_t u = run.u + int64_t(i) * run.du, v = run.v + int64_t(i) * run.dv;
        if (style.sampling == Sampling::Nearest) {
            blend.one(dst + i, wide(_mm_cvtsi32_si128(static_cast<int>(fetch(s, (u - 1) >> 16, (v - 1) >> 16, o)))));
            continue;
        }
        const int64_t x = (u - 0x8000) >> 16, y = (v - 0x8000) >> 16;
        const __m128i t = _mm_setr_epi32(static_cast<int>(fetch(s, x, y, o)), static_cast<int>(fetch(s, x + 1, y, o)), 0, 0);
        const __m128i b =
            _mm_setr_epi32(static_cast<int>(fetch(s, x, y + 1, o)), static_cast<int>(fetch(s, x + 1, y + 1, o)), 0, 0);
        const __m128i across = weightPairs(_mm_set1_epi32(toInt(uint32_t(u)))),
                      down = weightPairs(_mm_set1_epi32(toInt(uint32_t(v))));
        blend.one(dst + i, _mm_packs_epi32(blendPairs(t, b, down, across), _mm_setzero_si128()));
    }
}

// Columns a scaled row blends down at once; past that (a strongly shrunk picture) each pixel reads
// its own block.
constexpr int kColumns = 1024;
constexpr int kChunk = 256;

/// Scaled, not turned: every pixel of the row reads the same two source rows, blended down once
/// per column, then across per pixel. `clamped`: rows and columns past the picture's edges read
/// its edge pixels (any u and v); otherwise every block lies inside.
template <Mode M>
void bilinearScaled(uint32_t* dst, int n, const Source& s, uint32_t u, uint32_t v, uint32_t du, const Blender<M>& blend,
                    bool clamped) {
    const int32_t y = toInt(v - 0x8000u);
    const int16_t wy = static_cast<int16_t>((y >> 9) & 127);
    int32_t y1 = y >> 16, y2 = y1 + 1;
    if (clamped) {
        y1 = std::clamp(y1, 0, s.height - 1);
        y2 = std::clamp(y2, 0, s.height - 1);
    }
    const uint32_t* top = s.pixels + ptrdiff_t(y1) * s.strideWords;
    const uint32_t* bottom = s.pixels + ptrdiff_t(y2) * s.strideWords;
    const __m128i wTop = _mm_set1_epi16(static_cast<int16_t>(128 - wy)), wBottom = _mm_set1_epi16(wy);
    const __m128i zero = _mm_setzero_si128();
    alignas(16) uint16_t columns[(kColumns + 2) * 4];
    const uint32_t half = 0x8000u;
    auto down = [&](int c, int from) {
        const __m128i t = _mm_unpacklo_epi8(loadOne(top + from), zero);
        const __m128i b = _mm_unpacklo_epi8(loadOne(bottom + from), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(columns + c * 4),
                         _mm_add_epi16(_mm_mullo_epi16(t, wTop), _mm_mullo_epi16(b, wBottom)));
    };

    for (int start = 0; start < n; start += kChunk) {
        const int count = std::min(kChunk, n - start);
        const int32_t xFirst = toInt(u - half) >> 16, xLast = toInt(u + uint32_t(count - 1) * du - half) >> 16;
        const int c0 = std::min(xFirst, xLast), c1 = std::max(xFirst, xLast) + 1; // columns read: [c0, c1]
        if (c1 - c0 + 1 > kColumns) {
            // Strongly shrunk: each pixel reads its own block.
            if (clamped) {
                Style sampling;
                sampling.outside = Outside::Clamp;
                edges(dst + start, 0, count, s, Run{toInt(u), toInt(v), toInt(du), 0}, sampling, blend);
            } else {
                bilinearAffine(dst + start, count, s, u, v, du, 0, blend);
            }
            u += uint32_t(count) * du;
            continue;
        }
        // Down: columns past the edges read the edge column; inside, two columns a step and the
        // last odd one alone (a pair would read past the row).
        int c = c0;
        for (; c < std::min(c1 + 1, 0); ++c) down(c - c0, 0);
        const int inner = std::min(c1, s.width - 1);
        for (; c + 1 <= inner; c += 2) {
            const __m128i t = _mm_unpacklo_epi8(loadTwo(top + c), zero);
            const __m128i b = _mm_unpacklo_epi8(loadTwo(bottom + c), zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + (c - c0) * 4),
                            _mm_add_epi16(_mm_mullo_epi16(t, wTop), _mm_mullo_epi16(b, wBottom)));
        }
        for (; c <= c1; ++c) down(c - c0, std::min(c, s.width - 1));
        // Across.
        uint32_t* out = dst + start;
        const uint16_t* base = columns - c0 * 4;
        __m128i us = steps(u, du);
        const __m128i du4 = _mm_set1_epi32(toInt(4 * du));
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            const __m128i across = weightPairs(us);
            us = _mm_add_epi32(us, du4);
            const uint16_t* k0 = base + (toInt(u - half) >> 16) * 4;
            const uint16_t* k1 = base + (toInt(u + du - half) >> 16) * 4;
            const uint16_t* k2 = base + (toInt(u + 2 * du - half) >> 16) * 4;
            const uint16_t* k3 = base + (toInt(u + 3 * du - half) >> 16) * 4;
            u += 4 * du;
            const __m128i s0 = blendColumns(k0, broadcast<0>(across)), s1 = blendColumns(k1, broadcast<1>(across));
            const __m128i s2 = blendColumns(k2, broadcast<2>(across)), s3 = blendColumns(k3, broadcast<3>(across));
            blend.four(out + i, _mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3));
        }
        for (; i < count; ++i, u += du) {
            const __m128i across = weightPairs(_mm_set1_epi32(toInt(u)));
            blend.one(out + i, _mm_packs_epi32(blendColumns(base + (toInt(u - half) >> 16) * 4, across), zero));
        }
    }
}

template <Mode M>
void nearest(uint32_t* dst, int n, const Source& s, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
             const Blender<M>& blend) {
    const ptrdiff_t stride = s.strideWords;
    auto at = [&]() {
        const uint32_t p = s.pixels[ptrdiff_t(toInt(v - 1u) >> 16) * stride + (toInt(u - 1u) >> 16)];
        u += du;
        v += dv;
        return static_cast<int>(p);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const int p0 = at(), p1 = at(), p2 = at(), p3 = at();
        blend.fourPacked(dst + i, _mm_setr_epi32(p0, p1, p2, p3));
    }
    for (; i < n; ++i) blend.one(dst + i, wide(_mm_cvtsi32_si128(at())));
}

/// Calls `f` with the blender for the style's mode.
template <class F>
void withBlender(const Style& style, bool opaqueSamples, F&& f) {
    switch (modeFor(style, opaqueSamples)) {
    case Mode::Copy: f(Blender<Mode::Copy>(style)); break;
    case Mode::Src: f(Blender<Mode::Src>(style)); break;
    case Mode::Over: f(Blender<Mode::Over>(style)); break;
    case Mode::OverFaded: f(Blender<Mode::OverFaded>(style)); break;
    case Mode::OverOne: f(Blender<Mode::OverOne>(style)); break;
    case Mode::Add: f(Blender<Mode::Add>(style)); break;
    }
}

} // namespace

void fillSse2(uint32_t* dst, int n, uint32_t colour, const Style& style) {
    // Tint and fade the one colour once; source-over then keeps one share of the target.
    uint32_t shaded = 0;
    Blender<Mode::Src>(style).one(&shaded, wide(_mm_cvtsi32_si128(static_cast<int>(colour))));
    const __m128i packed = _mm_set1_epi32(static_cast<int>(shaded));
    const uint32_t alpha = shaded >> 24;
    int i = 0;
    if (style.op == Op::Add) {
        for (; i + 4 <= n; i += 4) storeFour(dst + i, _mm_adds_epu8(packed, loadFour(dst + i)));
        for (; i < n; ++i) storeOne(dst + i, _mm_adds_epu8(packed, loadOne(dst + i)));
    } else if (alpha == 255) {
        for (; i + 4 <= n; i += 4) storeFour(dst + i, packed);
        for (; i < n; ++i) dst[i] = shaded;
    } else if (shaded != 0) {
        const __m128i zero = _mm_setzero_si128(), keep = _mm_set1_epi16(static_cast<short>(255 - alpha));
        const __m128i wideColour = wide(packed);
        auto over = [&](__m128i d) {
            const __m128i lo = _mm_add_epi16(wideColour, mul255(_mm_unpacklo_epi8(d, zero), keep));
            const __m128i hi = _mm_add_epi16(wideColour, mul255(_mm_unpackhi_epi8(d, zero), keep));
            return _mm_packus_epi16(lo, hi);
        };
        for (; i + 4 <= n; i += 4) storeFour(dst + i, over(loadFour(dst + i)));
        for (; i < n; ++i) storeOne(dst + i, over(loadOne(dst + i)));
    }
}

void edgesSse2(uint32_t* dst, int first, int last, const Source& s, const Run& run, const Style& style) {
    // Near the edges a sample may take in transparent pixels: nothing is known of its alpha.
    withBlender(style, false, [&](const auto& blend) { edges(dst, first, last, s, run, style, blend); });
}

void bilinearInsideSse2(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du, int32_t dv,
                        const Style& style) {
    // Inside the picture an opaque one's samples are opaque: every weight falls on alpha 255.
    withBlender(style, s.opaque, [&](const auto& blend) {
        if (dv == 0)
            bilinearScaled(dst, n, s, uint32_t(u), uint32_t(v), uint32_t(du), blend, false);
        else
            bilinearAffine(dst, n, s, uint32_t(u), uint32_t(v), uint32_t(du), uint32_t(dv), blend);
    });
}

void bilinearClampedRowSse2(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du, const Style& style) {
    // Clamped, an opaque picture's samples are opaque everywhere.
    withBlender(style, s.opaque,
                [&](const auto& blend) { bilinearScaled(dst, n, s, uint32_t(u), uint32_t(v), uint32_t(du), blend, true); });
}

void nearestInsideSse2(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du, int32_t dv,
                       const Style& style) {
    withBlender(style, s.opaque,
                [&](const auto& blend) { nearest(dst, n, s, uint32_t(u), uint32_t(v), uint32_t(du), uint32_t(dv), blend); });
}

} // namespace engine::spans::detail

#endif
