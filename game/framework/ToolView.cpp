/*
 * Runs a panel of tool pieces: it records where each piece lies on entry, finds the piece under a
 * finger and turns the touch into a click or a drag. The click node carries that decision:
 * onTouchBegan sets it, onTouchMoved clears it when a drag starts, and onTouchEnded takes an empty
 * one as the end of a drag. The recorded places serve both the reset after a drag and the hint
 * jumps, so onEnter has to run before them.
 */
#include "framework/ToolView.h"

#include "framework/MoxiEffectManager.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"
#include "framework/OperateGeometry.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionJump.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionRotate.h"
#include "engine/action/DelayTime.h"
#include "engine/event/Touch.h"
#include "engine/sprite/Sprite.h"

#include <new>

using engine::Node;
using engine::Vec2;

ToolView* ToolView::create() { return finishCreate(new (std::nothrow) ToolView()); }

void ToolView::onEnter() {
    MoxiDropView::onEnter();
    recordPieces();
}

// A missing UI node or "tool" gives an empty list, so the loops over the boxes then do nothing.
std::vector<Node*> ToolView::boxes() const {
    Node* ui = getUINode();
    Node* tool = ui ? ui->getChildByName(kToolName) : nullptr;
    return tool ? tool->getChildren() : std::vector<Node*>{};
}

void ToolView::recordPieces() {
    // Entering again records the places anew instead of adding duplicates.
    places_.clear();
    for (Node* box : boxes())
        for (Node* piece : box->getChildren())
            places_.push_back({box->getName() + piece->getName(), piece->getPosition(), piece->getTag(),
                               piece->getRotation()});
}

// The result points into places_, so it must not be kept past the next recordPieces.
const TOOLPOSITION* ToolView::placeOf(const Node* box, const Node* piece) const {
    const std::string key = box->getName() + piece->getName();
    for (const TOOLPOSITION& p : places_)
        if (p.key == key && p.tag == piece->getTag()) return &p;
    return nullptr;
}

bool ToolView::dropAllowed(const Vec2& now) const {
    switch (dropType_) {
    case TOOL_DROP_AT_ONCE:
        return true;
    case TOOL_DROP_OUTSIDE: {
        // The threshold grows with the window: at scale 1.5 it is 90, so on a vertical panel a
        // touch that began at x = 600 has to get below 510.
        const float distance = kDropOutDistance * MoxiScreenManager::getScreenSmallScale(680.f, 1024.f);
        return isVertical_ ? touchStart_.x - now.x > distance : now.y - touchStart_.y > distance;
    }
    default:
        return false;
    }
}

bool ToolView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const Vec2 p = touch->getLocation();
    touchStart_ = p;
    // A click leaves its node set when the touch ends, so the old choice is dropped here.
    setClickNode(nullptr);
    Node* ui = getUINode();
    if (!ui) return false;
    if (Node* clear = ui->getChildByName(kClearName); clear && getIsClickNode(clear, p)) {
        setClickNode(clear);
        return true;
    }
    for (Node* box : boxes()) {
        const std::vector<Node*>& pieces = box->getChildren();
        // Later children are drawn on top, hence the backward walk.
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
            Node* piece = *it;
            // Skipped pieces let the touch through to what lies beneath them.
            if (piece->getName() == kNoClickName || piece->getName() == kShadowName) continue;
            if (getIsClickNode(piece, p)) {
                setClickNode(piece);
                return true;
            }
        }
    }
    if (Node* up = ui->getChildByName(kUpName); up && getIsClickNode(up, p)) {
        setClickNode(up);
        return true;
    }
    return false;
}

void ToolView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    Node* click = getClickNode();
    // No click node means the drag is already running.
    if (!click) {
        onToolDropMoved(touch);
        return;
    }
    if (click->getName() == kBackgroundName) return;
    // A refusal by either test keeps the click node, so the next move asks again and the touch can
    // still end as a click.
    if (!dropAllowed(touch->getLocation()) || !onToolDropBegan(touch)) return;
    if (engine::Sprite* copy = getDropingView()) MoxiEffectManager::getInstance().playBigToSmall(copy, {});
    MoxiSoundManager::getInstance().onPlayEffect(kClickSound);
    // From here on the touch is a drag: moves go to onToolDropMoved and the end can no longer
    // click.
    setClickNode(nullptr);
    if (Node* node = getDropNode()) {
        // Swings between -20 and 20 degrees, half a second each way, until onTouchEnded stops it.
        node->runAction(engine::RepeatForever::create(
            engine::Sequence::createWith(engine::RotateTo::create(kWobbleHalfPeriod, -kWobbleAngle),
                                         engine::RotateTo::create(kWobbleHalfPeriod, kWobbleAngle))));
        node->runAction(engine::MoveBy::create(kRiseDuration, {0.f, kRise}));
        setShadowsVisible(node, false);
    }
}

