#pragma once

#include "engine/base/Log.h"

namespace engine::detail {

/// A duration an action can run with: negative or NaN becomes 0, with a logged error.
inline float checkedDuration(float seconds, const char* action) {
    if (seconds >= 0.f) return seconds;
    FC_LOGE("action", "%s: bad duration %f, using 0", action, static_cast<double>(seconds));
    return 0.f;
}

} // namespace engine::detail
