#pragma once

// Our own compositing loops for the draws pixman only has in its general path (a transformed
// picture blended through an opacity), row by row. They give the very pixels pixman's general
// path gives: the same 16.16 sample positions, the same 7-bit bilinear weights and the same
// rounding, so a draw never depends on which of them composited it.

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace engine::spans {

/// A premultiplied 0xAARRGGBB picture as the loops read it.
struct Source {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t strideWords = 0;
    /// An opaque picture, read as pixman reads x8r8g8b8: alpha 0xff inside. Its words carry
    /// alpha 0xff already (an opaque `Picture` always does), which the SIMD loops rely on.
    bool opaque = false;
    /// Every pixel is `pixels[0]`, the only one read (a picture of one colour, stored once).
    bool uniform = false;
};

enum class Sampling : uint8_t { Nearest, Bilinear };
/// What a sample outside the picture reads: its nearest edge pixel, or transparent black.
enum class Outside : uint8_t { Clamp, Transparent };
/// How a sample meets the target: source-over, or saturating add.
enum class Op : uint8_t { Over, Add };

/// How a run of target pixels is drawn.
struct Style {
    Sampling sampling = Sampling::Bilinear;
    Outside outside = Outside::Clamp;
    Op op = Op::Over;
    uint8_t opacity = 255;
    /// Multiplies the sample's colour channels first (0xffffff leaves them).
    uint32_t tint = 0xffffffu;
};

/// The sample points of a run: target pixel i (from 0) samples the source at
/// (u + i * du, v + i * dv), in 16.16 source pixels, pixel centres already added the way pixman
/// adds them.
struct Run {
    int64_t u = 0;
    int64_t v = 0;
    int32_t du = 0;
    int32_t dv = 0;
};

/// Which loops run the pixels between a run's edges.
enum class Kernels : uint8_t {
    Portable, ///< plain C++, on every processor
    Simd,     ///< SSE2 where the build targets x86-64 (else the portable ones)
};

/// Whether every sample point of `count` pixels of `run` fits the 32-bit positions the loops
/// (and pixman) step with.
bool fits(const Run& run, int count);

/// Composites `count` target pixels from `dst` on; `fits(run, count)` must hold.
void composite(uint32_t* dst, int count, const Source& source, const Run& run, const Style& style, Kernels kernels);

/// True when this build has SIMD loops (SSE2 on x86-64).
bool haveSimd();

namespace detail {
/// Source pixel (x, y) as the edge rule reads it.
inline uint32_t fetch(const Source& s, int64_t x, int64_t y, Outside outside) {
    if (outside == Outside::Clamp) {
        x = std::clamp<int64_t>(x, 0, s.width - 1);
        y = std::clamp<int64_t>(y, 0, s.height - 1);
    } else if (x < 0 || y < 0 || x >= s.width || y >= s.height) {
        return 0;
    }
    return (s.uniform ? s.pixels[0] : s.pixels[y * s.strideWords + x]) | (s.opaque ? 0xff000000u : 0u);
}

// The inner loops: every sample of the n pixels lies wholly inside the picture (for bilinear
// sampling, all four neighbours), so they read without edge checks.
void bilinearInsidePortable(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du, int32_t dv,
                            const Style& style);
void nearestInsidePortable(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du, int32_t dv,
                           const Style& style);
// A row of a scaled, unturned draw (dv == 0) sampled bilinearly with clamped edges: any u and v.
void bilinearClampedRowPortable(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du,
                                const Style& style);
void fillPortable(uint32_t* dst, int n, uint32_t colour, const Style& style);
#if defined(__SSE2__)
void bilinearClampedRowSse2(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du, const Style& style);
void fillSse2(uint32_t* dst, int n, uint32_t colour, const Style& style);
/// Pixels [first, last) of a run whose samples may reach past the picture's edges.
void edgesSse2(uint32_t* dst, int first, int last, const Source& s, const Run& run, const Style& style);
void bilinearInsideSse2(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du, int32_t dv,
                        const Style& style);
void nearestInsideSse2(uint32_t* dst, int n, const Source& s, int32_t u, int32_t v, int32_t du, int32_t dv,
                       const Style& style);
#endif
} // namespace detail

} // namespace engine::spans
