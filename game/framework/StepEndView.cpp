/*
 * Launches a set of balloon sprites with a cheer. Each balloon runs its own action sequence that
 * ends by removing it, so no list of them is kept and the overlay itself stays when they are gone.
 */
#include "framework/StepEndView.h"

#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

#include <cstdio>
#include <cstdlib>
#include <new>

StepEndView* StepEndView::create() { return finishCreate(new (std::nothrow) StepEndView()); }

void StepEndView::addBalloons(engine::Node* parent) {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const float s = MoxiScreenManager::getScreenSmallScale(680.f, 1024.f);
    for (int i = 0; i < kBalloonCount; ++i) {
        // Indexes 0 to 7 give pictures 1, 2, 3, 4 and then 1 to 4 again. The number also picks the
        // column: in a window 1000 wide, picture 3 rises at x = 600.
        const int picture = i % 4 + 1;
        char file[32];
        std::snprintf(file, sizeof file, kBalloonPattern, picture);
        auto* balloon = engine::Sprite::create(file);
        if (!balloon) continue;
        parent->addChild(balloon);
        balloon->setScale(2.f * s);
        const float x = win.width / 5.f * static_cast<float>(picture);
        // The scale must be set first, as it is read here. A picture 100 high at scale 1 starts at
        // y = -50, so with a centred anchor its top just touches the bottom edge.
        balloon->setPosition(x, -(balloon->getContentSize().height / 2.f) * balloon->getScaleY());
        const float flight = static_cast<float>(std::rand() % 20 + 10) / 10.f;
        auto* rise = engine::MoveTo::create(flight, engine::Vec2{x, win.height});
        // Balloons 4 to 7 use the same columns as 0 to 3, and the delay separates the two starts.
        if (i >= 4) {
            balloon->runAction(engine::Sequence::createWith(engine::DelayTime::create(kSecondWaveDelay), rise,
                                                            engine::RemoveSelf::create()));
        } else {
            balloon->runAction(engine::Sequence::createWith(rise, engine::RemoveSelf::create()));
        }
    }
}

void StepEndView::onRun() {
    addBalloons(this);
    MoxiSoundManager::getInstance().onPlayEffect(kCheerSound);
}

// Returning true claims the touch.
bool StepEndView::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
