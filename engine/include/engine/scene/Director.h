#pragma once

#include "engine/base/RefPtr.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Scene;
class Scheduler;

/// When a frame service runs within `Director::step`.
enum class FramePhase {
    /// First, before anything moves: work queued from outside (host input, finished HTTP
    /// replies) is seen by this frame's actions and timers as if it had arrived between frames.
    Input,
    /// After the scheduler.
    AfterUpdate,
};

/// The one running game loop: window size, the running scene, and the frame step that drives
/// actions, timers, per-frame services and the autorelease pool.
///
/// A frame (`step`) runs, in order: the input frame services, the action manager, the scheduler
/// (updates, then timers), the after-update frame services, a pending scene switch, then the pool
/// drain. Services of one phase run in the order added.
class Director {
public:
    static Director& getInstance();
    /// Back to a fresh state for tests: running scene exited and released, new scheduler,
    /// action manager and event dispatcher, window 1080x1920, animation on, clock at zero.
    /// Frame services and purge hooks belong to process-wide modules and are kept.
    void reset();

    // --- Window --------------------------------------------------------------------------
    void setWinSize(const Size& size);
    const Size& getWinSize() const { return winSize_; }
    Size getWinSizeInPixels() const { return winSize_; }
    const Size& getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return {0.f, 0.f}; }
    /// Part of the window free of notches and rounded corners; the whole window by default.
    void setSafeAreaRect(const Rect& rect);
    Rect getSafeAreaRect() const;

    GLView* getOpenGLView() const { return view_.get(); }
    /// Keeps the view; a view with a zero frame size gets the window size.
    void setOpenGLView(GLView* view);

    // --- Scenes --------------------------------------------------------------------------
    /// Starts with `scene` at once when nothing runs; otherwise like replaceScene.
    void runWithScene(Scene* scene);
    /// The switch happens at the end of the next frame step (old scene exits, new one enters).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }

    // --- Loop ----------------------------------------------------------------------------
    void step(float dt);
    /// While stopped, step does nothing at all (not even the pool drain).
    void stopAnimation() { animating_ = false; }
    /// Starts a stopped loop again. The first step after that counts at most one animation
    /// interval: a host that measures its frames by the clock hands over the whole time it was
    /// away, which would otherwise run every pending wait, timer and action in one frame.
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    /// Simulated seconds and frames stepped since the last reset.
    double getTotalTime() const { return totalTime_; }
    uint64_t getTotalFrames() const { return totalFrames_; }

    /// Adds a callback run once per frame in the given phase; returns an id for
    /// removeFrameService. Main thread only, like every member here.
    int addFrameService(std::function<void()> service, FramePhase phase = FramePhase::AfterUpdate);
    void removeFrameService(int id);
    /// Adds a hook that purgeCachedData calls; returns an id for removePurgeHook.
    int addPurgeHook(std::function<void()> hook);
    void removePurgeHook(int id);
    void purgeCachedData();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    ~Director();

private:
    Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;
    void switchToPendingScene();
    void tearDown();

    Size winSize_{1080.f, 1920.f};
    bool hasSafeArea_ = false;
    Rect safeArea_;
    RefPtr<GLView> view_;
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    bool animating_ = true;
    bool resumed_ = false; ///< stopped and started again: the next step is held to one interval
    double animationInterval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    double totalTime_ = 0.0;
    uint64_t totalFrames_ = 0;
    int nextId_ = 1;
    std::vector<std::pair<int, std::function<void()>>> inputServices_;
    std::vector<std::pair<int, std::function<void()>>> services_;
    std::vector<std::pair<int, std::function<void()>>> purgeHooks_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
};

} // namespace engine
