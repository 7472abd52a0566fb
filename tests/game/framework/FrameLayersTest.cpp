#include "ViewFixture.h"

#include "engine/scene/Director.h"
#include "support/TouchInjector.h"

#include <gtest/gtest.h>

namespace {

using engine::KeyCode;
using engine::Node;

class FrameLayersTest : public fctest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        addLayers();
    }

    /// Fills the exit dialog entry with a plain view, counting how many were made.
    void registerExitDialog() {
        MoxiViewRegistry::getInstance().setDialog(MoxiViewRegistry::kExitDialog, [this]() -> Node* {
            ++dialogsMade;
            return SUIView::create();
        });
    }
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

    scene()->getChildByName("tuichu_view")->removeFromParent(true);
    keys.key(KeyCode::BACK);
    EXPECT_EQ(dialogsMade, 2);
    EXPECT_EQ(exitDialogsOnScene(), 1u);
}

TEST_F(FrameLayersTest, OtherKeysAndPressesDoNothing) {
    registerExitDialog();
    keys.key(static_cast<KeyCode>(7));
    keys.key(KeyCode::NONE);
    keys.keyPress(KeyCode::BACK);
    EXPECT_EQ(dialogsMade, 0);
    EXPECT_EQ(exitDialogsOnScene(), 0u);
}

TEST_F(FrameLayersTest, WithoutAnExitDialogBuiltTheBackKeyOpensNothing) {
    keys.key(KeyCode::BACK);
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
    scene()->getChildByName("tuichu_view")->removeFromParent(true);

    bg->removeFromParent(true);
    scene()->addChild(bg);
    keys.key(KeyCode::BACK);
    EXPECT_EQ(dialogsMade, 2);
}

TEST_F(FrameLayersTest, LayersAreOneEachAndDrawnInTheirOrder) {
    EXPECT_EQ(MoxiBgLayer::getInstance(), MoxiBgLayer::getInstance());
    EXPECT_EQ(MoxiUiLayer::getInstance(), MoxiUiLayer::getInstance());
    const auto& children = scene()->getChildren();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0], MoxiBgLayer::getInstance());
    EXPECT_EQ(children[1], MoxiMainLayer::getInstance());
    EXPECT_EQ(children[2], MoxiUiLayer::getInstance());
    EXPECT_EQ(children[3], MoxiEffectLayer::getInstance());
    EXPECT_EQ(MoxiMainLayer::getInstance()->getContentSize(), (engine::Size{1020.f, 2048.f}));
    // Created before anything adds them and kept when nothing does.
    resetLayers();
    MoxiMainLayer* main = MoxiMainLayer::getInstance();
    frames(2);
    EXPECT_EQ(MoxiMainLayer::getInstance(), main);
    EXPECT_EQ(main->getUINode(), nullptr);
}

TEST_F(FrameLayersTest, AddUINodeMakesTheViewTheRootAndNullKeepsTheOldOne) {
    MoxiMainLayer* main = MoxiMainLayer::getInstance();
    MoxiBaseView* first = MoxiBaseView::create();
    main->addUINode(first);
    EXPECT_EQ(first->getParent(), main);
    EXPECT_EQ(first->getLocalZOrder(), 0);
    EXPECT_EQ(main->getUINode(), first);

    main->addUINode(nullptr);
    EXPECT_EQ(main->getUINode(), first);
    EXPECT_EQ(main->getChildrenCount(), 1u);

    Node* other = Node::create();
    main->setUINode(other); // the handle only
    EXPECT_EQ(main->getUINode(), other);
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_EQ(main->getChildrenCount(), 1u);
}

} // namespace
