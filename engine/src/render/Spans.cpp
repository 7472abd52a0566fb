#include "Spans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace engine::spans {

namespace {

using detail::fetch;

constexpr uint32_t kPairMask = 0x00ff00ffu;
constexpr int64_t kHalf = 0x8000;
constexpr int64_t kOne = 0x10000;

// Two 8-bit channels at bits 0 and 16 (0x00ff00ff layout), each times m / 255, rounded to
// nearest as pixman rounds.
inline uint32_t mulPair(uint32_t pair, uint32_t m) {
    const uint32_t t = pair * m + 0x00800080u;
    return ((t + ((t >> 8) & kPairMask)) >> 8) & kPairMask;
}

// Two channel pairs added, each saturating at 255.
inline uint32_t addPairs(uint32_t a, uint32_t b) {
    uint32_t t = a + b;
    t |= 0x01000100u - ((t >> 8) & kPairMask);
    return t & kPairMask;
}

inline uint32_t mulPixel(uint32_t p, uint32_t m) { return mulPair(p & kPairMask, m) | mulPair((p >> 8) & kPairMask, m) << 8; }

inline uint32_t mul255(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128u;
    return (t + (t >> 8)) >> 8;
}

/// Colour channels times the tint's, alpha kept.
inline uint32_t tintPixel(uint32_t p, uint32_t tint) {
    return mul255(p & 0xffu, tint & 0xffu) | mul255((p >> 8) & 0xffu, (tint >> 8) & 0xffu) << 8 |
           mul255((p >> 16) & 0xffu, (tint >> 16) & 0xffu) << 16 | (p & 0xff000000u);
}

/// What a sample does to its target pixel; copying is the loops' own shortcut for opaque samples
/// drawn source-over at full opacity.
enum class Write { Over, Add, Copy };

/// One sample into one target pixel: tint, then opacity, then the operator, each chosen once
/// for a run.
template <Write O, bool Tinted, bool Faded>
struct Put {
    uint32_t tint;
    uint32_t opacity;

