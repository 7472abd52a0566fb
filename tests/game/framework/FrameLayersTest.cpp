/*
 * Exercises the singleton layers on a plain scene without a full launch: the back key and its exit
 * dialog, the drawing order, the main layer's handle to its root view, and dialogs that hide the
 * banner. Key events are injected, and the dialog comes from the factory in MoxiViewRegistry, so a
 * test has to register one before a release can open anything. The banner tests add a recording
 * host backend and set flags in MoxiData, then compare the calls that reached the host with those
 * flags.
 */
#include "app/MoxiGame.h"
#include "ViewFixture.h"

#include "framework/MoxiData.h"
#include "framework/MoxiScreenManager.h"

#include "engine/host/HostBridge.h"
#include "engine/host/StandInHostBackend.h"
#include "engine/scene/Director.h"
#include "support/TouchInjector.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::KeyCode;
using engine::Node;

class FrameLayersTest : public fctest::ViewFixture {
protected:
    // The layers need the scene that the base set-up provides, so they are added after it.
    void SetUp() override {
        ViewFixture::SetUp();
        addLayers();
    }

    /// Fills the exit dialog entry with a plain view, counting how many were made.
    void registerExitDialog() {
        // The counter shows how often a view was made, which exitDialogsOnScene() alone cannot: a
        // dialog made and then thrown away would leave no trace on the scene. The lambda holds
        // this, so it is valid only as long as the fixture.
        MoxiViewRegistry::getInstance().setView(MoxiView::ExitDialog, [this]() -> Node* {
            ++dialogsMade;
            // The view is made without a name; "tuichu_view", which the tests search for, is set
            // when the dialog is opened.
            return SUIView::create();
        });
    }
    // Looks at the scene's direct children only, so a dialog placed on one of the layers would not
    // be counted.
    size_t exitDialogsOnScene() const {
        size_t n = 0;
        for (Node* c : scene()->getChildren()) n += c->getName() == "tuichu_view";
        return n;
    }

    int dialogsMade = 0;
    fctest::TouchInjector keys;
};

TEST_F(FrameLayersTest, TheBackKeyOpensOneExitDialogOnTheSceneOnRelease) {
    registerExitDialog();
    // Press and release are sent separately here so that the state in between can be checked;
    // key() sends the complete stroke.
    keys.keyPress(KeyCode::BACK);
    frames(3); // held
    EXPECT_EQ(dialogsMade, 0);
    EXPECT_EQ(exitDialogsOnScene(), 0u);

    keys.keyRelease(KeyCode::BACK);
    EXPECT_EQ(dialogsMade, 1);
    ASSERT_EQ(exitDialogsOnScene(), 1u);
    // On the scene itself, above every layer.
    EXPECT_EQ(scene()->getChildren().back()->getName(), "tuichu_view");

    keys.key(KeyCode::BACK); // while it is open
    EXPECT_EQ(dialogsMade, 1);
    EXPECT_EQ(exitDialogsOnScene(), 1u);

    // Taking the dialog off the scene is all that is needed before the next release may open
    // another.
    scene()->getChildByName("tuichu_view")->removeFromParent(true);
    keys.key(KeyCode::BACK);
    EXPECT_EQ(dialogsMade, 2);
    EXPECT_EQ(exitDialogsOnScene(), 1u);
}

TEST_F(FrameLayersTest, OtherKeysAndPressesDoNothing) {
    registerExitDialog();
    keys.key(static_cast<KeyCode>(7));
    keys.key(KeyCode::NONE);
    // Left without a release on purpose. The dialog is registered, so only the kind of event can
    // explain that none opens.
    keys.keyPress(KeyCode::BACK);
    EXPECT_EQ(dialogsMade, 0);
    EXPECT_EQ(exitDialogsOnScene(), 0u);
}

TEST_F(FrameLayersTest, WithoutAnExitDialogBuiltTheBackKeyOpensNothing) {
    keys.key(KeyCode::BACK);
    // The release must pass quietly while the registry entry is empty and put nothing on the scene
    // under the dialog's name.
    EXPECT_EQ(exitDialogsOnScene(), 0u);
    registerExitDialog(); // filled later: the next release opens it
    keys.key(KeyCode::BACK);
    EXPECT_EQ(exitDialogsOnScene(), 1u);
}

