#pragma once

#include "framework/MoxiSingleton.h"
#include "framework/MoxiBaseView.h"
#include "framework/MoxiUIView.h"

/// The rating prompt's pacing: every third build of the map asks for a rating, until the player
/// has once confirmed it ("has_pingfen" in the store). The count lives in memory only.
class PingFenManager {
public:
    static constexpr const char* kRatedKey = "has_pingfen";

    static PingFenManager& getInstance();

    /// One map build: true when it put up the prompt.
    static bool check_add_pingfen();

    int getCount() const { return count; }

private:
    friend class MoxiInstance<PingFenManager>;
    PingFenManager() = default;

    int count = 0;
};

/// The rating prompt on the dialog layer: confirm (the host's rating action, remembered), later or
/// close. It takes every touch while it is open.
class PingFenView : public MoxiUIView {
public:
    static constexpr const char* kLayout = "pingfen_res/PingFen_node.csb";

    static PingFenView* create();
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    PingFenView() = default;
};

/// The title's rate-us button: the host's rating action on every tap.
class RateUsView : public MoxiBaseView {
public:
    static constexpr const char* kLayout = "rateus/rateus_shu.csb";
    static constexpr const char* kPicture = "rateus/pingjia_zhongwen.png";

    static RateUsView* create();
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    RateUsView() = default;
};

/// The title's customer-service button: opens the panel.
class KeFuBtnView : public MoxiBaseView {
public:
    static constexpr const char* kLayout = "kefu/kefu_shu_btn.csb";

    static KeFuBtnView* create();
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    KeFuBtnView() = default;
};

/// The customer-service panel: the contact details are its layout's pictures; "close" closes it.
class KeFuView : public MoxiUIView {
public:
    static constexpr const char* kLayout = "kefu/kefu_shu.csb";

    static KeFuView* create();
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    KeFuView() = default;
};
