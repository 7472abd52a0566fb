#pragma once

#include "engine/base/Log.h"

// Broken input is the normal case here; its error lines would only slow the run down.
inline void fuzzQuietLog() {
    static const bool quiet = [] {
        engine::Log::setStderrEnabled(false);
        return true;
    }();
    (void)quiet;
}
