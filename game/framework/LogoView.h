#pragma once

#include "framework/MoxiBaseView.h"

/// The logo scene (scene 1): the logo over the window, then the title behind the curtain.
class LogoView : public MoxiBaseView {
public:
    static constexpr const char* kPicture = "logo.png";
    static constexpr float kShowTime = 0.5f;

    static LogoView* create();

    /// Adds the logo at the window's centre, scaled to cover, and switches to the title 0.5 s
    /// later.
    void onRun() override;

protected:
    LogoView() = default;
};
