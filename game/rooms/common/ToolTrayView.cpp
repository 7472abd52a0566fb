/*
 * Carries a tool from touch to hand-over for the trays built on it. A subclass's touch handlers
 * pick a tool, work out where the dragged copy's tip is, and feed hits on a layer into the
 * progress step, which drives the room's bar and the layer's opacity. When the tool's work is
 * done, it is recorded as finished and the next step runs after a delay. Progress is kept once per
 * tray, not per tool or layer, which fits the rule that one tool is usable at a time. The tray
 * must already be a child of its room when progress starts, because the bar is found through the
 * parent.
 */
#include "rooms/common/ToolTrayView.h"

#include "rooms/common/RoomConventions.h"

#include "framework/MoxiData.h"
#include "framework/MoxiEffectManager.h"
#include "framework/MoxiReaderManager.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cstdlib>

using engine::Node;
using engine::Vec2;

namespace {
constexpr const char* kTag = "ToolTrayView";
constexpr int kFullPercent = 100;
} // namespace

bool ToolTrayView::isUsable(const Node* tool) { return tool && tool->getColor() == engine::Color3B::white(); }

void ToolTrayView::setUsable(Node* tool, bool usable) {
    if (tool) tool->setColor(usable ? engine::Color3B::white() : kGrey);
}

// `next` may be null, as for a last tool: then the old tool just turns grey.
void ToolTrayView::handOver(Node* tool, Node* next) {
    setUsable(tool, false);
    if (next) {
        MoxiEffectManager::getInstance().addFinishedPar(next);
        setUsable(next, true);
    }
}

engine::LoadingBar* ToolTrayView::getProgressBar() const { return progressBar.get(); }

Node* ToolTrayView::frame() const { return room::child(getUINode(), "kuang"); }

Node* ToolTrayView::tool(const char* name) const { return room::child(frame(), name); }

void ToolTrayView::addTrayLayout(const char* layout) {
    Node* ui = MoxiReaderManager::getNodeFromStudio680_1024(layout, ALIGNTYPE_RIGHT_MIDDLE, SCALETYPE_FIT);
    setUINode(ui);
    addChild(ui);
}

// If no tool has the name `first`, all of them turn grey and `pickTool` finds none in the frame.
void ToolTrayView::setOnlyUsable(const char* first) {
    Node* kuang = frame();
    if (!kuang) return;
    for (Node* t : kuang->getChildren()) setUsable(t, t->getName() == first);
}

// Null also when the parent is not a `MoxiBaseView`, and the lookups built on this then give null
// as well.
MoxiBaseView* ToolTrayView::getRoom() const { return dynamic_cast<MoxiBaseView*>(getParent()); }

Node* ToolTrayView::getRoomUINode() const {
    MoxiBaseView* room = getRoom();
    return room ? room->getUINode() : nullptr;
}

Node* ToolTrayView::getProgressNode() const { return room::child(getRoomUINode(), kProgressName); }

void ToolTrayView::startBar() {
    // Set before the bar is looked up, so a room without one is logged once per tool step and not
    // on each move.
    barRunning_ = true;
    Node* bar = getProgressNode();
    if (!bar) {
        // Without a bar to wait for, the steps count from now on.
        FC_LOGE(kTag, "the room has no progress bar \"%s\"; the step counts without it", kProgressName);
        isBarShown = true;
        return;
    }
    // The action runs on the room's bar, not on a node of the tray, so it holds the tray weakly
    // and does nothing if the tray is gone by then.
    engine::WeakPtr<ToolTrayView> self(this);
    bar->runAction(engine::Sequence::createWith(engine::ScaleTo::create(kBarScaleIn, 1.f), engine::CallFunc::create([self] {
        if (ToolTrayView* tray = self.get()) tray->isBarShown = true;
    })));
    progressBar = dynamic_cast<engine::LoadingBar*>(bar->getChildByName(kLoadingBarName));
    if (engine::LoadingBar* loading = progressBar.get()) {
        loading->setPercent(0.f);
    } else {
        FC_LOGE(kTag, "\"%s\" holds no \"%s\"; the bar shows nothing", kProgressName, kLoadingBarName);
    }
}

