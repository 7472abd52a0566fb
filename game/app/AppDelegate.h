#pragma once

#include "engine/app/Application.h"

/// The game's application: launch builds the game and picks the first screen; going to the
/// background and back stops and restarts the frame loop and does nothing else.
class AppDelegate : public engine::Application {
public:
    static constexpr const char* kViewName = "FluffyClinic";
    static constexpr const char* kConsentKey = "yinsi_agree";

    /// 8 bits per colour and alpha, depth 24, stencil 8, no multisampling.
    engine::GLContextAttrs glContextAttrs() const override;
    /// The surface, the frame rate, the one scene and its layers, the app-list requests, then
    /// the logo (consent given) or the consent dialog. Always reports success.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    /// The application of the last start (the start hook keeps it), or null before any.
    static AppDelegate* current();
    /// The start hook: logs, makes a new application and keeps it, freeing the one before.
    static AppDelegate* onStartHook();
};
