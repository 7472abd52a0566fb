#pragma once

#include "framework/MoxiBaseView.h"

#include "engine/math/Vec2.h"

/// A selection frame around a node N (the frame's parent) that moves, turns and scales N with
/// the finger: a touch that starts on N moves it, any other touch scales it (0.5 to 2 times, by
/// the larger axis ratio of the finger's distance from N) and turns it around its place. N
/// moved out of the LeftBottom-RightTop area (in N's parent's space) hides and, on release, is
/// removed; a tap on a shown N closes the frame. The frame claims every touch.
class SelectOperateView : public MoxiBaseView {
public:
    static constexpr const char* kFramePicture = "selectflag1.png";

    static SelectOperateView* create(const engine::Vec2& leftBottom, const engine::Vec2& rightTop);

    /// The frame picture, centred; the frame takes its size.
    void onRun() override;
    /// Forgets itself in the manager, then the normal exit.
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    virtual const engine::Vec2& getLeftBottom() const { return leftBottom_; }
    virtual void setLeftBottom(const engine::Vec2& p) { leftBottom_ = p; }
    virtual const engine::Vec2& getRightTop() const { return rightTop_; }
    virtual void setRightTop(const engine::Vec2& p) { rightTop_ = p; }

protected:
    SelectOperateView() = default;

private:
    /// N's place in the world, the centre the finger turns and pinches around.
    engine::Vec2 nodeCentre() const;

    float startScale_ = 1.f;
    engine::Vec2 touchStart_;
    float startAngle_ = 0.f;
    float startRotation_ = 0.f;
    engine::Vec2 leftBottom_;
    engine::Vec2 rightTop_;
};
