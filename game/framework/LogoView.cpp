#include "framework/LogoView.h"

#include "framework/MoxiScreenManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

#include <new>

LogoView* LogoView::create() { return finishCreate(new (std::nothrow) LogoView()); }

void LogoView::onRun() {
    const engine::Size win = engine::Director::getInstance().getWinSizeInPixels();
    if (engine::Sprite* logo = engine::Sprite::create(kPicture)) {
        logo->setPosition(win.width / 2.f, win.height / 2.f);
        logo->setScale(MoxiScreenManager::getScreenBigScale(680.f, 1024.f));
        addChild(logo);
    } else {
        FC_LOGE("LogoView", "no picture %s; the logo scene shows nothing", kPicture);
    }
    runAction(engine::Sequence::createWith(
        engine::DelayTime::create(kShowTime),
        engine::CallFunc::create([] { MoxiScreenManager::getInstance().changeScene(SCENE_HOME, true); })));
}
