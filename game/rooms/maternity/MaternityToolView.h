#pragma once

#include "rooms/common/ToolTrayView.h"

namespace engine {
class Event;
class Node;
class Touch;
} // namespace engine

/// The maternity room's tool tray ("5_ui.csb"). Its frame "kuang" holds two groups: "tool1"
/// (towel, shaver, disinfectant, syringe) prepares the belly; after the room's syringe push the
/// room brings the frame back with "tool2" (gel, ultrasound probe, oxygen mask, delivery device),
/// whose last tool prepares the birth. Input opens once the frame has slid in and stays open;
/// which tool reacts depends only on which one is white.
class MaternityToolView : public ToolTrayView {
public:
    static constexpr const char* kLayout = "5_ui.csb";
    static constexpr float kSlideOffset = 300.f;

    static MaternityToolView* create();

    /// Loads the tray, greys every tool but the towel, slides the frame in and publishes the tray
    /// in `MaternityToolViewInstance`.
    void onRun() override;
    /// "kuang"/"tool2" hidden; every tool whose tag is not 1 tinted grey.
    void addInItTool();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    bool getIsTouchOn() const { return isTouchOn; }

protected:
    MaternityToolView() = default;

private:
    /// The room's pet node: the child of the room's "pet" tagged with the chosen pet.
    engine::Node* petNode() const;
    engine::Node* roomNode(const char* name) const;
    void onPickedUp(engine::Node* tool);
    /// One move of the tool in hand; false when the copy must not follow the finger this time.
    bool onWork(engine::Node* tool, const engine::Vec2& finger);
    bool isStepDone(const engine::Node* tool) const;
    void onHandOver(engine::Node* tool);
    /// The frame leaves to the right.
    void sendFrameAway();

    bool isTouchOn = false;
};

/// The maternity tray while it lives: set by every tray's `onRun`, never cleared. Readers (the
/// room) use it only while that tray is still their own child.
extern MaternityToolView* MaternityToolViewInstance;
