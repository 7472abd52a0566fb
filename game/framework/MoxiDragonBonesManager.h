#pragma once

#include "framework/MoxiReaderManager.h"

#include <string>

class DragonBonesView;

/// Loads skeletal animations into their own views, scaled and placed like layouts for the
/// 680 x 1024 design. Stateless; main thread only.
class MoxiDragonBonesManager {
public:
    /// A new autoreleased view without a parent, playing the first animation of the first
    /// armature `playCount` times. Scaled by `scale` like a layout; placed with its origin on the
    /// design's horizontal centre line: centre (2) at the window's centre, bottom centre (10)
    /// 512 x the vertical scale above the bottom edge, top centre (6) as far below the top edge;
    /// any other value leaves it at the origin. Null only when the view could not be made.
    static DragonBonesView* getActionNodeFromDragonBones(const std::string& skeletonFile,
                                                         const std::string& atlasFile, ALIGNTYPE align,
                                                         SCALETYPE scale, int playCount);
};
