/*
 * Drives a Menu with simulated touches and checks which item's callback fires and what happens to
 * a touch that no item takes. The fixture puts one item on a menu in the scene; each firing adds
 * the item's name to fired and the sender to senders. Where the passing on of touches matters, a
 * CatchAll listener on the scene counts those that the menu let through.
 */
#include "UiFixture.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Menu.h"
#include "support/TempDir.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using uitest::CatchAll;

namespace {

class MenuTest : public uitest::UiFixture {
protected:
    // A menu at the window origin with one 100 x 100 item centred on (200, 300).
    void SetUp() override {
        // The base set-up has to come first, because scene() is used below to attach the menu.
        UiFixture::SetUp();
        menu = Menu::create();
        menu->setPosition(0.f, 0.f);
        item = makeItem("a", {200.f, 300.f});
        menu->addChild(item);
        scene()->addChild(menu);
    }

    MenuItemImage* makeItem(const std::string& name, const Vec2& at) {
        Texture2D* t = solid(100, 100);
        // The name is captured by value, since the callback runs long after the argument has gone.
        // One texture serves all three states, so the touch tests read the item's state and not
        // its looks.
        MenuItemImage* i = MenuItemImage::createWithTextures(t, t, t, [this, name](Ref* sender) {
            fired.push_back(name);
            senders.push_back(sender);
        });
        i->setPosition(at);
        return i;
    }

