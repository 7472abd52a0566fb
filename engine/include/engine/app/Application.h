#pragma once

namespace engine {

/// What the drawing surface is asked to have; the engine asks before it has a window.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

/// The game's application: the hooks the engine calls over the app's life.
///
/// The engine asks for `glContextAttrs` before the window exists, calls
/// `applicationDidFinishLaunching` once it has the window, and the two lifecycle hooks when the
/// host app goes to the background and comes back. All on the main thread.
class Application {
public:
    virtual ~Application() = default;

    virtual GLContextAttrs glContextAttrs() const { return {}; }
    /// Builds the game; false reports a failed launch (logged by the engine).
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace engine
