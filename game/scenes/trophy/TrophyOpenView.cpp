/*
 * Builds the award popup and times its end. onRun lays out the sheet and the studio root, lets
 * onJiangBei pick the cup by the manager's waiting id, and then clears that id. The rays start
 * hidden but already turning; the cup's growth ends in a callback that finds them by name and
 * shows them. The scene change sits in a separate sequence on the popup itself, so it runs even
 * when no cup matched.
 */
#include "scenes/trophy/TrophyOpenView.h"

#include "framework/MoxiReaderManager.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"
#include "scenes/trophy/TrophyManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstants.h"
#include "engine/action/ActionRotate.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/particle/ParticleSystem.h"

#include <new>
#include <vector>

namespace {

engine::ActionInterval* backOutScale(float seconds, float scale) {
    return engine::EaseBackOut::create(engine::ScaleTo::create(seconds, scale));
}

} // namespace

TrophyOpenView* TrophyOpenView::create() { return finishCreate(new (std::nothrow) TrophyOpenView()); }

void TrophyOpenView::onRun() {
    addGrayLayer();

    engine::Node* root = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_CENTER, SCALETYPE_FIT, 680.f, 1024.f);
    setUINode(root);
    addChild(root);

    // Must come before the id is cleared: onJiangBei compares the cups' tags with it, and after
    // the reset no cup of trophies 1 to 5 would match.
    onJiangBei();
    TrophyManager::getInstance().setNewOpenTrophy(0);

    if (engine::Node* rays = root->getChildByName(kRaysName)) {
        rays->setVisible(false);
        // RotateTo takes absolute angles, so the callback puts 360 back to 0 for the next round to
        // turn from the start again.
        rays->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::RotateTo::create(1.f, 180.f), engine::RotateTo::create(1.f, 360.f),
             engine::CallFuncN::create([](engine::Node* n) { n->setRotation(0.f); })})));
    }

    // The switch clears the effect layer, popup included, before the removal runs: it then finds
    // no parent and does nothing.
    runAction(engine::Sequence::create({engine::DelayTime::create(kShowSeconds),
                                        engine::CallFunc::create([] { MoxiScreenManager::getInstance().changeScene(SCENE_TROPHY, true); }),
                                        engine::RemoveSelf::create()}));

    MoxiSoundManager::getInstance().onPlayEffect(kOpenSound);
}

void TrophyOpenView::onJiangBei() {
    engine::Node* root = getUINode();
    if (!root) return;
    const int waiting = TrophyManager::getInstance().getNewOpenTrophy();
    // A copy: the burst joins the root's children while they are walked.
    const std::vector<engine::Node*> children = root->getChildren();
    for (engine::Node* cup : children) {
        if (cup->getName() != kCupName) continue;
        if (cup->getTag() != waiting) {
            cup->setVisible(false);
            continue;
        }
        cup->setVisible(true);
        MoxiSoundManager::getInstance().onPlayEffect(kCupSound);
        engine::ParticleSystem* burst = engine::ParticleSystem::create(kCupParticle);
        burst->setPosition(cup->getPosition());
        root->addChild(burst);
        // Growth starts from nothing; the endless pulse between 1.2 and 0.8 is started by the
        // callback, once scale 1 is reached.
        cup->setScale(0.f);
        cup->runAction(engine::Sequence::create(
            {backOutScale(0.5f, 1.f), engine::CallFuncN::create([](engine::Node* grown) {
                 // The parent is looked up when the growth ends, so the callback holds no pointer
                 // to the root.
                 engine::Node* rays = grown->getParent() ? grown->getParent()->getChildByName(kRaysName) : nullptr;
                 if (rays) rays->setVisible(true);
                 grown->runAction(engine::RepeatForever::create(
                     engine::Sequence::create({backOutScale(0.5f, 1.2f), backOutScale(0.5f, 0.8f)})));
             })}));
    }
}
