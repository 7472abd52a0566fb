#pragma once

#include "framework/MoxiBaseView.h"

/// The map of steps (scene 3) over its looping animations: each of the five steps opens its
/// scene (pet choice, girl's dress-up, hospital, pet's dress-up, show), the cup opens the trophy
/// room. The first claimed touch chooses; every later touch on this map is refused, and the
/// switch the choice starts replaces the map 0.7 s after the release.
///
/// Made only by the scene switch.
class MapView : public MoxiBaseView {
public:
    static constexpr const char* kBackgroundLayout = "ditu_bj.csb";
    static constexpr const char* kLayout = "ditu.csb";
    /// The container of the step nodes, and the name of each step node in it (tag = step).
    static constexpr const char* kStepName = "step";
    static constexpr const char* kCupName = "jiangbei";
    static constexpr const char* kNewStepParticle = "daxing.plist";
    static constexpr const char* kChoiceParticle = "xiaoxing.plist";
    static constexpr const char* kChoiceSound = "click_btn.mp3";

    static MapView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    /// A cancelled touch ends the same way (the base's cancel calls this).
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// Sparkles on the step opened last, once.
    void addNewOpenStep();
    /// The chosen node's bounce, sparkle and sound, and its scene 0.7 s later.
    void onSeleteScene();

    /// The scene a chosen node opens: a step's tag + 3, the cup 9; 0 for anything else.
    static int sceneOf(const engine::Node* chosen);

protected:
    MapView() = default;

private:
    engine::Node* stepContainer() const;
};
