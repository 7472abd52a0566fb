#pragma once

#include "framework/MoxiDrawImageManager.h"

/// Adds the clear pass: every stamp moves the working pixels 40 % of the way toward the source.
class MoxiDrawClearManager : public MoxiDrawImageManager {
public:
    /// Runs over the current stamps in order; W = trunc(0.6 W + 0.4 S) per channel and stamp.
    /// Sets `hasChanged()` when a pixel was visited; does nothing unless both pictures match.
    void drawClear();

protected:
    MoxiDrawClearManager() = default;
    ~MoxiDrawClearManager() = default;
    MoxiDrawClearManager(const MoxiDrawClearManager&) = default;
    MoxiDrawClearManager& operator=(const MoxiDrawClearManager&) = default;
};
