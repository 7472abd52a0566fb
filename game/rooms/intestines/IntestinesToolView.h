#pragma once

#include "rooms/common/ToolTrayView.h"

namespace engine {
class Event;
class Node;
class Sprite;
class Touch;
} // namespace engine

class IntestinesView;

/// The intestines room's tool tray ("4_ui.csb"), added by the room once the belly panel is open:
/// tweezers "niezi", sprayer "penshuiqi" and cleaner "qingxiqi", children of the frame "kuang".
/// The tweezers carry the five swallowed things into the bin one by one; the room enables the
/// sprayer when the three big pieces are broken; the sprayer fills the belly with liquid that
/// dissolves the fragments, and the cleaner takes liquid and dirt away, which ends the treatment.
///
/// No input gate: a white tool can be picked up while the frame is still sliding in.
class IntestinesToolView : public ToolTrayView {
public:
    static constexpr const char* kLayout = "4_ui.csb";
    static constexpr float kSlideInDelay = 0.5f;
    static constexpr float kSlideDuration = 0.5f;
    static constexpr float kFrameX = 610.f;
    static constexpr float kFrameAwayX = 810.f;
    static constexpr float kFrameY = 480.f;
    static constexpr float kCloseDelay = 0.2f;
    static constexpr float kCarryBack = 0.5f;
    static constexpr const char* kFlagName = "flag";
    static constexpr const char* kTweezersOpen = "4changwei/dh5.png";
    static constexpr const char* kTweezersShut = "4changwei/dh4.png";
    static constexpr const char* kSprayLoop = "pengwu.mp3";
    static constexpr const char* kCleanLoop = "xi.mp3";

    static IntestinesToolView* create();

    /// Loads the tray, slides the frame in after 0.5 s, greys every tool but the tweezers and
    /// publishes the tray in `IntestinesToolViewInstance`.
    void onRun() override;
    /// The tweezers white, every other tool grey.
    void addInItTool();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    bool getIsBinAway() const { return isBinAway; }

protected:
    IntestinesToolView() = default;

    /// The sprayer's liquid dissolves the fragments; the cleaner's dirt follows the liquid.
    void onJinDuTiaoStep(engine::Node* layer, int target) override;
    void onJinDuTiaoDone(engine::Node* layer, int target) override;

private:
    IntestinesView* room() const;
    void onPickedUp(engine::Node* tool, engine::Touch* touch);
    /// One move of the tweezers: take a thing, or drop the carried one into the bin.
    void onTweezersMoved(const engine::Vec2& finger);
    /// The closing of the tweezers on `thing`, 0.2 s after they touched it.
    void onTweezersShut(engine::Node* thing);
    void onDeposit(engine::Sprite* copy, engine::Node* flag);
    void onTweezersEnded();

    bool isBinAway = true;
};

/// The intestines tray while it lives: set by every tray's `onRun`, never cleared. Its reader
/// (the room's third broken piece) uses it only while that tray is the room's own child.
extern IntestinesToolView* IntestinesToolViewInstance;