void ToolView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (Node* click = getClickNode()) {
        if (click->getName() != kBackgroundName && operategeom::isTap(touch->getLocation() - touchStart_, kTapSlop)) {
            MoxiSoundManager::getInstance().onPlayEffect(kClickSound);
            onToolClick(touch);
        }
        return;
    }
    // The wobble must stop before the reset, or it would turn the piece away from its restored
    // rotation.
    if (Node* node = getDropNode()) node->stopAllActions();
    // The subclass's end hook runs after this, so it finds the pieces back in place and the boxes
    // closed.
    onInitTool();
    onToolDropEnded(touch);
}

bool ToolView::onToolDropBegan(engine::Touch*) { return false; }
void ToolView::onToolDropMoved(engine::Touch*) {}
void ToolView::onToolDropEnded(engine::Touch*) {}
void ToolView::onToolClick(engine::Touch*) {}
void ToolView::onCloseHeZi(const std::string&) {}

void ToolView::onInitTool() {
    for (Node* box : boxes()) {
        for (Node* piece : box->getChildren()) {
            piece->setVisible(true);
            if (const TOOLPOSITION* place = placeOf(box, piece)) {
                piece->setPosition(place->position);
                piece->setRotation(place->rotation);
            }
        }
    }
    // Has to come last: the loop above has just made the open pieces visible too.
    onDecodeHeZiState(nullptr);
}

void ToolView::showBox(Node* box, bool open) {
    if (Node* kai = box->getChildByName(box->getName() + kOpenSuffix)) kai->setVisible(open);
    if (Node* guan = box->getChildByName(box->getName() + kClosedSuffix)) guan->setVisible(!open);
}

// Visibility is the only record of a box's state; a box without an open piece counts as closed.
bool ToolView::isBoxOpen(const Node* box) const {
    const Node* kai = box->getChildByName(box->getName() + kOpenSuffix);
    return kai && kai->isVisible();
}

void ToolView::onDecodeHeZiState(Node* node) {
    for (Node* box : boxes()) {
        const bool named = node && (box->getName() == node->getName() || node->getParent() == box);
        // Read before showBox changes it. With A open, a click in B closes A and opens B; a second
        // click in B closes it and reports it.
        const bool open = isBoxOpen(box);
        showBox(box, named && !open);
        // Only the box that was asked for and toggled shut counts as closed by the player.
        if (named && open) onCloseHeZi(box->getName());
    }
}

void ToolView::hintJump(const std::string& name, int jumps, bool forever) {
    for (Node* box : boxes()) {
        for (Node* piece : box->getChildren()) {
            if (piece->getName() != name) continue;
            const TOOLPOSITION* place = placeOf(box, piece);
            // Jumping to the recorded place keeps repeated or interrupted hints from drifting.
            const Vec2 home = place ? place->position : piece->getPosition();
            std::vector<engine::FiniteTimeAction*> steps;
            for (int k = 0; k < jumps; ++k) {
                // Two single jumps give jump, pause, jump (1.5 s); an endless hint gives pause,
                // jump, so its rounds are spaced as well.
                if (k > 0 || forever) steps.push_back(engine::DelayTime::create(kHintPause));
                steps.push_back(engine::JumpTo::create(kHintJumpDuration, home, kHintJumpHeight, 1));
            }
            engine::Sequence* run = engine::Sequence::create(steps);
            piece->runAction(forever ? static_cast<engine::Action*>(engine::RepeatForever::create(run)) : run);
        }
    }
}

void ToolView::onToolClickJump(const std::string& piece) { hintJump(piece, 1, false); }
void ToolView::onToolClickMove(const std::string& piece) { hintJump(piece, 2, false); }
void ToolView::onForeverJumpTool(const std::string& piece) { hintJump(piece, 1, true); }
