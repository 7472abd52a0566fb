/*
 * Listens for the back key on the background layer and answers its release with an exit dialog on
 * the running scene. The dialog's node name is the only record that one is open; no flag is kept
 * here.
 */
#include "framework/MoxiBgLayer.h"

#include "framework/MoxiViewRegistry.h"

#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <new>

MoxiBgLayer* MoxiBgLayer::getInstance() {
    return MoxiNodeInstance<MoxiBgLayer>::getInitialised("the background layer");
}

void MoxiBgLayer::onEnter() {
    // A layer taken off and put back (a second start of the frame) keeps one listener.
    if (!keyListener_ || !keyListener_->isRegistered()) {
        auto* listener = engine::EventListenerKeyboard::create();
        listener->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
        engine::Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        keyListener_ = listener;
    }
    engine::Layer::onEnter();
}

void MoxiBgLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::BACK) return;
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return;
    // Looked up before the dialog is made, so repeated releases build nothing while one is open.
    if (scene->getChildByName(kExitDialogName)) return;
    engine::Node* dialog = MoxiViewRegistry::getInstance().createView(MoxiView::ExitDialog);
    if (!dialog) return;
    // The name is what the lookup above finds on the next release; without it a second dialog
    // would stack on the first.
    dialog->setName(kExitDialogName);
    scene->addChild(dialog);
}