    inline void operator()(uint32_t* dst, uint32_t s) const {
        if constexpr (Tinted) s = tintPixel(s, tint);
        if constexpr (Faded) s = mulPixel(s, opacity);
        if constexpr (O == Write::Copy) {
            *dst = s;
        } else if constexpr (O == Write::Add) {
            const uint32_t d = *dst;
            *dst = addPairs(d & kPairMask, s & kPairMask) | addPairs((d >> 8) & kPairMask, (s >> 8) & kPairMask) << 8;
        } else if (s >= 0xff000000u) {
            *dst = s; // opaque: the target is hidden
        } else if (s != 0) {
            const uint32_t d = *dst, ia = 255u - (s >> 24);
            *dst = addPairs(mulPair(d & kPairMask, ia), s & kPairMask) |
                   addPairs(mulPair((d >> 8) & kPairMask, ia), (s >> 8) & kPairMask) << 8;
        }
    }
};

/// Calls `f` with the sample writer for the style. `opaqueSamples`: every sample has alpha 255,
/// so source-over at full opacity replaces the target.
template <class F>
void withPut(const Style& style, bool opaqueSamples, F&& f) {
    const Write op = style.op == Op::Add                                  ? Write::Add
                     : opaqueSamples && style.opacity == 255 ? Write::Copy
                                                                     : Write::Over;
    const bool tinted = style.tint != 0xffffffu, faded = style.opacity != 255;
    const uint32_t t = style.tint, o = style.opacity;
    auto pick = [&](auto tag) {
        constexpr Write O = decltype(tag)::value;
        if (tinted && faded)
            f(Put<O, true, true>{t, o});
        else if (tinted)
            f(Put<O, true, false>{t, o});
        else if (faded)
            f(Put<O, false, true>{t, o});
        else
            f(Put<O, false, false>{t, o});
    };
    switch (op) {
    case Write::Over: pick(std::integral_constant<Write, Write::Over>{}); break;
    case Write::Add: pick(std::integral_constant<Write, Write::Add>{}); break;
    case Write::Copy: pick(std::integral_constant<Write, Write::Copy>{}); break;
    }
}

/// pixman's bilinear blend of four pixels with 7-bit weights: the exact weighted sum, truncated.
/// Two channels share a 64-bit word, far enough apart that their sums never meet.
inline uint32_t interpolate(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t wx, uint32_t wy) {
    const uint64_t wtl = (128u - wx) * (128u - wy), wtr = wx * (128u - wy), wbl = (128u - wx) * wy, wbr = wx * wy;
    // Alpha at bit 24, blue at bit 0.
    const uint64_t ab = uint64_t(tl & 0xff0000ffu) * wtl + uint64_t(tr & 0xff0000ffu) * wtr +
                        uint64_t(bl & 0xff0000ffu) * wbl + uint64_t(br & 0xff0000ffu) * wbr;
    // Red at bit 32, green at bit 8.
    auto rg = [](uint32_t p) { return uint64_t(p & 0x00ff0000u) << 16 | (p & 0x0000ff00u); };
    const uint64_t rgs = rg(tl) * wtl + rg(tr) * wtr + rg(bl) * wbl + rg(br) * wbr;
    return uint32_t((ab >> 14) & 0xff0000ffu) | uint32_t((rgs >> 14) & 0xff00u) | uint32_t((rgs >> 30) & 0xff0000u);
}

/// The sample at (u, v), edges included: the slow way, for the pixels near a picture's edge.
uint32_t sampleAt(const Source& s, int64_t u, int64_t v, const Style& style) {
    if (style.sampling == Sampling::Nearest) {
        // pixman takes the pixel left of (and above) a point on a boundary.
        return fetch(s, (u - 1) >> 16, (v - 1) >> 16, style.outside);
    }
    const int64_t x = u - kHalf, y = v - kHalf;
    const uint32_t wx = uint32_t(x >> 9) & 127u, wy = uint32_t(y >> 9) & 127u;
    const int64_t x1 = x >> 16, y1 = y >> 16;
    return interpolate(fetch(s, x1, y1, style.outside), fetch(s, x1 + 1, y1, style.outside),
                       fetch(s, x1, y1 + 1, style.outside), fetch(s, x1 + 1, y1 + 1, style.outside), wx, wy);
}

void edgePixels(uint32_t* dst, int first, int last, const Source& s, const Run& run, const Style& style,
                Kernels kernels) {
    if (last <= first) return;
#if defined(__SSE2__)
    if (kernels == Kernels::Simd) {
        detail::edgesSse2(dst, first, last, s, run, style);
        return;
    }
#endif
    (void)kernels;
    // Near the edges a sample may take in transparent pixels: nothing is known of its alpha.
    withPut(style, false, [&](const auto& put) {
        for (int i = first; i < last; ++i)
            put(dst + i, sampleAt(s, run.u + int64_t(i) * run.du, run.v + int64_t(i) * run.dv, style));
    });
}

/// floor(a / b) for b > 0: the double quotient (a and b fit its 53 bits), set right by a step.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = static_cast<int64_t>(std::floor(double(a) / double(b)));
    while (q * b > a) --q;
    while ((q + 1) * b <= a) ++q;
    return q;
}

struct Range {
    int first = 0, last = 0;
    bool empty() const { return last <= first; }
    Range operator&(const Range& o) const {
        Range r{std::max(first, o.first), std::min(last, o.last)};
        if (r.last < r.first) r.last = r.first;
        return r;
    }
};

int clampIndex(int64_t i, int n) { return static_cast<int>(std::clamp<int64_t>(i, 0, n)); }

/// The pixels i in [0, n) with lo <= a + i * d < hi.
Range solve(int64_t a, int64_t d, int64_t lo, int64_t hi, int n) {
    if (d == 0) return (lo <= a && a < hi) ? Range{0, n} : Range{0, 0};
    Range r;
    if (d > 0) {
        // i >= (lo - a) / d and i < (hi - a) / d, both rounded up.
        r.first = clampIndex(-floorDiv(a - lo, d), n);
        r.last = clampIndex(-floorDiv(a - hi, d), n);
    } else {
        const int64_t e = -d;
        r.first = clampIndex(floorDiv(a - hi, e) + 1, n);
        r.last = clampIndex(floorDiv(a - lo, e) + 1, n);
    }
    if (r.last < r.first) r.last = r.first;
    return r;
}