bool ToolTrayView::addJinDuTiao(Node* layer, int target) {
    // Also answers the moves that come after completion: the layer then sits on its target, so
    // they return true without starting the bar again. `target` must lie within 0 to 255, or the
    // stored byte would never equal it.
    if (!layer || layer->getOpacity() == target) return true;
    if (!barRunning_) startBar();
    if (!isBarShown) return false;

    // The count survives a release, so a tool picked up again goes on from where it stopped. For a
    // layer going from 1 to 255, 49 counted moves reach 98 % and opacity 246; the 50th skips the
    // step hook and sets 255. Going from 255 to 0, the 49th leaves 10.
    progressPercent += kPercentPerStep;
    engine::LoadingBar* loading = progressBar.get();
    if (loading) loading->setPercent(float(progressPercent));
    if (progressPercent < kFullPercent) {
        onJinDuTiaoStep(layer, target);
        return false;
    }

    if (loading) loading->setPercent(float(kFullPercent));
    // Cleared before the done hook runs, so the next tool starts at 0 % and brings the bar in
    // again. `isBarShown` stays true, so that tool's first move already counts.
    progressPercent = 0;
    progressBar.reset();
    barRunning_ = false;
    if (Node* bar = getProgressNode()) {
        bar->runAction(engine::Sequence::createWith(engine::DelayTime::create(kBarHideDelay),
                                                    engine::ScaleTo::create(kBarScaleOut, 0.f)));
    }
    // The target is set before the hook, so an override sees the finished opacity and may still
    // change it.
    layer->setOpacity(static_cast<uint8_t>(target));
    onJinDuTiaoDone(layer, target);
    MoxiEffectManager::getInstance().addFinishedPar(layer);
    return true;
}

void ToolTrayView::onJinDuTiaoStep(Node* layer, int target) {
    layer->setOpacity(room::stepOpacity(layer->getOpacity(), target));
}

void ToolTrayView::onJinDuTiaoDone(Node*, int) {}

// Usable and finished are separate tests because a finished tool stays white until its hand-over.
Node* ToolTrayView::pickTool(std::initializer_list<Node*> groups, const Vec2& worldPoint) const {
    for (Node* group : groups) {
        if (!group) continue;
        for (Node* tool : group->getChildren())
            if (getIsClickNode(tool, worldPoint) && isUsable(tool) && !isFinished(tool)) return tool;
    }
    return nullptr;
}

// World y grows upward while `b` is measured downward, hence the plus sign. A 100 x 80 copy at
// scale 0.5 under a finger at (300, 200), with a = 10 and b = 20, has its tip at (280, 210).
Vec2 ToolTrayView::toolTip(const Vec2& finger, float a, float b) const {
    engine::Sprite* copy = getDropingView();
    if (!copy) return finger;
    const engine::Size size = copy->getContentSize();
    return {finger.x - (size.width / 2.f - a) * copy->getScaleX(),
            finger.y + (size.height / 2.f - b) * copy->getScaleY()};
}

void ToolTrayView::addNozzle(const char* particles, float x, float y, float scale, const char* loop) {
    if (engine::Sprite* copy = getDropingView()) {
        auto* system = engine::ParticleSystem::create(particles);
        copy->addChild(system, -1);
        copy->setScale(MoxiScreenManager::getScreenSmallScale(680.f, 1024.f) * scale);
        // The unscaled size is right here: the particles are a child of the copy and take on its
        // scale. The loop sound starts even when there is no copy.
        const engine::Size size = copy->getContentSize();
        system->setPosition(size.width * x, size.height * y);
    }
    playLoopEffect(loop);
}

void ToolTrayView::playPetVoice() {
    const int pet = MoxiData::getInstance().getPet();
    if (pet < 1 || pet > 4) return;
    if (std::rand() % 4 == 1) onPlayEffect(pet <= 2 ? kBark : kMeow);
}

bool ToolTrayView::isFinished(const Node* tool) const {
    return std::find(finished_.begin(), finished_.end(), tool) != finished_.end();
}

void ToolTrayView::handOverLater(Node* finished, std::function<void()> step) {
    // Recorded at once, ahead of the delay, to close the gap in which the tool is still white.
    // Entries are never removed, so a tool stays finished for the tray's lifetime. A repeated call
    // adds no second entry but does schedule `step` again.
    if (finished && !isFinished(finished)) finished_.push_back(finished);
    Node* ui = getUINode();
    if (!ui) {
        FC_LOGE(kTag, "no tray layout to run the hand-over on; handing over at once");
        // Here `step` runs before this function returns, so a caller cannot count on the delay.
        step();
        return;
    }
    ui->runAction(engine::Sequence::createWith(engine::DelayTime::create(kHandOverDelay),
                                               engine::CallFunc::create(std::move(step))));
}
