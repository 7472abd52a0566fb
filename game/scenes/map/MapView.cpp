/*
 * Shows the map and turns one touch into one scene switch. onRun loads the layouts and sparkles on
 * the step that MapManager reports as newly opened. After that a touch claims a step or the cup as
 * the click node, and its end starts the bounce whose last step changes the scene. The click node
 * is not cleared here, and that is what refuses further touches.
 */
#include "scenes/map/MapView.h"

#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiReaderManager.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"
#include "scenes/map/MapManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"

#include <new>

namespace {

constexpr const char* kTag = "MapView";
constexpr int kFirstStepScene = 3; // step n opens scene n + 3

} // namespace

MapView* MapView::create() { return finishCreate(new (std::nothrow) MapView()); }

// The container and the step nodes inside it share one name, so steps have to be sought among the
// container's children, not under the root.
engine::Node* MapView::stepContainer() const {
    engine::Node* root = getUINode();
    return root ? root->getChildByName(kStepName) : nullptr;
}

void MapView::onRun() {
    engine::Node* background =
        MoxiReaderManager::getActionNodeFromStudio(kBackgroundLayout, ALIGNTYPE_CENTER, SCALETYPE_COVER, true);
    setUIBgNode(background);
    addChild(background);

    engine::Node* root = MoxiReaderManager::getActionNodeFromStudio(kLayout, ALIGNTYPE_CENTER, SCALETYPE_FIT, true);
    setUINode(root);
    addChild(root);
    if (!stepContainer()) FC_LOGE(kTag, "layout %s has no \"%s\" container; no step can be chosen", kLayout, kStepName);
    if (!root->getChildByName(kCupName)) FC_LOGE(kTag, "layout %s has no cup \"%s\"", kLayout, kCupName);

    addNewOpenStep();

    // Hints a room may have left behind.
    if (MoxiEffectLayer* effects = MoxiEffectLayer::getInstance()) {
        effects->removeCricleHead();
        effects->removeMoveHead();
    }
}

// Matches the opened id against the tags of the step nodes; 0 means that nothing new was opened.
void MapView::addNewOpenStep() {
    MapManager& maps = MapManager::getInstance();
    const int opened = maps.getNewOpenMap();
    if (opened >= 1) {
        engine::Node* container = stepContainer();
        engine::Node* step = nullptr;
        if (container) {
            for (engine::Node* child : container->getChildren()) {
                if (child->getName() == kStepName && child->getTag() == opened) {
                    step = child;
                    break;
                }
            }
        }
        if (step) {
            if (MoxiEffectLayer* effects = MoxiEffectLayer::getInstance()) effects->addParticle(kNewStepParticle, step);
        } else {
            FC_LOGW(kTag, "no step node for the opened step %d", opened);
        }
    }
    // Cleared even when no node was found, so the same step is not announced again on the next
    // visit to the map.
    maps.setNewOpenMap(0);
}

bool MapView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Once a node is chosen its switch is under way, and a second choice would start another one.
    if (getClickNode()) return false;
    const engine::Vec2 point = touch->getLocation();
    if (engine::Node* container = stepContainer()) {
        for (engine::Node* step : container->getChildren()) {
            if (step->getName() == kStepName && getIsClickNode(step, point)) {
                setClickNode(step);
                return true;
            }
        }
    }
    // The cup is a child of the root, not of the container, and is tried only when no step was
    // hit.
    engine::Node* root = getUINode();
    engine::Node* cup = root ? root->getChildByName(kCupName) : nullptr;
    if (cup && getIsClickNode(cup, point)) {
        setClickNode(cup);
        return true;
    }
    return false;
}

void MapView::onTouchEnded(engine::Touch*, engine::Event*) { onSeleteScene(); }

// The tag range matters as much as the name: tag 1 gives scene 4 and tag 5 gives scene 8, while a
// step tagged 0 or 6 gives 0.
int MapView::sceneOf(const engine::Node* chosen) {
    if (!chosen) return 0;
    if (chosen->getName() == kCupName) return SCENE_TROPHY;
    if (chosen->getName() == kStepName && chosen->getTag() >= 1 && chosen->getTag() <= 5)
        return chosen->getTag() + kFirstStepScene;
    return 0;
}

void MapView::onSeleteScene() {
    engine::Node* chosen = getClickNode();
    if (!chosen) return;
    // Read before the bounce so that the node returns to its own size: a scale of 0.8 goes to 0.88
    // and back to 0.8.
    const float s = chosen->getScale();
    const int scene = sceneOf(chosen);
    if (scene == 0) FC_LOGE(kTag, "step node with tag %d opens no scene", chosen->getTag());
    // The steps add up to 0.1 + 0.1 + 0.5 = 0.7 s before the switch, which leaves time for the
    // sparkle and sound started below. The scene number is worked out beforehand and captured by
    // value, so the callback needs neither the view nor the node.
    chosen->runAction(engine::Sequence::create({engine::EaseBackOut::create(engine::ScaleTo::create(0.1f, 1.1f * s)),
                                                engine::EaseBackOut::create(engine::ScaleTo::create(0.1f, s)),
                                                engine::DelayTime::create(0.5f), engine::CallFunc::create([scene] {
                                                    if (scene != 0)
                                                        MoxiScreenManager::getInstance().changeScene(scene, true);
                                                })}));
    if (MoxiEffectLayer* effects = MoxiEffectLayer::getInstance()) effects->addParticle(kChoiceParticle, chosen);
    MoxiSoundManager::getInstance().onPlayEffect(kChoiceSound);
}
