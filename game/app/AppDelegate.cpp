#include "app/AppDelegate.h"

#include "app/MoxiGame.h"
#include "app/MoxiMain.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiViewRegistry.h"
#include "platform/MoxiSDKManager.h"

#include "engine/app/ApplicationDriver.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/host/HostBridge.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/storage/KeyValueStore.h"

#include <memory>

namespace {

constexpr const char* kTag = "AppDelegate";

std::unique_ptr<AppDelegate>& holder() {
    static auto* held = new std::unique_ptr<AppDelegate>();
    return *held;
}

// The start-up object lives for the rest of the process; it holds nothing, so a later start
// runs the same one again.
MoxiMain& startUp() {
    static auto* main = new MoxiMain();
    return *main;
}

// The consent dialog start-up put on the main layer, so a second start finds it still open.
engine::WeakPtr<engine::Node>& openConsent() {
    static auto* consent = new engine::WeakPtr<engine::Node>();
    return *consent;
}

// The library registers its driver and the game's views as it is loaded, so a host finds them
// before starting.
const bool registered = [] {
    MoxiGame::registerViews(MoxiViewRegistry::getInstance());
    static auto* driver = new engine::ApplicationDriver([]() -> engine::Application* { return AppDelegate::onStartHook(); });
    engine::HostBridge::getInstance().setDriver(driver);
    return true;
}();

} // namespace

AppDelegate* AppDelegate::current() { return holder().get(); }

AppDelegate* AppDelegate::onStartHook() {
    FC_LOGD("main", "start hook: making the application");
    holder() = std::make_unique<AppDelegate>();
    return holder().get();
}

engine::GLContextAttrs AppDelegate::glContextAttrs() const {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    return attrs;
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::getInstance();
    if (!director.getOpenGLView()) director.setOpenGLView(engine::GLView::createWithName(kViewName));
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);

    startUp().onRun();

    MoxiViewRegistry& registry = MoxiViewRegistry::getInstance();
    registry.callHook(MoxiHook::RequestNewApps);
    registry.callHook(MoxiHook::RequestHotApps);
    registry.callHook(MoxiHook::RequestExitApps);

    if (engine::KeyValueStore::getInstance().getBoolForKey(kConsentKey, false)) {
        MoxiSDKManager::showSplash();
        MoxiScreenManager::getInstance().changeScene(SCENE_LOGO, false);
    } else if (MoxiMainLayer* main = MoxiMainLayer::getInstance()) {
        // The consent dialog switches to the logo itself once the player agrees. A second start
        // while it is still open keeps that one.
        engine::Node* open = openConsent().get();
        if (open && open->getParent() == main) {
            FC_LOGI(kTag, "the consent dialog is already open; not adding another");
        } else if (engine::Node* consent = registry.createView(MoxiView::PrivacyConsent)) {
            openConsent() = consent;
            main->addUINode(consent);
        }
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    FC_LOGD(kTag, "to the background: frame loop stopped");
    engine::Director::getInstance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    FC_LOGD(kTag, "back in the foreground: frame loop started");
    engine::Director::getInstance().startAnimation();
}
