#pragma once

#include "framework/MoxiDrawCoverManager.h"

/// Adds the copy pass: the stamped working pixels become the source pixels.
class MoxiDrawCopyManager : public MoxiDrawCoverManager {
public:
    /// Runs over the current stamps; sets `hasChanged()` when a pixel was visited; does nothing
    /// unless both pictures match.
    void drawCopy();

protected:
    MoxiDrawCopyManager() = default;
    ~MoxiDrawCopyManager() = default;
    MoxiDrawCopyManager(const MoxiDrawCopyManager&) = default;
    MoxiDrawCopyManager& operator=(const MoxiDrawCopyManager&) = default;
};