    // Borrowed pointers: the scene holds the menu and the menu holds the item. A test that removes
    // either one must keep its own reference or stop using the pointer.
    Menu* menu = nullptr;
    MenuItemImage* item = nullptr;
    std::vector<std::string> fired;
    std::vector<Ref*> senders;
};

TEST_F(MenuTest, CallbackFiresOnReleaseOverThePressedItem) {
    struct Case {
        const char* name;
        std::vector<Vec2> path; // down at the first point, moves to the others
        bool cancel;            // cancel instead of lifting
        bool fires;
    };
    // The item covers x 150 to 250 and y 250 to 350, so the edge case presses exactly on its
    // corner, which counts as inside. The last case shows that an item is chosen when the finger
    // goes down and cannot be picked up by a later move.
    const Case cases[] = {
        {"tap in the middle", {{200, 300}}, false, true},
        {"tap on the edge", {{150, 250}}, false, true},
        {"move inside the item", {{180, 280}, {230, 330}}, false, true},
        {"release outside", {{200, 300}, {400, 300}}, false, false},
        {"out and back in", {{200, 300}, {400, 300}, {210, 310}}, false, true},
        {"cancelled", {{200, 300}}, true, false},
        {"down outside, move in", {{400, 300}, {200, 300}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        senders.clear();
        int id = touches.down(c.path.front());
        for (size_t k = 1; k < c.path.size(); ++k) touches.move(id, c.path[k]);
        if (c.cancel) touches.cancel(id);
        else touches.up(id);
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
        // A failed EXPECT does not end the test, so the emptiness check guards the access to the
        // first sender.
        if (c.fires && !senders.empty()) {
            EXPECT_EQ(senders[0], item);
        }
        // However the touch ended, the menu must be back at rest, or the next case would start
        // with an item still pressed.
        EXPECT_FALSE(item->isSelected());
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
    }
}

TEST_F(MenuTest, PressedItemLooksSelectedOnlyWhileTheFingerIsOverIt) {
    int id = touches.down({200, 300});
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), item);
    // Leaving the item only takes the look away; the menu still remembers the press, which is why
    // moving back selects it again without a new touch.
    touches.move(id, {400, 300});
    EXPECT_FALSE(item->isSelected());
    touches.move(id, {200, 300});
    EXPECT_TRUE(item->isSelected());
    touches.up(id);
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, HiddenOrDisabledTakesNoTouchAndLetsItThrough) {
    struct Case {
        const char* name;
        std::function<void(Menu*, MenuItem*, Node* holder)> hide;
    };
    const Case cases[] = {
        {"item hidden", [](Menu*, MenuItem* i, Node*) { i->setVisible(false); }},
        {"item disabled", [](Menu*, MenuItem* i, Node*) { i->setEnabled(false); }},
        {"menu hidden", [](Menu* m, MenuItem*, Node*) { m->setVisible(false); }},
        {"menu disabled", [](Menu* m, MenuItem*, Node*) { m->setEnabled(false); }},
        {"ancestor hidden", [](Menu*, MenuItem*, Node* holder) { holder->setVisible(false); }},
        // A zero scale folds the subtree onto one point: nothing there is hit, and no NaN leaks.
        {"ancestor scaled to zero", [](Menu*, MenuItem*, Node* holder) { holder->setScale(0.f); }},
        {"item squashed flat", [](Menu*, MenuItem* i, Node*) { i->setScaleY(0.f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh tree each time: scene > holder > menu > item.
        menu->removeFromParent();
        Node* holder = Node::create();
        scene()->addChild(holder);
        menu = Menu::create();
        menu->setPosition(0.f, 0.f);
        item = makeItem("a", {200.f, 300.f});
        menu->addChild(item);
        holder->addChild(menu);
        fired.clear();

        // Made anew for each case, so its count starts at 0 and a value of 1 comes from this
        // case's tap.
        CatchAll behind(scene());
        c.hide(menu, item, holder);
        touches.tap({200, 300});
        EXPECT_TRUE(fired.empty());
        EXPECT_EQ(behind.began, 1); // not taken, so it went on
        // Takes the whole tree out of the scene so that no old menu is left at this spot to answer
        // the next case's tap.
        holder->removeFromParent();
    }
}

TEST_F(MenuTest, TakenTouchIsSwallowed) {
    CatchAll behind(scene());
    touches.tap({200, 300});
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(behind.began, 0);
    touches.tap({600, 900}); // on no item
    EXPECT_EQ(behind.began, 1);
}

TEST_F(MenuTest, HidingDuringThePressCancelsTheCallback) {
    int id = touches.down({200, 300});
    menu->setVisible(false);
    // The finger lifts right over the item, so only the hidden menu can be what stops the
    // callback.
    touches.up(id);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, FrontItemWinsWhereItemsOverlap) {
    MenuItemImage* front = makeItem("front", {250.f, 300.f});
    // The higher order puts this item in front. It covers x 200 to 300 and the first one 150 to
    // 250, so x = 230 lies on both and x = 170 on the first alone.
    menu->addChild(front, 1);
    touches.tap({230, 300}); // on both
    touches.tap({170, 300}); // only on the first
    EXPECT_EQ(fired, (std::vector<std::string>{"front", "a"}));
}

TEST_F(MenuTest, ScaledItemIsHitOnItsScaledRectangle) {
    item->setScale(0.5f); // 50 x 50 around (200, 300)
    // The scaled item spans x 175 to 225, so 240 misses it although the unscaled rectangle would
    // have contained it.
    touches.tap({240, 300});
    EXPECT_TRUE(fired.empty());
    touches.tap({220, 300});
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    item->setCallback([this](Ref*) {
        fired.push_back("gone");
        // Removes the menu while its own touch is still being handled, so neither the menu nor the
        // dispatcher may rely on the listener staying registered after the callback.
        menu->removeFromParent();
    });
    const size_t before = dispatcher().getListenerCount();
    touches.tap({200, 300});
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(dispatcher().getListenerCount(), before - 1); // its listener went with it
    touches.tap({200, 300});
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(MenuTest, OneListenerWhileRunningAcrossReentering) {
    ASSERT_NE(menu->getTouchListener(), nullptr);
    EXPECT_TRUE(menu->getTouchListener()->isSwallowTouches());
    EXPECT_FALSE(menu->getTouchListener()->isFixedPriority());
    const size_t running = dispatcher().getListenerCount();
    for (int i = 0; i < 5; ++i) {
        // Removal drops the parent's reference; without this one the menu could be destroyed
        // before it is added again.
        RefPtr<Menu> keep(menu);
        menu->removeFromParent(false);
        EXPECT_EQ(menu->getTouchListener(), nullptr);
        scene()->addChild(menu);
    }
    // Five rounds out and in must leave the count as it was. A listener left behind at each exit
    // would raise it by five.
    EXPECT_EQ(dispatcher().getListenerCount(), running);
    touches.tap({200, 300});
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(MenuTest, ItemFromOnePictureFileAndAMissingFile) {
    fctest::TempDir dir;
    ASSERT_TRUE(Image(40, 20, 0xFF0000FFu).savePng(dir.str() + "/btn.png"));
    // The items below name their pictures without a folder, so the directory has to be on the
    // search path before they are made.
    FileUtils::getInstance().addSearchPath(dir.str());
    int presses = 0;
    MenuItemImage* fromFile = MenuItemImage::create("btn.png", "btn.png", "btn.png", [&](Ref*) { ++presses; });
    EXPECT_EQ(fromFile->getContentSize(), Size(40.f, 20.f));
    EXPECT_EQ(fromFile->getShownImage(), fromFile->getNormalImage());
    fromFile->selected();
    EXPECT_EQ(fromFile->getShownImage(), fromFile->getSelectedImage());
    fromFile->unselected();
    fromFile->setEnabled(false);
    EXPECT_EQ(fromFile->getShownImage(), fromFile->getDisabledImage());
    fromFile->activate();
    EXPECT_EQ(presses, 0); // disabled items do nothing
    fromFile->setEnabled(true);
    fromFile->activate();
    EXPECT_EQ(presses, 1);

    LogCapture log;
    MenuItemImage* missing = MenuItemImage::create("nope.png", "nope.png", "nope.png", [&](Ref*) { ++presses; });
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0.f, 0.f));
    missing->setPosition(600.f, 600.f);
    menu->addChild(missing);
    // The missing picture leaves an item of size 0 x 0, so even a tap exactly on its position does
    // not press it.
    touches.tap({600, 600});
    EXPECT_EQ(presses, 1);
}

} // namespace
