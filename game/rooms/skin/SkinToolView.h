#pragma once

#include "rooms/common/ToolTrayView.h"

namespace engine {
class Event;
class Node;
class Touch;
} // namespace engine

class SkinView;

/// The skin room's tool tray ("6_ui.csb"): razor "tixudao", germ detector "yiqi", laser
/// "jiguang", ointment "yaogao", hair-growth spray "shengfaji" and scissors "jiandao", children of
/// the frame "kuang", usable one after the other. The detector's step is finished by the room
/// (five germs flicked away); the scissors send the tray off and bring the room's patterns.
///
/// Unlike the maternity tray it has no input gate: a white tool can be picked up while the frame
/// is still sliding in.
class SkinToolView : public ToolTrayView {
public:
    static constexpr const char* kLayout = "6_ui.csb";
    static constexpr float kSlideInDelay = 1.f;
    static constexpr float kSlideDuration = 0.5f;
    static constexpr float kFrameX = 604.28f;
    static constexpr float kFrameAwayX = 804.28f;
    static constexpr float kFrameY = 469.47f;
    static constexpr float kOintmentFade = 0.3f;
    static constexpr const char* kSprayLoop = "pengwu.mp3";

    static SkinToolView* create();

    /// Loads the tray, slides the frame in after 1 s, greys every tool but the razor and publishes
    /// the tray in `SkinToolViewInstance`.
    void onRun() override;
    /// The razor white, every other tool grey.
    void addInItTool();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    SkinToolView() = default;

    /// The fur grows whatever the target; the laser's spots fade while the skin reddens.
    void onJinDuTiaoStep(engine::Node* layer, int target) override;
    void onJinDuTiaoDone(engine::Node* layer, int target) override;

private:
    SkinView* room() const;
    engine::Node* petLayer(const char* name) const;
    void onPickedUp(engine::Node* tool, engine::Touch* touch);
    void onWork(engine::Node* tool, const engine::Vec2& finger);
    /// The release's done test and hand-over of the tool in hand.
    void onFinish(engine::Node* tool);
    /// The scissors tool: the frame leaves, then the patterns come and the big scissors grow.
    void onShowPatterns();
};

/// The skin tray while it lives: set by every tray's `onRun`, never cleared. Its reader (the
/// room's fifth flicked germ) uses it only while that tray is the room's own child.
extern SkinToolView* SkinToolViewInstance;
