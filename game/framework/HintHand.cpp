#include "framework/HintHand.h"

#include "framework/MoxiScreenManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionMove.h"
#include "engine/sprite/Sprite.h"

namespace hinthand {

engine::Sprite* makeSlidingHand(const std::string& picture, const std::string& name, const engine::Vec2& from,
                                const engine::Vec2& to) {
    auto* hand = engine::Sprite::create(picture);
    hand->setName(name);
    hand->setAnchorPoint({0.2f, 1.f});
    hand->setScale(MoxiScreenManager::getScreenSmallScale(680.f, 1024.f));
    hand->setPosition(from);
    hand->runAction(engine::RepeatForever::create(
        engine::Sequence::createWith(engine::MoveTo::create(1.f, to), engine::MoveTo::create(0.01f, from))));
    return hand;
}

} // namespace hinthand
