#pragma once

#include "framework/MoxiBaseView.h"

/// The more-games button: a picture whose small icon changes every 0.75 s through seven
/// pictures, with a glow running round its edge; a tap opens the app wall over the running scene.
/// The title's button also carries three promoted apps (AddMoreView), is shown one second after
/// it is built and slides in from the left.
class MoreGamesView : public MoxiBaseView {
public:
    static constexpr const char* kLayout = "moregames/moregames.csb";
    static constexpr const char* kButtonPicture = "moregames/mainbtn_more_zh.png";
    static constexpr const char* kGlow = "moregames/anniu_gen.plist";
    static constexpr float kIconPeriod = 0.75f;
    static constexpr int kIconCount = 7;

    static MoreGamesView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// The icon cycle, the glow and (on the title) the three apps.
    void addAction();

    /// The number of the icon picture shown last, shared by every button of the run.
    static int getIconCounter();

protected:
    MoreGamesView() = default;
    /// The button bar's smaller button carries no apps.
    virtual bool carriesApps() const { return true; }
};

/// The button bar's more-games button: the same button, smaller, without apps, shown at once.
class MoreGamesBtnView : public MoreGamesView {
public:
    static constexpr const char* kLayout = "moregames/moregames_btn.csb";

    static MoreGamesBtnView* create();
    void onRun() override;

protected:
    MoreGamesBtnView() = default;
    bool carriesApps() const override { return false; }
};
