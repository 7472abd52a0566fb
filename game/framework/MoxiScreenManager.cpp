/*
 * Runs the switch from one scene to the next and works out how a design fits the window. A switch
 * records the target, quiets what the old scene left running and empties its layers;
 * `loadingCallBack` then builds the new view from `currentScene`. Without a curtain all of this
 * happens inside the call. With one, the later steps hang on the curtain as a timed sequence, so
 * taking the curtain off the effect layer drops those that have not run. The scale and node
 * getters change nothing and work from the current window size or parent chain on each call.
 */
#include "framework/MoxiScreenManager.h"

#include "framework/LoadingView.h"
#include "framework/LogoView.h"
#include "framework/MoxiBgLayer.h"
#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiData.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiSoundManager.h"
#include "framework/MoxiUiLayer.h"
#include "framework/MoxiViewRegistry.h"
#include "platform/MoxiSDKManager.h"
#include "scenes/trophy/TrophyManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace {

engine::Size windowSize() { return engine::Director::getInstance().getWinSizeInPixels(); }

constexpr const char* kTag = "MoxiScreenManager";
constexpr const char* kTitleMusic = "sound/bg.mp3";

// The null test covers a layer that could not be made: its `getInstance` then gives null, and the
// switch goes on without it.
void clearLayer(engine::Node* layer) {
    if (layer) layer->removeAllChildren(true);
}

} // namespace

MoxiScreenManager& MoxiScreenManager::getInstance() { return MoxiInstance<MoxiScreenManager>::get(); }

// Takes the larger axis ratio. A 1360 x 1536 window and a 680 x 1024 design give 2 and 1.5, so the
// result is 2: the design becomes 2048 high and 512 of that falls outside the window. `w` and `h`
// must be above 0.
float MoxiScreenManager::getScreenBigScale(float w, float h) {
    const engine::Size win = windowSize();
    const float sx = win.width / w;
    const float sy = win.height / h;
    return sx > sy ? sx : sy;
}

// Takes the smaller ratio: with the same window and design it is 1.5, which makes the design 1020
// wide and leaves 340 of the width free.
float MoxiScreenManager::getScreenSmallScale(float w, float h) {
    const engine::Size win = windowSize();
    const float sx = win.width / w;
    const float sy = win.height / h;
    return sx > sy ? sy : sx;
}

// The 680 x 1024 getters take the vertical factor as a product with 1/1024, as their callers
// were tuned against.
float MoxiScreenManager::getScreenBigScale680_1024() {
    const float sx = getScreenFullScaleX680_1024();
    const float sy = getScreenFullScaleY680_1024();
    return sx > sy ? sx : sy;
}

float MoxiScreenManager::getScreenSmallScale680_1024() {
    const float sx = getScreenFullScaleX680_1024();
    const float sy = getScreenFullScaleY680_1024();
    return sx > sy ? sy : sx;
}

float MoxiScreenManager::getScreenFullScaleX(float w) { return windowSize().width / w; }

float MoxiScreenManager::getScreenFullScaleY(float h) { return windowSize().height / h; }

float MoxiScreenManager::getScreenFullScaleX680_1024() { return windowSize().width / 680.f; }

float MoxiScreenManager::getScreenFullScaleY680_1024() {
    return windowSize().height * (1.f / 1024.f);
}

// Multiplies from the node up to the root: 0.5 inside a parent at 1.5 gives 0.75. Null gives 1.
// Rotation is not taken into account.
float MoxiScreenManager::getScreenNodeScaleX(const engine::Node* n) {
    float scale = 1.f;
    for (; n; n = n->getParent()) {
        scale *= n->getScaleX();
    }
    return scale;
}

float MoxiScreenManager::getScreenNodeScaleY(const engine::Node* n) {
    float scale = 1.f;
    for (; n; n = n->getParent()) {
        scale *= n->getScaleY();
    }
    return scale;
}

engine::Vec2 MoxiScreenManager::getScreenNodePosition(const engine::Node* n) {
    if (!n) return {};
    const engine::Node* parent = n->getParent();
    // A node's position is given in its parent's space, so the parent has to convert it, not the
    // node itself.
    return parent ? parent->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

bool MoxiScreenManager::getScreenNodeVisible(const engine::Node* n) {
    if (!n) {
        return true;
    }
    // A node without a parent never enters the loop and counts as visible, as null does.
    for (const engine::Node* p = n->getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) {
            return false;
        }
    }
    return true;
}