/// The pixels whose sample point lies in [lo, hi) along both axes.
Range within(const Run& run, int n, int64_t uLo, int64_t uHi, int64_t vLo, int64_t vHi) {
    return solve(run.u, run.du, uLo, uHi, n) & solve(run.v, run.dv, vLo, vHi, n);
}

constexpr bool kSimd =
#if defined(__SSE2__)
    true;
#else
    false;
#endif

} // namespace

bool haveSimd() { return kSimd; }

bool fits(const Run& run, int count) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    const int64_t n = std::max(0, count - 1);
    const int64_t u1 = run.u + n * run.du, v1 = run.v + n * run.dv;
    return run.u >= lo && run.u <= hi && u1 >= lo && u1 <= hi && run.v >= lo && run.v <= hi && v1 >= lo && v1 <= hi;
}

void composite(uint32_t* dst, int count, const Source& s, const Run& run, const Style& style, Kernels kernels) {
    if (count <= 0 || s.width <= 0 || s.height <= 0) return;
    const int64_t w = int64_t(s.width) * kOne, h = int64_t(s.height) * kOne;
    const bool bilinear = style.sampling == Sampling::Bilinear;
    // A scaled row with clamped edges: the row loops clamp the two rows and the columns
    // themselves, with no edge pixels apart.
    if (bilinear && style.outside == Outside::Clamp && run.dv == 0 && !s.uniform) {
        const int32_t u = static_cast<int32_t>(run.u), v = static_cast<int32_t>(run.v);
#if defined(__SSE2__)
        if (kernels == Kernels::Simd) {
            detail::bilinearClampedRowSse2(dst, count, s, u, v, run.du, style);
            return;
        }
#endif
        detail::bilinearClampedRowPortable(dst, count, s, u, v, run.du, style);
        return;
    }
    // Most runs lie wholly inside the picture: their two ends do (the run is straight).
    const int64_t lastU = run.u + int64_t(count - 1) * run.du, lastV = run.v + int64_t(count - 1) * run.dv;
    const int64_t lo = bilinear ? kHalf : 1, hiU = bilinear ? w - kOne + kHalf : w + 1, hiV = bilinear ? h - kOne + kHalf : h + 1;
    const bool wholly = run.u >= lo && run.u < hiU && lastU >= lo && lastU < hiU && run.v >= lo && run.v < hiV &&
                        lastV >= lo && lastV < hiV;
    // The pixels that sample anything at all (outside, a transparent edge reads nothing, and
    // nothing blended changes the target), and among them the ones whose every source pixel lies
    // inside the picture.
    const bool skipOutside = style.outside == Outside::Transparent;
    Range drawn{0, count}, inside;
    if (wholly) {
        inside = drawn;
    } else if (bilinear) {
        if (skipOutside) drawn = within(run, count, -kHalf, w + kHalf, -kHalf, h + kHalf);
        inside = drawn & within(run, count, kHalf, w - kOne + kHalf, kHalf, h - kOne + kHalf);
    } else {
        inside = within(run, count, 1, w + 1, 1, h + 1);
        if (skipOutside) drawn = inside;
    }
    // A clamped picture of one colour reads that colour everywhere, edges included.
    if (s.uniform && style.outside == Outside::Clamp) inside = drawn;
    if (inside.empty()) inside = {drawn.first, drawn.first};

    edgePixels(dst, drawn.first, inside.first, s, run, style, kernels);
    const int n = inside.last - inside.first;
    if (n > 0 && s.uniform) {
        // Any blend of equal pixels is that pixel.
        const uint32_t colour = s.pixels[0] | (s.opaque ? 0xff000000u : 0u);
#if defined(__SSE2__)
        if (kernels == Kernels::Simd)
            detail::fillSse2(dst + inside.first, n, colour, style);
        else
#endif
            detail::fillPortable(dst + inside.first, n, colour, style);
    } else if (n > 0) {
        const int32_t u0 = static_cast<int32_t>(run.u + int64_t(inside.first) * run.du);
        const int32_t v0 = static_cast<int32_t>(run.v + int64_t(inside.first) * run.dv);
        uint32_t* d = dst + inside.first;
#if defined(__SSE2__)
        if (kernels == Kernels::Simd) {
            if (bilinear)
                detail::bilinearInsideSse2(d, n, s, u0, v0, run.du, run.dv, style);
            else
                detail::nearestInsideSse2(d, n, s, u0, v0, run.du, run.dv, style);
        } else
#endif
        {
            if (bilinear)
                detail::bilinearInsidePortable(d, n, s, u0, v0, run.du, run.dv, style);
            else
                detail::nearestInsidePortable(d, n, s, u0, v0, run.du, run.dv, style);
        }
    }
    edgePixels(dst, inside.last, drawn.last, s, run, style, kernels);
}

