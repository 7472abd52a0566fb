/*
 * Paces and shows the rating prompt, and runs the rate-us and customer-service buttons with their
 * panel. Each view remembers the pressed node in onTouchBegan() and acts on it in onTouchEnded(),
 * so the two calls depend on each other through the click node. The prompt and the panel claim
 * each touch, while the two buttons claim only touches that hit them.
 */
#include "services/rating/PingFenManager.h"

#include "framework/MoxiReaderManager.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiUiLayer.h"
#include "platform/MoxiSDKManager.h"
#include "services/PromoViews.h"

#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/studio/LayoutLoader.h"

#include <new>

using promoviews::child;

namespace {
constexpr const char* kTag = "PingFen";
}

PingFenManager& PingFenManager::getInstance() { return MoxiInstance<PingFenManager>::get(); }

// Counts calls and asks on the third: the old values 0 and 1 return false, and 2 resets the count
// and goes on. The reset comes before the remaining checks, so a round that ends without a prompt,
// because the player has rated or no layer exists, still has to be counted out again.
bool PingFenManager::check_add_pingfen() {
    PingFenManager& manager = getInstance();
    const int old = manager.count++;
    if (old < 2) return false;
    manager.count = 0;
    if (engine::KeyValueStore::getInstance().getBoolForKey(kRatedKey, false)) return false;
    PingFenView* prompt = PingFenView::create();
    MoxiUiLayer* layer = MoxiUiLayer::getInstance();
    if (!prompt || !layer) return false;
    layer->addChild(prompt);
    return true;
}

// --- Rating prompt ---------------------------------------------------------------------------

PingFenView* PingFenView::create() { return finishCreate(new (std::nothrow) PingFenView()); }

void PingFenView::onRun() {
    // Added before the layout, so the gray layer lies beneath it.
    addGrayLayer();
    engine::Node* ui = engine::LayoutLoader::loadNode(kLayout);
    // This layout is loaded without the aligning reader, so its scale and its place at the
    // window's centre are set by hand.
    ui->setScale(MoxiScreenManager::getScreenSmallScale(680.f, 1024.f));
    setUINode(ui);
    addChild(ui);
    const engine::Size win = engine::Director::getInstance().getWinSize();
    ui->setPosition(convertToNodeSpace({win.width / 2.f, win.height / 2.f}));
}

bool PingFenView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    setClickNode(nullptr);
    engine::Node* bg = child(getUINode(), "bg");
    // Stops at the first button hit. A press beside all three leaves the click node null, and the
    // release then does nothing.
    for (const char* name : {"queren", "quxiao", "close"}) {
        engine::Node* button = child(bg, name);
        if (getIsClickNode(button, touch->getLocation())) {
            setClickNode(button);
            break;
        }
    }
    return true;
}

// Acts on the node that was pressed, wherever the finger is lifted. Only "queren" runs the rating
// action and stores the flag that check_add_pingfen() reads; all three buttons close the prompt.
void PingFenView::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::Node* clicked = getClickNode();
    if (!clicked) return;
    setClickNode(nullptr);
    if (clicked->getName() == "queren") {
        MoxiSDKManager::onCommon();
        engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
        store.setBoolForKey(PingFenManager::kRatedKey, true);
        if (!store.flush()) FC_LOGE(kTag, "the rating could not be written; the prompt may come again next run");
    }
    // Comes last, since the prompt is being taken off its layer here.
    if (MoxiUiLayer* layer = MoxiUiLayer::getInstance()) layer->removeSUINode(this, ADD_UI_SCALE, nullptr);
}

// --- Rate-us button --------------------------------------------------------------------------

RateUsView* RateUsView::create() { return finishCreate(new (std::nothrow) RateUsView()); }

void RateUsView::onRun() {
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_BOTTOM_RIGHT, SCALETYPE_WIDTH, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);
    // Replaces the picture the layout brings; a "common" that isn't a sprite keeps its own.
    if (auto* common = dynamic_cast<engine::Sprite*>(child(ui, "common"))) common->setTexture(kPicture);
}

bool RateUsView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Node* common = child(getUINode(), "common");
    if (!getIsClickNode(common, touch->getLocation())) return false;
    setClickNode(common);
    return true;
}

void RateUsView::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::Node* clicked = getClickNode();
    // Cleared before acting, so a later release can't reuse this press.
    setClickNode(nullptr);
    if (clicked && clicked->getName() == "common") MoxiSDKManager::onCommon();
}

// --- Customer service ------------------------------------------------------------------------

KeFuBtnView* KeFuBtnView::create() { return finishCreate(new (std::nothrow) KeFuBtnView()); }

void KeFuBtnView::onRun() {
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio680_1024(kLayout, ALIGNTYPE_TOP_LEFT, SCALETYPE_FIT);
    setUINode(ui);
    addChild(ui);
    // Sets the icon to 0.7 in its layout's space, replacing any scale from the layout.
    if (engine::Node* kefu = child(ui, "kefu")) kefu->setScale(0.7f);
}

bool KeFuBtnView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    setClickNode(nullptr);
    engine::Node* kefu = child(getUINode(), "kefu");
    if (!getIsClickNode(kefu, touch->getLocation())) return false;
    setClickNode(kefu);
    return true;
}

// Builds a new panel for each completed tap; without a UI layer the tap has no visible effect.
void KeFuBtnView::onTouchEnded(engine::Touch*, engine::Event*) {
    if (!getClickNode()) return;
    setClickNode(nullptr);
    KeFuView* panel = KeFuView::create();
    MoxiUiLayer* layer = MoxiUiLayer::getInstance();
    if (panel && layer) layer->addSUINode(panel, ADD_UI_SCALE);
}

KeFuView* KeFuView::create() { return finishCreate(new (std::nothrow) KeFuView()); }

void KeFuView::onRun() {
    addGrayLayer();
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio680_1024(kLayout, ALIGNTYPE_CENTER, SCALETYPE_FIT);
    setUINode(ui);
    addChild(ui);
}

// Takes touches outside "close" too, so they don't reach what lies under the panel.
bool KeFuView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    setClickNode(nullptr);
    engine::Node* close = child(getUINode(), "close");
    if (getIsClickNode(close, touch->getLocation())) setClickNode(close);
    return true;
}

// Closes only after a press that began on "close"; the release point isn't checked.
void KeFuView::onTouchEnded(engine::Touch*, engine::Event*) {
    if (!getClickNode()) return;
    setClickNode(nullptr);
    if (MoxiUiLayer* layer = MoxiUiLayer::getInstance()) layer->removeSUINode(this, ADD_UI_SCALE, nullptr);
}
