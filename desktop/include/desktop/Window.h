#pragma once

#include "desktop/ScriptPlayer.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Picture;
}

namespace desktop {

/// The desktop window: shows the game's picture scaled to fit the screen and turns the mouse
/// into one finger and Escape into the back key. Only built with SDL2.
class Window {
public:
    struct Input {
        std::function<void(FingerPhase, WindowPoint)> finger; ///< game window pixels, top left origin
        std::function<void()> back;
    };

    /// Opens a window for a game of `width` x `height`; null (with `error`) when it cannot.
    static std::unique_ptr<Window> open(int width, int height, std::string& error);
    /// Whether a window could be opened here at all (a display is set and SDL is built in).
    static bool displayAvailable();

    virtual ~Window() = default;
    /// Handles pending events; false once the window was closed.
    virtual bool pump(const Input& input) = 0;
    /// Shows the picture (the game's size) scaled into the window.
    virtual void show(const engine::Picture& picture) = 0;
    /// Seconds since the window opened, from a monotonic clock.
    virtual double seconds() const = 0;
};

} // namespace desktop
