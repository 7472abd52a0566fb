#include "app/MoxiMain.h"

#include "framework/MoxiBgLayer.h"
#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiLocalManager.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiUiLayer.h"
#include "platform/MoxiSDKManager.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"


namespace {

constexpr const char* kTag = "MoxiMain";
constexpr const char* kSearchPaths[] = {"common", "sound", "particle"};

// Layers live for the whole run; after a second start they still hang on the first scene.
void addLayer(engine::Scene* scene, engine::Node* layer, const char* what) {
    if (!layer) {
        FC_LOGE(kTag, "no %s; the scene goes without it", what);
        return;
    }
    if (layer->getParent() == scene) return;
    if (engine::Node* old = layer->getParent()) {
        engine::RefPtr<engine::Node> keep(layer);
        FC_LOGI(kTag, "%s moves from an earlier scene", what);
        old->removeChild(layer, false);
        scene->addChild(layer, 0);
        return;
    }
    scene->addChild(layer, 0);
}

} // namespace

void MoxiMain::onRun() {
    // A second start lists no folder twice: the file finder ignores a path it already has.
    for (const char* path : kSearchPaths) engine::FileUtils::getInstance().addSearchPath(path);

    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);

    // Before any layer exists: the button bar reads the saved state when it is built.
    MoxiLocalManager::getInstance().onReadLocal();

    addLayer(scene, MoxiBgLayer::getInstance(), "background layer");
    addLayer(scene, MoxiMainLayer::getInstance(), "main layer");
    addLayer(scene, MoxiButtonLayer::getInstance(), "button bar");
    addLayer(scene, MoxiUiLayer::getInstance(), "dialog layer");
    addLayer(scene, MoxiEffectLayer::getInstance(), "effect layer");

    const engine::Size win = engine::Director::getInstance().getWinSizeInPixels();
    if (engine::Sprite* backdrop = engine::Sprite::create(kBannerBgPicture)) {
        backdrop->setAnchorPoint({0.5f, 0.f});
        backdrop->setPosition(win.width * 0.5f, 0.f);
        backdrop->setName(MoxiSDKManager::kBannerBgName);
        backdrop->setScale(win.width * 0.1f, MoxiSDKManager::getBannerHeight() * 0.1f);
        scene->addChild(backdrop);
        backdrop->setVisible(false);
    } else {
        FC_LOGE(kTag, "no picture %s; the banner strip has no backdrop", kBannerBgPicture);
    }
    if (engine::Sprite* ads = engine::Sprite::create(kBannerAdsPicture)) {
        ads->setAnchorPoint({0.5f, 1.f});
        ads->setPosition(win.width * 0.5f, MoxiSDKManager::getBannerHeight());
        scene->addChild(ads);
        ads->setName(MoxiSDKManager::kBannerAdsName);
        ads->setVisible(false);
    } else {
        FC_LOGE(kTag, "no picture %s; the banner strip has no frame", kBannerAdsPicture);
    }
}
