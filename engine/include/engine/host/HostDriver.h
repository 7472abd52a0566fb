#pragma once

#include <string>

namespace engine {

/// Phases of a touch as the host reports them.
enum class HostTouchPhase { Began, Moved, Ended, Cancelled };

/// Key code the Android host uses for its back key.
inline constexpr int kHostKeyBack = 4;

/// What the host hands over when it starts the engine.
struct HostStartInfo {
    int width = 0;          ///< window size in pixels
    int height = 0;
    std::string writableDir; ///< folder for saved state
    std::string assetRoot;   ///< root of the asset search paths
};

/// The engine side that a host drives: start, frames, input and the app's lifecycle.
///
/// `start` and `step` run on the thread the host calls them on, which is the engine's main
/// thread. Touches, keys and lifecycle changes may come from any thread; the bridge queues them
/// and delivers them on the main thread from HostBridge::dispatchPending, in arrival order.
/// Touch positions are window pixels with the origin at the top left, as the host sends them.
class HostDriver {
public:
    virtual ~HostDriver() = default;
    virtual void start(const HostStartInfo& info) = 0;
    virtual void step(float dt) = 0;
    virtual void touch(HostTouchPhase phase, int id, float x, float y) = 0;
    virtual void key(int keyCode, bool down) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
};

} // namespace engine
