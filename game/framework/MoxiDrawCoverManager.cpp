#include "framework/MoxiDrawCoverManager.h"

void MoxiDrawCoverManager::drawCover() {
    // t = (r - d) / r has no value without a positive radius.
    if (radius_ <= 0) {
        changed_ = false;
        return;
    }
    const int64_t r = radius_;
    runPass([r](const DrawRect& stamp, int y, int x0, int x1, uint8_t* w, const uint8_t* s) {
        const int64_t dy = static_cast<int64_t>(y) - stamp.cy;
        for (int x = x0; x <= x1; ++x, w += 4, s += 4) {
            const int64_t dx = static_cast<int64_t>(x) - stamp.cx;
            // On an axis this is |dx| or |dy|; elsewhere the truncated Euclidean distance.
            int64_t d = moxidraw::isqrt(dx * dx + dy * dy);
            if (d > r) d = r; // a box corner beyond the radius gets no strength
            // (1 - t) W + t S with t = (r - d) / r, over the common denominator r.
            for (int c = 0; c < 4; ++c)
                w[c] = static_cast<uint8_t>((d * w[c] + (r - d) * s[c]) / r);
        }
    });
}
