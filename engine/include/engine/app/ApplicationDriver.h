#pragma once

#include "engine/app/Application.h"
#include "engine/host/HostDriver.h"

#include <functional>

namespace engine {

/// The engine side a host drives, running a game's Application.
///
/// `start` sets the engine up from what the host hands over (window size, writable folder,
/// asset root), runs the start hook, which makes the application (each start makes a new one;
/// the hook keeps it), records the application's surface attributes and calls its launch hook.
/// `step` runs the host work queued on the bridge, then one frame of the director; the queue
/// runs even while the frame loop is stopped, so a return to the foreground always arrives.
/// Touches arrive in window pixels from the top left and are handed to the event dispatcher
/// from the bottom left; the host's back key becomes KeyCode::BACK, other keys are ignored.
class ApplicationDriver : public HostDriver {
public:
    /// Makes the application for one start; null is logged and starts nothing.
    using StartHook = std::function<Application*()>;

    explicit ApplicationDriver(StartHook hook);

    void start(const HostStartInfo& info) override;
    void step(float dt) override;
    void touch(HostTouchPhase phase, int id, float x, float y) override;
    void key(int keyCode, bool down) override;
    void enterBackground() override;
    void enterForeground() override;

    /// The application of the last start, or null.
    Application* application() const { return app_; }
    /// The surface attributes the last application asked for.
    const GLContextAttrs& contextAttrs() const { return attrs_; }

private:
    StartHook hook_;
    Application* app_ = nullptr;
    GLContextAttrs attrs_;
};

} // namespace engine
