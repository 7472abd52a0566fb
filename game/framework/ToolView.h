#pragma once

#include "framework/MoxiDropView.h"

#include "engine/math/Vec2.h"

#include <string>
#include <vector>

/// When a piece of a tool panel starts to be dragged.
enum TOOL_DROP_TYPE {
    TOOL_DROP_NEVER = 0,
    TOOL_DROP_AT_ONCE = 1,
    /// Once the finger has left the panel by 60 design units: leftwards from where it went down
    /// for a vertical panel, upwards for a horizontal one.
    TOOL_DROP_OUTSIDE = 2,
};

/// The recorded place of one piece of a tool panel.
struct TOOLPOSITION {
    std::string key; ///< the box's name followed by the piece's name
    engine::Vec2 position;
    int tag = -1;
    float rotation = 0.f;
};

/// A panel of tool pieces grouped in boxes, which are clicked or dragged out. Its UI node holds
/// "tool" (whose children are the boxes, each holding pieces), the buttons "qingchumian" and
/// "up", and a background "bg". Pieces named "noclick" or "yingzi" are never picked. A box shows
/// either its open piece (box name + "kai") or its closed one (box name + "guan").
///
/// What a click or a drag does is the subclass's: `onToolDropBegan` decides whether a drag
/// starts (and starts it), the other hooks hear of the drag and of clicks.
class ToolView : public MoxiDropView {
public:
    static constexpr const char* kToolName = "tool";
    static constexpr const char* kClearName = "qingchumian";
    static constexpr const char* kUpName = "up";
    static constexpr const char* kBackgroundName = "bg";
    static constexpr const char* kNoClickName = "noclick";
    static constexpr const char* kOpenSuffix = "kai";
    static constexpr const char* kClosedSuffix = "guan";
    static constexpr const char* kClickSound = "click_btn.mp3";
    /// Pixels a finger may move on each axis and still click.
    static constexpr float kTapSlop = 50.f;
    /// Design units the finger must leave the panel by for TOOL_DROP_OUTSIDE.
    static constexpr float kDropOutDistance = 60.f;
    static constexpr float kWobbleAngle = 20.f;
    static constexpr float kWobbleHalfPeriod = 0.5f;
    static constexpr float kRise = 30.f;
    static constexpr float kRiseDuration = 0.2f;
    static constexpr float kHintJumpDuration = 0.5f;
    static constexpr float kHintJumpHeight = 50.f;
    static constexpr float kHintPause = 0.5f;

    static ToolView* create();

    /// The base's entry, then every piece's place is recorded.
    void onEnter() override;

    /// Picks "qingchumian", else the front-most piece hit in each box, else "up".
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// Whether a drag starts now (the subclass starts it); the default never does.
    virtual bool onToolDropBegan(engine::Touch* touch);
    virtual void onToolDropMoved(engine::Touch* touch);
    virtual void onToolDropEnded(engine::Touch* touch);
    virtual void onToolClick(engine::Touch* touch);
    /// The player closed a box (by toggling it).
    virtual void onCloseHeZi(const std::string& box);
    virtual bool getIsVertical() const { return isVertical_; }
    virtual void setIsVertical(bool vertical) { isVertical_ = vertical; }
    virtual int getDropType() const { return dropType_; }
    virtual void setDropType(int type) { dropType_ = type; }

    /// Every piece shown again at its recorded place and rotation; every box closed.
    void onInitTool();
    /// Toggles the box `node` names (or holds) and closes every other box; with null closes all.
    void onDecodeHeZiState(engine::Node* node);
    /// Hints: the named piece jumps to its place once; twice with a pause; for ever with pauses.
    void onToolClickJump(const std::string& piece);
    void onToolClickMove(const std::string& piece);
    void onForeverJumpTool(const std::string& piece);

    /// Whether the finger at `now` may start a drag under the panel's TOOL_DROP_TYPE.
    bool dropAllowed(const engine::Vec2& now) const;
    const std::vector<TOOLPOSITION>& getToolPositions() const { return places_; }
    const engine::Vec2& getTouchStart() const { return touchStart_; }

protected:
    ToolView() = default;
    /// The boxes under "tool", or none.
    std::vector<engine::Node*> boxes() const;
    /// The recorded place of a piece, or null.
    const TOOLPOSITION* placeOf(const engine::Node* box, const engine::Node* piece) const;

private:
    void recordPieces();
    void showBox(engine::Node* box, bool open);
    bool isBoxOpen(const engine::Node* box) const;
    void hintJump(const std::string& piece, int jumps, bool forever);

    engine::Vec2 touchStart_;
    std::vector<TOOLPOSITION> places_;
    bool isVertical_ = false;
    int dropType_ = TOOL_DROP_NEVER;
};
