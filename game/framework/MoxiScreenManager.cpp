#include "framework/MoxiScreenManager.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace {

engine::Size windowSize() { return engine::Director::getInstance().getWinSizeInPixels(); }

MoxiScreenManager* g_instance = nullptr;

} // namespace

MoxiScreenManager& MoxiScreenManager::getInstance() {
    if (!g_instance) {
        g_instance = new MoxiScreenManager();
    }
    return *g_instance;
}

void MoxiScreenManager::resetInstanceForTesting() { getInstance().currentScene = SCENE_NONE; }

float MoxiScreenManager::getScreenBigScale(float w, float h) {
    const engine::Size win = windowSize();
    const float sx = win.width / w;
    const float sy = win.height / h;
    return sx > sy ? sx : sy;
}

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

bool MoxiScreenManager::getScreenNodeVisible(const engine::Node* n) {
    if (!n) {
        return true;
    }
    for (const engine::Node* p = n->getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) {
            return false;
        }
    }
    return true;
}

void MoxiScreenManager::changeScene(int scene, bool /*withLoading*/) {
    currentScene = scene;
    loadingCallBack();
}

void MoxiScreenManager::loadingCallBack() {}