TEST_F(FrameLayersTest, TheBackKeySurvivesClearingAndReaddingTheLayer) {
    registerExitDialog();
    MoxiBgLayer* bg = MoxiBgLayer::getInstance();
    bg->addChild(Node::create());
    bg->removeAllChildren(true); // what a scene switch does
    bg->removeFromParent(false);  // a second start adds the layers again
    scene()->addChild(bg);
    keys.key(KeyCode::BACK);
    EXPECT_EQ(dialogsMade, 1);
    // The open dialog has to go first, or the next stroke would be ignored and the count could not
    // reach 2.
    scene()->getChildByName("tuichu_view")->removeFromParent(true);

    // The same trip once more, this time with the clean-up that drops a node's timers and actions.
    // The layer must hear the key after either kind of removal, and it survives without a parent
    // because the singleton keeps it.
    bg->removeFromParent(true);
    scene()->addChild(bg);
    keys.key(KeyCode::BACK);
    EXPECT_EQ(dialogsMade, 2);
}

TEST_F(FrameLayersTest, LayersAreOneEachAndDrawnInTheirOrder) {
    EXPECT_EQ(MoxiBgLayer::getInstance(), MoxiBgLayer::getInstance());
    EXPECT_EQ(MoxiUiLayer::getInstance(), MoxiUiLayer::getInstance());
    const auto& children = scene()->getChildren();
    // Four and not the five of a full launch: addLayers() leaves the button layer out, so the UI
    // layer sits at index 2 here. Fatal, since the elements are read by index next.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0], MoxiBgLayer::getInstance());
    EXPECT_EQ(children[1], MoxiMainLayer::getInstance());
    EXPECT_EQ(children[2], MoxiUiLayer::getInstance());
    EXPECT_EQ(children[3], MoxiEffectLayer::getInstance());
    EXPECT_EQ(MoxiMainLayer::getInstance()->getContentSize(), (engine::Size{1020.f, 2048.f}));
    // Created before anything adds them and kept when nothing does.
    resetGame();
    MoxiMainLayer* main = MoxiMainLayer::getInstance();
    // The frames give pending releases a chance to happen. A layer held by nothing but its
    // creation would be gone by then.
    frames(2);
    EXPECT_EQ(MoxiMainLayer::getInstance(), main);
    EXPECT_EQ(main->getUINode(), nullptr);
}

TEST_F(FrameLayersTest, AddUINodeMakesTheViewTheRootAndNullKeepsTheOldOne) {
    MoxiMainLayer* main = MoxiMainLayer::getInstance();
    MoxiBaseView* first = MoxiBaseView::create();
    // addUINode() does two things: it adds the view as a child and records it as the root.
    // setUINode(), used further down, does only the second.
    main->addUINode(first);
    EXPECT_EQ(first->getParent(), main);
    EXPECT_EQ(first->getLocalZOrder(), 0);
    EXPECT_EQ(main->getUINode(), first);

    // Null is ignored and not taken as a request to clear, so the handle and the child both stay.
    main->addUINode(nullptr);
    EXPECT_EQ(main->getUINode(), first);
    EXPECT_EQ(main->getChildrenCount(), 1u);

    Node* other = Node::create();
    main->setUINode(other); // the handle only
    EXPECT_EQ(main->getUINode(), other);
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_EQ(main->getChildrenCount(), 1u);
}

