#pragma once

#include "framework/MoxiSingleton.h"

#include "engine/math/Vec2.h"

namespace engine {
class Node;
}

/// Scene numbers: what the main layer shows. Any other value builds no view.
enum CURRENTSCENE : int {
    SCENE_NONE = 0,
    SCENE_LOGO = 1,
    SCENE_HOME = 2,
    SCENE_MAP = 3,
    SCENE_SELECT_PET = 4,
    SCENE_DRESS = 5,
    SCENE_HOSPITAL = 6,
    SCENE_PET_DRESS = 7,
    SCENE_SHOW = 8,
    SCENE_TROPHY = 9,
};

/// The only place that creates scene root views: switches from one scene to the next, at once
/// or behind the loading curtain, clears the old scene's layers and makes each scene's start
/// calls. Also fits the 680 x 1024 portrait design to the real window (window size in pixels).
/// Main thread only.
class MoxiScreenManager {
public:
    /// The curtain's z on the effect layer, and its steps in seconds from the switch.
    static constexpr int kCurtainZOrder = 200;
    static constexpr float kCurtainClearAt = 0.3f;
    static constexpr float kCurtainPurgeAt = 0.6f;
    static constexpr float kCurtainBuildAt = 1.1f;
    static constexpr float kCurtainOpenAt = 1.3f;

    /// The one manager, created with no scene (0) on first use.
    static MoxiScreenManager& getInstance();

    /// Switches to `scene` (a CURRENTSCENE value; others build no view), at once or behind the
    /// loading curtain. Refused, with nothing changed, while a newly won trophy waits to be
    /// announced, unless the target is the trophy room.
    void changeScene(int scene, bool withLoading);
    /// Builds the view of `currentScene`: button bar first, then the scene's start calls, then
    /// the view on the main layer. Called by the switch only.
    void loadingCallBack();

    /// Scale at which a w x h design covers the window.
    static float getScreenBigScale(float w, float h);
    /// Scale at which a w x h design fits inside the window.
    static float getScreenSmallScale(float w, float h);
    static float getScreenBigScale680_1024();
    static float getScreenSmallScale680_1024();
    static float getScreenFullScaleX(float w);
    static float getScreenFullScaleY(float h);
    static float getScreenFullScaleX680_1024();
    static float getScreenFullScaleY680_1024();
    /// The node's scale on the screen: its own times every ancestor's.
    static float getScreenNodeScaleX(const engine::Node* n);
    static float getScreenNodeScaleY(const engine::Node* n);
    /// Where the node stands in the world: its position converted by its parent (its own
    /// position without one); the origin for null.
    static engine::Vec2 getScreenNodePosition(const engine::Node* n);
    /// True when every ancestor is visible (the node's own flag is not looked at).
    static bool getScreenNodeVisible(const engine::Node* n);

    /// The scene being shown or being switched to; 0 before the first switch.
    int currentScene = SCENE_NONE;

private:
    friend class MoxiInstance<MoxiScreenManager>;
    MoxiScreenManager() = default;
};
