#include "game/app/StartUpFixture.h"

#include "framework/MoxiListView.h"

#include "engine/event/Touch.h"
#include "engine/studio/LayoutLoader.h"
#include "support/TouchInjector.h"

namespace {

using engine::Node;
using engine::Vec2;

// The shipped strip layout, its strip at x 800 as a room would show it.
class Strip : public MoxiListView {
public:
    static Strip* create() { return finishCreate(new (std::nothrow) Strip()); }
    void onRun() override {
        Node* ui = engine::LayoutLoader::loadNode("frame_list.csb");
        ui->setPosition(300.f, 0.f);
        addChild(ui);
        setUINode(ui);
    }

private:
    Strip() = default;
};

// A view that claims every touch and counts them.
class Catcher : public MoxiBaseView {
public:
    static Catcher* create() { return finishCreate(new (std::nothrow) Catcher()); }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        return true;
    }
    int touches = 0;

private:
    Catcher() = default;
};

class DragAcrossSceneSwitchTest : public fctest::StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        start(true);
        advance(3.0); // logo, then the title
        ASSERT_EQ(screens().currentScene, SCENE_HOME);
        strip = Strip::create();
        MoxiMainLayer::getInstance()->addChild(strip);
        std::vector<MoxiListIconView*> icons;
        for (int i = 0; i < 3; ++i) {
            MoxiListIconView* icon = MoxiListIconView::create();
            icon->setIconNum(i);
            icon->addFile("selectflag1.png");
            icons.push_back(icon);
        }
        strip->addIconView(icons, LIST_VERTICAL);
        strip->setIsDroped(true);
        ASSERT_NE(strip->getTable(), nullptr);
    }

    static size_t copies() {
        size_t n = 0;
        for (Node* c : MoxiEffectLayer::getInstance()->getChildren()) n += c->getName() == "drop_view";
        return n;
    }
    // The top of the area is at 60 + 780; the first icon's cell is 161.28 high.
    static constexpr Vec2 kFirstIcon{890.f, 840.f - 80.f};

    Strip* strip = nullptr;
    fctest::TouchInjector touch;
};

TEST_F(DragAcrossSceneSwitchTest, ADragStartedBehindTheCurtainLeavesNoCopyThatLocksTheNextScene) {
    engine::WeakPtr<Strip> weak(strip);
    screens().changeScene(SCENE_MAP, true);
    advance(0.1); // the effect layer was emptied at once; the strip goes only at 0.3 s
    ASSERT_NE(weak.get(), nullptr);

    const int id = touch.down(kFirstIcon);
    touch.move(id, kFirstIcon + Vec2{-120.f, 0.f});
    ASSERT_TRUE(strip->isDragging());
    ASSERT_EQ(copies(), 1u);

    advance(0.3); // the main layer is cleared: the strip leaves with its copy
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(copies(), 0u);
    touch.up(id);

    advance(3.0);
    ASSERT_EQ(screens().currentScene, SCENE_MAP);
    Catcher* next = Catcher::create();
    MoxiMainLayer::getInstance()->addChild(next);
    touch.tap({300.f, 300.f});
    EXPECT_EQ(next->touches, 1) << "the next scene gets its touches";
}

TEST_F(DragAcrossSceneSwitchTest, ASwitchWithoutTheCurtainEndsTheDragAtOnce) {
    const int id = touch.down(kFirstIcon);
    touch.move(id, kFirstIcon + Vec2{-120.f, 0.f});
    ASSERT_EQ(copies(), 1u);
    screens().changeScene(SCENE_MAP, false);
    EXPECT_EQ(copies(), 0u);
    touch.move(id, kFirstIcon + Vec2{-200.f, 0.f});
    touch.up(id);
    frames(2);
    EXPECT_EQ(copies(), 0u);
    Catcher* next = Catcher::create();
    MoxiMainLayer::getInstance()->addChild(next);
    touch.tap({300.f, 300.f});
    EXPECT_EQ(next->touches, 1);
}

} // namespace