void MoxiScreenManager::changeScene(int scene, bool withLoading) {
    // A newly won trophy is announced first; its popup leads to the trophy room itself.
    if (scene != SCENE_TROPHY && TrophyManager::getInstance().getIsNewOpenTrophy()) {
        FC_LOGD(kTag, "switch to scene %d refused: a new trophy is being announced", scene);
        return;
    }
    // Set before any layer is emptied, because `loadingCallBack` reads it, behind the curtain more
    // than a second later. A second switch in that time overwrites it and removes the first
    // curtain, so just the later scene is built.
    currentScene = scene;
    // A pending "next" of the scene being left must not follow the player (a refused switch
    // above leaves it running).
    if (MoxiButtonLayer* bar = MoxiNodeInstance<MoxiButtonLayer>::peek()) bar->cancelPendingNext();
    MoxiSDKManager::hideBanner();

    if (MoxiEffectLayer* effects = MoxiEffectLayer::getInstance()) {
        // The home case of `loadingCallBack` turns this on again.
        effects->setIsScreenStar(false);
        // Hints, stars, bursts and a dragged copy go; so does an earlier curtain, with the steps
        // of its switch that have not run.
        effects->removeAllChildren(true);
    }
    MoxiSoundManager::getInstance().onStopAllEffect();

    if (!withLoading) {
        // An immediate switch leaves the UI layer as it is; the two paths below empty it too.
        clearLayer(MoxiMainLayer::getInstance());
        clearLayer(MoxiBgLayer::getInstance());
        loadingCallBack();
        return;
    }

    LoadingView* curtain = LoadingView::create();
    MoxiEffectLayer* effects = MoxiEffectLayer::getInstance();
    if (!curtain || !effects) {
        FC_LOGE(kTag, "no loading curtain; switching to scene %d at once", scene);
        clearLayer(MoxiMainLayer::getInstance());
        clearLayer(MoxiBgLayer::getInstance());
        clearLayer(MoxiUiLayer::getInstance());
        loadingCallBack();
        return;
    }
    effects->addChild(curtain, kCurtainZOrder);
    // A sequence runs its steps one after another, so each delay is the difference between two of
    // the fixed times: 0.3, 0.3, 0.5 and 0.2 seconds put the clearing at 0.3, the purge at 0.6,
    // the build at 1.1 and the opening at 1.3. Those times must keep rising. The purge follows the
    // clearing so that the old views are off their layers when cached data is dropped. The last
    // step can hold the bare `curtain` pointer because the curtain itself runs the sequence.
    curtain->runAction(engine::Sequence::createWith(
        engine::DelayTime::create(kCurtainClearAt), engine::CallFunc::create([] {
            clearLayer(MoxiMainLayer::getInstance());
            clearLayer(MoxiBgLayer::getInstance());
            clearLayer(MoxiUiLayer::getInstance());
        }),
        engine::DelayTime::create(kCurtainPurgeAt - kCurtainClearAt),
        engine::CallFunc::create([] { engine::Director::getInstance().purgeCachedData(); }),
        engine::DelayTime::create(kCurtainBuildAt - kCurtainPurgeAt),
        engine::CallFunc::create([this] { loadingCallBack(); }),
        engine::DelayTime::create(kCurtainOpenAt - kCurtainBuildAt),
        engine::CallFunc::create([curtain] { curtain->onClear(); })));
}

void MoxiScreenManager::loadingCallBack() {
    // Runs for every scene number, including those that end in the default case without a view.
    if (MoxiButtonLayer* bar = MoxiButtonLayer::getInstance()) bar->changeScene();

    MoxiViewRegistry& registry = MoxiViewRegistry::getInstance();
    engine::Node* view = nullptr;
    switch (currentScene) {
    case SCENE_LOGO:
        MoxiSDKManager::onAllInit();
        view = LogoView::create();
        break;
    case SCENE_HOME: {
        // Refused below the map, but asked for all the same.
        MoxiSDKManager::showBanner();
        MoxiData& data = MoxiData::getInstance();
        // The flag is raised on the first visit, so coming home again neither restarts the title
        // music nor asks for the privacy text a second time.
        if (!data.getFirstHome()) {
            MoxiSoundManager::getInstance().onPlayBgSound(kTitleMusic);
            registry.callHook(MoxiHook::RequestPrivacyText);
            data.setFirstHome(true);
        }
        if (MoxiEffectLayer* effects = MoxiEffectLayer::getInstance()) effects->setIsScreenStar(true);
        view = registry.createSceneView(currentScene);
        break;
    }
    case SCENE_MAP:
        MoxiSDKManager::showBanner();
        registry.callHook(MoxiHook::RatingCheck);
        view = registry.createSceneView(currentScene);
        break;
    case SCENE_SELECT_PET:
    case SCENE_DRESS:
    case SCENE_PET_DRESS:
    case SCENE_SHOW:
        MoxiSDKManager::showBanner();
        view = registry.createSceneView(currentScene);
        break;
    case SCENE_HOSPITAL:
    case SCENE_TROPHY:
        MoxiSDKManager::showBanner();
        MoxiSDKManager::showInterstial();
        view = registry.createSceneView(currentScene);
        break;
    default:
        FC_LOGD(kTag, "scene %d has no view", currentScene);
        // The main layer stays empty here: the switch has already cleared it, and its UINode with
        // it.
        return;
    }
    // If no view could be made, `addUINode` ignores the null and the layer stays empty.
    if (MoxiMainLayer* main = MoxiMainLayer::getInstance()) main->addUINode(view);
}