// A handle to a view that is no longer on the layer would point at a freed view once the layer
// lets it go; readers must see none instead.
TEST_F(FrameLayersTest, TheUINodeIsGoneOnceItsViewLeavesTheLayer) {
    MoxiMainLayer* main = MoxiMainLayer::getInstance();
    // One way for a view to leave the layer. The handle must be cleared on each route, whether the
    // call is made on the layer or on the view.
    struct Case {
        const char* how;
        std::function<void(Node* view)> takeOff;
    };
    const Case cases[] = {
        {"removed by the layer", [main](Node* view) { main->removeChild(view); }},
        {"removed by itself", [](Node* view) { view->removeFromParent(); }},
        {"the layer emptied", [main](Node*) { main->removeAllChildren(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The previous round ends with its view put back on the layer, so every round first
        // empties it.
        main->removeAllChildren();
        MoxiBaseView* view = MoxiBaseView::create();
        engine::RefPtr<Node> held(view); // alive, so only leaving the layer counts
        main->addUINode(view);
        Node* other = Node::create();
        main->addChild(other);
        // Removing a neighbour first shows that the handle is cleared because of which child
        // leaves, not because some child did.
        main->removeChild(other);
        EXPECT_EQ(main->getUINode(), view) << "another child leaving changes nothing";

        c.takeOff(view);
        EXPECT_EQ(main->getUINode(), nullptr);
        main->addUINode(view);
        EXPECT_EQ(main->getUINode(), view) << "back on the layer";
    }
}

// --- Dialogs that hide the banner -----------------------------------------------------------

class HideBannerDialogTest : public FrameLayersTest {
protected:
    // The height answer is stored before the backend is handed to the bridge, so it is in place
    // for the first call that could ask for it.
    void SetUp() override {
        FrameLayersTest::SetUp();
        MoxiGame::resetForTesting();
        // On the map: the banner may be asked for from scene 3 on.
        MoxiScreenManager::getInstance().currentScene = 3;
        host = std::make_shared<engine::StandInHostBackend>([] { return 0.0; });
        host->setAnswer("getBannerHeight", engine::HostValue(std::string("50")));
        engine::HostBridge::getInstance().setBackend(host);
    }
    void TearDown() override {
        // The bridge is a singleton. The backend is taken off first, so nothing that happens
        // during the rest of the tear-down reaches it, and no later test inherits it.
        engine::HostBridge::getInstance().setBackend(nullptr);
        MoxiGame::resetForTesting();
        FrameLayersTest::TearDown();
    }
    size_t callsTo(const char* method) const { return host->callsTo(method).size(); }

    std::shared_ptr<engine::StandInHostBackend> host;
};

TEST_F(HideBannerDialogTest, WithoutABannerNothingIsHiddenOrAskedFor) {
    MoxiUiLayer* ui = MoxiUiLayer::getInstance();
    MoxiBaseView* dialog = MoxiBaseView::create();
    // No banner flag has been set, so the dialog comes and goes like an ordinary child and the
    // host hears nothing.
    ui->addHideBannerUI(dialog);
    EXPECT_EQ(dialog->getParent(), ui);
    EXPECT_FALSE(ui->getBannerWasVisible());
    ui->removeHideBannerUI(dialog);
    EXPECT_EQ(ui->getChildrenCount(), 0u);
    EXPECT_EQ(callsTo("hideBanner"), 0u);
    EXPECT_EQ(callsTo("showBanner"), 0u);
    EXPECT_FALSE(MoxiData::getInstance().getBannerVisible());
}

TEST_F(HideBannerDialogTest, AShownBannerIsHiddenWhileTheDialogIsOpenAndAskedForAfter) {
    MoxiData& data = MoxiData::getInstance();
    data.setBannerSuccess(true);
    data.setBannerVisible(true);
    MoxiUiLayer* ui = MoxiUiLayer::getInstance();
    MoxiBaseView* dialog = MoxiBaseView::create();
    ui->addHideBannerUI(dialog);
    // The layer has to remember this itself: once the banner is hidden getBannerVisible() is false
    // and could not tell removeHideBannerUI() that there was one to bring back.
    EXPECT_TRUE(ui->getBannerWasVisible());
    EXPECT_EQ(callsTo("hideBanner"), 1u);
    EXPECT_FALSE(data.getBannerVisible());

    ui->removeHideBannerUI(dialog);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(callsTo("showBanner"), 1u);
    EXPECT_TRUE(data.getBannerVisible());
}

TEST_F(HideBannerDialogTest, ABannerThePlayerClosedMeanwhileStaysAway) {
    MoxiData& data = MoxiData::getInstance();
    data.setBannerVisible(true);
    MoxiUiLayer* ui = MoxiUiLayer::getInstance();
    MoxiBaseView* dialog = MoxiBaseView::create();
    ui->addHideBannerUI(dialog);
    data.setBannerClose(true);
    ui->removeHideBannerUI(dialog);
    EXPECT_EQ(callsTo("showBanner"), 0u);
    EXPECT_FALSE(data.getBannerVisible());
}

TEST_F(HideBannerDialogTest, TheDialogsActionsStopWhenItIsRemoved) {
    MoxiUiLayer* ui = MoxiUiLayer::getInstance();
    MoxiBaseView* dialog = MoxiBaseView::create();
    // Keeps the dialog alive through its removal, because it is put back on the layer afterwards.
    engine::RefPtr<Node> hold(dialog);
    ui->addHideBannerUI(dialog);
    int calls = 0;
    dialog->scheduleOnce([&](float) { ++calls; }, 0.5f, "later");
    ui->removeHideBannerUI(dialog);
    ui->addChild(dialog); // even back on the layer, the clean-up has dropped its timer
    // One second is twice the timer's 0.5 s, so a timer that had survived would have fired.
    advance(1.0);
    EXPECT_EQ(calls, 0);
    // Both calls must accept null; getting past them without a crash is the whole check.
    ui->addHideBannerUI(nullptr);
    ui->removeHideBannerUI(nullptr);
}

} // namespace
