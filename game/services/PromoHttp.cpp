/*
 * Derives the retry delay from earlier failures: 1, 2, 4 up to 32, then 60 seconds.
 */
#include "services/PromoHttp.h"

#include <algorithm>

namespace promohttp {

double Backoff::fail() {
    double delay = kFirstDelay;
    for (int i = 0; i < failures_ && delay < kLongestDelay; ++i) delay *= 2.0;
    ++failures_;
    return std::min(delay, kLongestDelay);
}

} // namespace promohttp