namespace detail {

void bilinearClampedRowPortable(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du,
                                const Style& style) {
    const uint32_t alpha = s.opaque ? 0xff000000u : 0u;
    const int32_t y = static_cast<int32_t>(uint32_t(v) - uint32_t(kHalf));
    const uint32_t wy = uint32_t(y >> 9) & 127u;
    const int32_t y1 = y >> 16;
    const uint32_t* top = s.pixels + ptrdiff_t(std::clamp(y1, 0, s.height - 1)) * s.strideWords;
    const uint32_t* bottom = s.pixels + ptrdiff_t(std::clamp(y1 + 1, 0, s.height - 1)) * s.strideWords;
    // Clamped, an opaque picture's samples are opaque everywhere.
    withPut(style, s.opaque, [&](const auto& put) {
        uint32_t uu = static_cast<uint32_t>(u);
        for (int i = 0; i < n; ++i, uu += static_cast<uint32_t>(du)) {
            const int32_t x = static_cast<int32_t>(uu - uint32_t(kHalf));
            const uint32_t wx = uint32_t(x >> 9) & 127u;
            const int32_t x1 = std::clamp(x >> 16, 0, s.width - 1), x2 = std::clamp((x >> 16) + 1, 0, s.width - 1);
            put(dst + i, interpolate(top[x1] | alpha, top[x2] | alpha, bottom[x1] | alpha, bottom[x2] | alpha, wx, wy));
        }
    });
}

void fillPortable(uint32_t* dst, int n, uint32_t colour, const Style& style) {
    withPut(style, false, [&](const auto& put) {
        for (int i = 0; i < n; ++i) put(dst + i, colour);
    });
}

void bilinearInsidePortable(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du, int32_t dv,
                            const Style& style) {
    const uint32_t alpha = s.opaque ? 0xff000000u : 0u;
    // Inside the picture an opaque one's samples are opaque: every weight falls on alpha 255.
    withPut(style, s.opaque, [&](const auto& put) {
        // Steps wrap in unsigned arithmetic: the position after the last pixel may not fit.
        uint32_t uu = static_cast<uint32_t>(u), vv = static_cast<uint32_t>(v);
        for (int i = 0; i < n; ++i, uu += static_cast<uint32_t>(du), vv += static_cast<uint32_t>(dv)) {
            const int32_t x = static_cast<int32_t>(uu - uint32_t(kHalf)), y = static_cast<int32_t>(vv - uint32_t(kHalf));
            const uint32_t wx = uint32_t(x >> 9) & 127u, wy = uint32_t(y >> 9) & 127u;
            const uint32_t* top = s.pixels + ptrdiff_t(y >> 16) * s.strideWords + (x >> 16);
            const uint32_t* bottom = top + s.strideWords;
            put(dst + i, interpolate(top[0] | alpha, top[1] | alpha, bottom[0] | alpha, bottom[1] | alpha, wx, wy));
        }
    });
}

void nearestInsidePortable(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du, int32_t dv,
                           const Style& style) {
    const uint32_t alpha = s.opaque ? 0xff000000u : 0u;
    withPut(style, s.opaque, [&](const auto& put) {
        uint32_t uu = static_cast<uint32_t>(u), vv = static_cast<uint32_t>(v);
        for (int i = 0; i < n; ++i, uu += static_cast<uint32_t>(du), vv += static_cast<uint32_t>(dv)) {
            const int32_t x = static_cast<int32_t>(uu - 1u) >> 16, y = static_cast<int32_t>(vv - 1u) >> 16;
            put(dst + i, s.pixels[ptrdiff_t(y) * s.strideWords + x] | alpha);
        }
    });
}

} // namespace detail

} // namespace engine::spans
