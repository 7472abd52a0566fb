#pragma once

#include "scenes/saveface/SaveFaceView.h"

#include "engine/math/Vec2.h"

namespace engine {
class Event;
class Node;
class Touch;
} // namespace engine

/// The final show (scene 8): the dressed girl and pet, which can be dragged and mirrored with a
/// tap, the babies in their wandering nests after the maternity illness (a tap sends nests
/// dashing off), two buttons that move the girl between two places, and the you-may-like popup
/// one second in.
class ShowView : public SaveFaceView {
public:
    static constexpr const char* kBackground = "7_bj.csb";
    static constexpr const char* kLayout = "show.csb";
    static constexpr const char* kNestsName = "wo";
    static constexpr const char* kBabyName = "wa";
    static constexpr const char* kButton1 = "an1";
    static constexpr const char* kButton2 = "an2";
    static constexpr int kLayoutZ = 2;
    static constexpr int kLayoutTag = 2;
    /// Units per second along a leg's longer axis.
    static constexpr float kWanderSpeed = 100.f;
    static constexpr float kTurnSeconds = 15.f;
    static constexpr float kDashSeconds = 1.f;
    /// Furthest a finger may travel (each axis, window units) for a tap that mirrors.
    static constexpr int kTapSlack = 10;
    static constexpr engine::Vec2 kGirlPlace1{549.31f, 371.82f};
    static constexpr engine::Vec2 kGirlPlace2{1049.31f, 371.82f};

    static ShowView* create();

    void onRun() override;
    /// The pet picture, and with the maternity illness the babies and their nests.
    void addPet();
    /// The girl's endless blink.
    void onGirlEye();
    /// Shows the nest and starts its wandering in the next frame; null is ignored.
    void addWaAction(engine::Node* node);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    engine::Node* getNest(int k) const;

protected:
    ShowView() = default;

private:
    engine::Node* child(const char* name) const;
    /// A random window point in the nest container's space.
    engine::Vec2 randomTarget() const;
    void startLeg(engine::Node* nest);
    void dash(engine::Node* nest);
    void pulse(engine::Node* button);
    void pressButton(engine::Node* pressed, engine::Node* other, const engine::Vec2& girlPlace);

    engine::Vec2 startTouch;
    engine::Vec2 lastTouch;
};
