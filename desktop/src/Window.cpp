/*
 * Shows the game's pictures in a desktop window and turns mouse and keyboard events into game
 * input, using SDL where it is built in. Window::open makes the window and returns it only once
 * init has succeeded, so pump, show and seconds can rely on the renderer, the texture and the
 * clock. The window may be smaller than the game: scale_ links the two, with the picture stretched
 * on output and the mouse position divided by it on input. Without SDL, open only reports an
 * error.
 */
#include "desktop/Window.h"

#include "engine/base/Log.h"
#include "engine/render/Picture.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#if defined(FC_HAVE_SDL)
#include <SDL.h>
#endif

namespace desktop {

// An environment variable that is set but empty counts as no display.
bool Window::displayAvailable() {
#if defined(FC_HAVE_SDL)
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

#if defined(FC_HAVE_SDL)

namespace {

class SdlWindow : public Window {
public:
    // init may have stopped halfway, so each handle is checked. The texture belongs to the
    // renderer and the renderer to the window, hence the order.
    ~SdlWindow() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        // A full quit also closes the desktop-bus connection SDL opens with the video system.
        SDL_Quit();
    }

    bool init(int width, int height, std::string& error) {
        width_ = width;
        height_ = height;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        // Scale down (never up) so the whole game fits the usable part of the first screen.
        SDL_Rect usable{0, 0, width, height};
        // Without usable bounds the game's own size stands in, which makes the scale 0.95.
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, width, height};
        // A 1080 x 1920 game on a usable area of 1920 x 1040 is limited by its height: 0.95 * 1040
        // / 1920 is about 0.515, which gives a window of 556 x 988.
        double fit = std::min({1.0, 0.95 * usable.w / width, 0.95 * usable.h / height});
        // toGame divides by the scale, so it must not be zero.
        scale_ = fit > 0.0 ? fit : 1.0;
        int w = std::max(1, int(width * scale_ + 0.5)), h = std::max(1, int(height * scale_ + 0.5));
        window_ = SDL_CreateWindow("Fluffy Clinic", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = std::string("cannot draw into the window: ") + SDL_GetError();
            return false;
        }
        // SDL reads this hint when a texture is created, so it has to be set before the next call.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // RGBA bytes as the picture hands them out; the picture is opaque, so no blending.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_) {
            error = std::string("cannot make the window's texture: ") + SDL_GetError();
            return false;
        }
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        start_ = SDL_GetPerformanceCounter();
        return true;
    }

    // Handles all waiting events and returns false once the player wants to quit. Only the left
    // button acts as a finger, and down_ keeps its touches paired: motion counts only while it is
    // held, and a release without a press is dropped.
    bool pump(const Input& input) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !down_) {
                    down_ = true;
                    if (input.finger) input.finger(FingerPhase::Down, toGame(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (down_ && input.finger) input.finger(FingerPhase::Move, toGame(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && down_) {
                    down_ = false;
                    if (input.finger) input.finger(FingerPhase::Up, toGame(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
                // Holding the key down sends repeats, which are ignored so that one press is one
                // step back.
                if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat && input.back) input.back();
                break;
            default: break;
            }
        }
        return true;
    }

    void show(const engine::Picture& picture) override {
        // The texture and the row length below are fixed to the size given to init, so a picture
        // of another size cannot be uploaded.
        if (picture.width() != width_ || picture.height() != height_) {
            FC_LOGE("window", "picture of %dx%d for a %dx%d window; not shown", picture.width(), picture.height(), width_,
                    height_);
            return;
        }
        rgba_.resize(size_t(width_) * size_t(height_) * 4);
        picture.toRgba(rgba_.data(), size_t(width_) * 4);
        SDL_UpdateTexture(texture_, nullptr, rgba_.data(), width_ * 4);
        // SDL does not promise what the back buffer holds after a present, so each frame starts
        // with a clear.
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    double seconds() const override {
        // The counters are subtracted as integers, so a large start value costs no precision.
        return double(SDL_GetPerformanceCounter() - start_) / double(SDL_GetPerformanceFrequency());
    }

private:
    // At scale 0.5 in a game 1080 wide, window x 300 becomes 600, while 540 would become 1080 and
    // is held at 1079. A drag past the edge thus stays inside the game.
    WindowPoint toGame(int x, int y) const {
        return {float(std::clamp(x / scale_, 0.0, double(width_ - 1))), float(std::clamp(y / scale_, 0.0, double(height_ - 1)))};
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    double scale_ = 1.0;
    bool down_ = false;
    Uint64 start_ = 0;
    std::vector<uint8_t> rgba_;
};

} // namespace

std::unique_ptr<Window> Window::open(int width, int height, std::string& error) {
    auto window = std::make_unique<SdlWindow>();
    // On failure the half-built window is destroyed here, and its destructor releases what init
    // had made.
    if (!window->init(width, height, error)) return nullptr;
    return window;
}

#else

std::unique_ptr<Window> Window::open(int, int, std::string& error) {
    error = "this runner was built without SDL2; use --headless";
    return nullptr;
}

#endif

} // namespace desktop
