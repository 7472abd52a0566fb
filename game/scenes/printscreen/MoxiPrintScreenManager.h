#pragma once

#include "framework/MoxiSingleton.h"

#include "engine/base/RefPtr.h"

namespace engine {
class RenderTexture;
}

/// Takes the picture of the screen and hands it to the host: the background, main and dialog
/// layers (not the button bar, not the effect layer) are drawn into one render texture, written
/// once per capture as a PNG file to the path the host gives, and 0.3 s after each press the
/// host is asked to save, share or mail it.
///
/// Main thread only.
class MoxiPrintScreenManager {
public:
    /// What the host is asked to do with the picture.
    enum Mode { MODE_NONE = 0, MODE_SAVE = 1, MODE_SHARE = 2, MODE_EMAIL = 3 };
    /// Between a press and its host call.
    static constexpr float kHandOverDelay = 0.3f;

    /// The one manager, created on first use with no picture, nothing handed over, mode 0.
    static MoxiPrintScreenManager& getInstance();

    /// Draws the three layers into the picture (made at the window's size on first use, filled
    /// with opaque black before each capture) and starts a new capture; null when no picture
    /// could be made.
    engine::RenderTexture* printScreen();

    void savePrintScreen();
    void sendEmailPrintScreen();
    void sharePrintScreen();
    /// Writes the capture's file unless this capture was written already, then schedules the
    /// host call for the current mode. Nothing is scheduled when the host gives an empty path or
    /// the file cannot be written; a host without a picture folder is still asked.
    void beginSavePrintScreen();
    /// The host call for the current mode.
    void savePrintScreening();
    /// The host call for `mode`; other values call nothing.
    static void savePrintScreening(int what);

    engine::RenderTexture* getPicture() const { return picture.get(); }
    bool getSaved() const { return saved; }
    int getMode() const { return mode; }

private:
    friend class MoxiInstance<MoxiPrintScreenManager>;
    MoxiPrintScreenManager() = default;

    engine::RefPtr<engine::RenderTexture> picture;
    bool saved = false;
    int mode = MODE_NONE;
};
