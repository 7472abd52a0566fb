/*
 * Bounces a node's scale and sets off particle bursts at it. The particle methods differ only in
 * the file name they pass to one shared helper, which puts the particles on the effect layer
 * rather than on the node and then plays the chime. The bounces run as actions on the node itself.
 */
#include "framework/MoxiEffectManager.h"

#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiSoundManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kTag = "MoxiEffectManager";

void burst(engine::Node* node, const std::string& file) {
    if (!node) {
        FC_LOGE(kTag, "no node for \"%s\"", file.c_str());
        return;
    }
    if (MoxiEffectLayer* layer = MoxiEffectLayer::getInstance()) layer->addParticle(file, node);
    MoxiSoundManager::getInstance().onPlayEffect(MoxiEffectManager::kChime);
}

} // namespace

MoxiEffectManager& MoxiEffectManager::getInstance() { return MoxiInstance<MoxiEffectManager>::get(); }

// With a null node nothing runs, and `done` is not called either.
void MoxiEffectManager::playBigToSmall(engine::Node* node, std::function<void()> done) {
    if (!node) return;
    // Both steps are measured from the scale at the call: a node at 0.5 grows to 0.6 and returns
    // to 0.5.
    const float s = node->getScale();
    node->runAction(engine::Sequence::createWith(engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 1.2f * s)),
                                                 engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, s))));
    // A second action beside the bounce; its 0.4 s is the sum of the two 0.2 s steps.
    if (done)
        node->runAction(engine::Sequence::createWith(engine::DelayTime::create(0.4f),
                                                     engine::CallFunc::create(std::move(done))));
}

void MoxiEffectManager::playFineToWide(engine::Node* node) {
    if (!node) return;
    // One value serves both axes, so the node should be uniformly scaled; at 0.5 the width goes to
    // 0.4 and back.
    const float s = node->getScale();
    node->runAction(engine::Sequence::createWith(engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 0.8f * s, s)),
                                                 engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, s, s))));
}

void MoxiEffectManager::addDressUpPar(engine::Node* node) {
    // The remainder is 0 to 2, so adding 1 gives a file number from 1 to 3.
    burst(node, "sanhua" + std::to_string(std::rand() % 3 + 1) + ".plist");
}

void MoxiEffectManager::addFinishedPar(engine::Node* node) {
    burst(node, "wancheng" + std::to_string(std::rand() % 4 + 1) + ".plist");
}

void MoxiEffectManager::addchushengPar(engine::Node* node) { burst(node, "texiao1.plist"); }
