#pragma once

/// Builds the game's one scene: asset search paths, the scene itself, the saved state, the five
/// layers in drawing order (background, main, button bar, dialogs, effects) and the two hidden
/// banner sprites above them. Main thread only.
class MoxiMain {
public:
    static constexpr const char* kBannerBgPicture = "hei.png";
    static constexpr const char* kBannerAdsPicture = "ads.png";

    /// Search paths, scene, saved state, layers and banner sprites, in that order. Run again (a
    /// second start in one process), it builds a new scene and moves the layers onto it.
    void onRun();
};
