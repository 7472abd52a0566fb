#pragma once

#include "framework/MoxiBaseView.h"

/// The title screen (scene 2): the game's title dropping in and hopping, a pulsing start
/// button, the girl and the pet sliding in, random blinks and the side buttons of the services.
/// Start opens the map behind the curtain; "moregame" asks the host for more games.
///
/// Once start is pressed the screen takes no more touches. Made only by the scene switch.
class HomeView : public MoxiBaseView {
public:
    static constexpr const char* kBackgroundLayout = "kaichang_bj.csb";
    static constexpr const char* kLayout = "kaichang.csb";
    static constexpr const char* kNotePicture = "zhuyi.png";
    static constexpr const char* kTitleName = "title";
    static constexpr const char* kStartName = "start";
    static constexpr const char* kMoreGameName = "moregame";
    static constexpr const char* kCommonName = "common";
    static constexpr const char* kGirlName = "girl";
    static constexpr const char* kPetName = "pet";
    /// The closed-eye overlays are "biyan1" to "biyan3".
    static constexpr const char* kEyePattern = "biyan%d";
    static constexpr int kEyeCount = 3;
    static constexpr const char* kStartSound = "click_btn.mp3";
    static constexpr const char* kStartParticle = "xiaoxing.plist";
    static constexpr float kBlinkPeriod = 2.1f;

    static HomeView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// The title's drop and hop, the start button's delayed reveal and its pulse from 1 s.
    void onTitleStart();
    /// The girl and the pet slide in from either side.
    void onRoleStart();
    /// The endless blink: one random overlay shows for 0.1 s every 2.1 s.
    void onEye();
    /// The start button's endless pulse around `startScale`.
    void Action();
    /// The start press: sparkle, bounce and the map 0.2 s later.
    void onStart();

    float getStartScale() const { return startScale; }
    engine::Node* getEyeNode() const { return eyeNode; }

protected:
    HomeView() = default;

private:
    /// A direct child of the layout root; a missing one is logged.
    engine::Node* part(const char* name) const;

    float startScale = 0.f;
    engine::Node* eyeNode = nullptr;
};
