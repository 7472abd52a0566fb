#pragma once

#include "framework/MoxiDrawClearManager.h"

/// Adds the cover pass, a soft brush: full strength at a stamp's centre, none at the radius.
class MoxiDrawCoverManager : public MoxiDrawClearManager {
public:
    /// Runs over the current stamps; with d the distance to the stamp's centre truncated to an
    /// integer and t = (r - d) / r, W = trunc((1 - t) W + t S) per channel. A radius of 0 or less
    /// gives no strength anywhere, so nothing is visited. Sets `hasChanged()` when a pixel was
    /// visited; does nothing unless both pictures match.
    void drawCover();

protected:
    MoxiDrawCoverManager() = default;
    ~MoxiDrawCoverManager() = default;
    MoxiDrawCoverManager(const MoxiDrawCoverManager&) = default;
    MoxiDrawCoverManager& operator=(const MoxiDrawCoverManager&) = default;
};
