// The promotion panels, the rating prompt and customer service on the real game.
#include "game/services/PromoFixture.h"

#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiData.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiUiLayer.h"
#include "framework/MoxiViewRegistry.h"
#include "services/PromoViews.h"
#include "services/appwall/AppView.h"
#include "services/exit/TuiChuView.h"
#include "services/moregames/AddMoreView.h"
#include "services/moregames/MoreGamesView.h"
#include "services/rating/PingFenManager.h"
#include "services/youmaylike/CaiNiXiHuanView.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/host/HostDriver.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace fctest {
namespace {

/// A listener at a fixed priority that takes every touch it is offered, standing in for the item
/// lists (-1) and the effect layer with a dragged copy (-2).
class Probe {
public:
    // The listener swallows what it takes, so with two probes alive one touch raises only one of
    // the counters: the one with the lower priority number, which is offered the touch first.
    explicit Probe(int priority) {
        listener_ = engine::EventListenerTouchOneByOne::create();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++taken;
            return true;
        };
        engine::Director::getInstance().getEventDispatcher()->addEventListenerWithFixedPriority(listener_.get(), priority);
    }
    // The callback holds a pointer to this probe. Left registered, it would write to a dead object
    // at the next touch.
    ~Probe() { engine::Director::getInstance().getEventDispatcher()->removeEventListener(listener_.get()); }
    int taken = 0;

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};

/// The slots of the app wall's new section that carry a NEW badge, by the row drawn for the run.
const std::array<std::array<int, 4>, 6> kNewBadgeSlots{{{{1, 4, 6, 11}},
                                                         {{2, 5, 8, 12}},
                                                         {{3, 6, 8, 11}},
                                                         {{1, 3, 5, 10}},
                                                         {{2, 4, 10, 12}},
                                                         {{3, 5, 7, 10}}}};

// Adds lookups to the fixture for finding panels, slots and icons in the running scene, and for
// reading back what the game asked of the host.
class PanelsTest : public PromoFixture {
protected:
    engine::Scene* running() const { return engine::Director::getInstance().getRunningScene(); }
    AppManager& apps() { return AppManager::getInstance(); }
    // Sends press and release through the host driver, the way a device would. The exit dialog
    // opens on the release, so both halves are needed.
    void backKey() {
        engine::HostDriver* driver = engine::HostBridge::getInstance().driver();
        driver->key(engine::kHostKeyBack, true);
        driver->key(engine::kHostKeyBack, false);
    }
    // Looks at direct children only. A result above one means that a panel was opened twice.
    int countNamed(const engine::Node* parent, const std::string& name) const {
        int n = 0;
        for (engine::Node* c : parent->getChildren()) n += c->getName() == name;
        return n;
    }
    // Slots without an app stay in the tree but hidden, so only visible ones count as filled. A
    // null parent gives an empty list, and the test then fails on the count instead of crashing.
    std::vector<engine::Node*> shownChildren(const engine::Node* parent) const {
        std::vector<engine::Node*> out;
        if (!parent) return out;
        for (engine::Node* c : parent->getChildren()) {
            if (c->isVisible()) out.push_back(c);
        }
        return out;
    }
    /// The tiles of grid row `row` of an app wall, or null while that row is not there.
    static engine::Node* tilesOf(const AppView* wall, int row) {
        // The rows are children of the grid tagged with their number, and each has an inner node,
        // again called "gengduo", that holds the tiles. A wall or row that is missing passes null
        // on down the chain.
        engine::Node* grid = wall ? promoviews::child(promoviews::child(wall->getUINode(), "gundong"), "gengduo") : nullptr;
        return promoviews::child(grid ? grid->getChildByTag(row) : nullptr, "gengduo");
    }
    // The icon has no name of its own and is recognised by its local z-order of -1, behind the
    // slot's other parts. Null means that the slot shows no picture.
    static engine::Sprite* iconOf(const engine::Node* slot) {
        for (engine::Node* c : slot->getChildren()) {
            if (c->getLocalZOrder() == -1) return dynamic_cast<engine::Sprite*>(c);
        }
        return nullptr;
    }
    // The links the game asked the host to open, in order. Calls of other methods are left out.
    std::vector<std::string> appCalls() const {
        std::vector<std::string> links;
        for (const auto& c : hostCalls()) {
            if (c.method == "onApp" && !c.args.empty()) links.push_back(std::get<std::string>(c.args[0]));
        }
        return links;
    }
    int callsTo(const std::string& method) const {
        auto m = hostMethods();
        return int(std::count(m.begin(), m.end(), method));
    }
};

TEST_F(PanelsTest, TheBackKeyOpensOneExitDialogWithThreeDifferentAppsAndItsWayOut) {
    serveLists(5, 2, 2);
    start();
    pumpSeconds(1.0);
    backKey();
    backKey(); // a second release while it is open opens nothing more
    // The dialog is a direct child of the running scene, so a second one would be counted here.
    ASSERT_EQ(countNamed(running(), "tuichu_view"), 1);
    auto* dialog = dynamic_cast<TuiChuView*>(running()->getChildByName("tuichu_view"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getTouchListener(), nullptr);
    // A lower number is served earlier, so -10 puts the dialog ahead of the item lists (-1) and
    // the effect layer (-2).
    EXPECT_EQ(dialog->getTouchListener()->getFixedPriority(), -10);
    pumpSeconds(1.0);

    engine::Node* slots = dialog->getUINode()->getChildByName("gengduo");
    // A set, so that three entries also prove three different apps. A repeated one would leave
    // fewer.
    std::set<std::string> shown;
    for (engine::Node* slot : shownChildren(slots)) {
        shown.insert(slot->getName());
        ASSERT_NE(iconOf(slot), nullptr) << slot->getName();
        EXPECT_EQ(dynamic_cast<engine::Label*>(slot->getChildByName("name"))->getString(), slot->getName());
    }
    EXPECT_EQ(shown.size(), 3u);
    for (const std::string& name : shown) EXPECT_EQ(name.rfind("exit", 0), 0u) << name;
    // Each slot gives up its spinner when its app appears. None left means that the filling has
    // finished.
    EXPECT_EQ(dialog->getUINode()->getChildByName("loading_node")->getChildrenCount(), 0u);

    // Nothing under the dialog gets a touch while it is open, lists and effect layer included.
    Probe list(-1), effects(-2);
    tap(*shown.begin());
    frames(1);
    EXPECT_EQ(appCalls(), std::vector<std::string>{"market://details?id=org.test." + *shown.begin()});
    tap("tuichu");
    frames(1);
    EXPECT_EQ(callsTo("onExit"), 1);
    // The dialog has swallowed both taps before either probe was offered them.
    EXPECT_EQ(list.taken + effects.taken, 0);

    // "close" slides it away; touches pass below from that moment.
    tap("tuichu_shu/close");
    frames(1);
    // Tapped one frame after "close", while the dialog is still sliding: it must let go of touches
    // when it starts to leave, not when it is removed.
    tapAt({540.f, 960.f});
    // Exactly one, since the probe at -2 swallows the touch before the one at -1 sees it.
    EXPECT_EQ(list.taken + effects.taken, 1);
    pumpSeconds(0.6);
    EXPECT_EQ(running()->getChildByName("tuichu_view"), nullptr);
    // With the old dialog gone the key works again, so the guard against a second dialog is not a
    // lasting one.
    backKey();
    EXPECT_EQ(countNamed(running(), "tuichu_view"), 1);
}

TEST_F(PanelsTest, WithoutAppsTheExitDialogKeepsItsSpinnersAndStillLeaves) {
    // Every exit app installed: the list is received, and empty.
    MoxiData::getInstance().setAppList({"org.test.exit0", "org.test.exit1"});
    serveLists(2, 1, 1);
    start();
    pumpSeconds(1.0);
    // The list counts as received although nothing in it is left to show. The dialog cannot take
    // this flag as proof that there are apps.
    ASSERT_TRUE(apps().IsTuiChu);
    backKey();
    pumpSeconds(1.0);
    auto* dialog = dynamic_cast<TuiChuView*>(running()->getChildByName("tuichu_view"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shownChildren(dialog->getUINode()->getChildByName("gengduo")).empty());
    // One spinner for each of the three slots, as none of them was ever filled.
    EXPECT_EQ(dialog->getUINode()->getChildByName("loading_node")->getChildrenCount(), 3u);
    tap("tuichu");
    frames(1);
    EXPECT_EQ(callsTo("onExit"), 1);
}

TEST_F(PanelsTest, AnAppWithAnEmptyIconIsShownWithoutOne) {
    server.answer(kExitList, 200,
                  "{\"data\":{\"apps\":[{\"app_name\":\"odd\",\"app_link\":\"market://d?id=odd\",\"app_image\":\"\"}]}}");
    server.answer(kNewList, 200, appList(server.base(), "new", 1));
    server.answer(kHotList, 200, appList(server.base(), "hot", 1));
    start();
    pumpSeconds(0.5);
    backKey();
    pumpSeconds(1.0);
    engine::Node* slot = find("odd");
    // A filled slot takes the name of its app, so finding the name proves that the app is shown.
    // Only the icon sprite is absent.
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(iconOf(slot), nullptr);
}

TEST_F(PanelsTest, TheAppWallListsEveryPromotedAppAndOpensTheTappedOne) {
    // 13 apps fill the new section. Nine hot ones at four a row give rows 0 to 2, with a single
    // tile in the last.
    serveLists(1, 13, 9);
    start();
    pumpSeconds(2.0);
    backKey();
    pumpSeconds(0.6);
    tap("more_apps");
    frames(1);
    auto* wall = dynamic_cast<AppView*>(running()->getChildByName("app_view"));
    ASSERT_NE(wall, nullptr);
    // Opened from the dialog the wall must go one below its -10. The -9 it uses on its own would
    // leave the dialog first in line for every touch.
    EXPECT_EQ(wall->getTouchListener()->getFixedPriority(), -11) << "above the exit dialog";
    pumpSeconds(3.0);

    engine::Node* xin = wall->getUINode()->getChildByName("gundong")->getChildByName("xin");
    const auto newSlots = shownChildren(xin);
    ASSERT_EQ(newSlots.size(), 13u);
    for (std::size_t k = 0; k < newSlots.size(); ++k) {
        EXPECT_EQ(newSlots[k]->getName(), "new" + std::to_string(k));
        // The row was drawn when the manager was created, so the expected slots are looked up for
        // this run and not fixed in the test.
        const auto& badged = kNewBadgeSlots[std::size_t(apps().NewRow)];
        const bool badge = std::find(badged.begin(), badged.end(), int(k)) != badged.end();
        EXPECT_EQ(newSlots[k]->getChildByName("more_new") != nullptr, badge) << k;
    }
    EXPECT_EQ(wall->getCengNum(), 3);
    engine::Node* grid = wall->getUINode()->getChildByName("gundong")->getChildByName("gengduo");
    ASSERT_EQ(grid->getChildrenCount(), 3u);
    // Row 2 holds the ninth app alone: 9 - 2 * 4 = 1.
    EXPECT_EQ(shownChildren(grid->getChildByTag(2)->getChildByName("gengduo")).size(), 1u);
    EXPECT_TRUE(wall->getIsScroll());

    // A tap opens that app; a drag of more than 20 px opens nothing.
    Probe list(-1);
    tap("hot1");
    frames(1);
    EXPECT_EQ(appCalls(), std::vector<std::string>{"market://details?id=org.test.hot1"});
    const engine::Vec2 at = centreOf(visible("hot2"));
    // 60 px is well past the 20 px up to which a touch still counts as a tap.
    drag(at, at + engine::Vec2{0.f, 60.f});
    frames(1);
    EXPECT_EQ(appCalls().size(), 1u);
    // The drag was the wall's as well, so nothing of it went through to the lists below.
    EXPECT_EQ(list.taken, 0);

    // Closing it leaves the dialog open and the banner hidden.
    const int shows = callsTo("showBanner");
    tap("apps_shu_close/close");
    pumpSeconds(1.0);
    EXPECT_EQ(running()->getChildByName("app_view"), nullptr);
    EXPECT_NE(running()->getChildByName("tuichu_view"), nullptr);
    // The exit dialog is still open, so the wall must not bring the banner back when it closes.
    // Only the change in the count matters.
    EXPECT_EQ(callsTo("showBanner"), shows);
    // The first wall has cleared this flag, and the second one below goes by it.
    EXPECT_FALSE(apps().getisFirst());

    // The second wall shows what is downloaded at once, without fading it in.
    running()->addChild(AppView::create());
    frames(1);
    auto* again = dynamic_cast<AppView*>(running()->getChildByName("app_view"));
    ASSERT_NE(again, nullptr);
    engine::Node* xin2 = again->getUINode()->getChildByName("gundong")->getChildByName("xin");
    const auto at2 = shownChildren(xin2);
    ASSERT_EQ(at2.size(), 13u);
    ASSERT_NE(iconOf(at2[0]), nullptr);
    // Checked after a single frame: an icon that is faded in would still be below full opacity.
    EXPECT_EQ(iconOf(at2[0])->getOpacity(), 255);
    engine::Node* grid2 = again->getUINode()->getChildByName("gundong")->getChildByName("gengduo");
    // Only the new section is filled in the first frame. The grid gets its rows step by step, the
    // first of them within the next 0.4 s.
    EXPECT_EQ(grid2->getChildrenCount(), 0u);
    pumpSeconds(0.4);
    EXPECT_GE(grid2->getChildrenCount(), 1u);
}

TEST_F(PanelsTest, AnAppWallOnItsOwnTakesTouchesAtMinusNine) {
    serveLists(0, 0, 0);
    start();
    running()->addChild(AppView::create());
    frames(1);
    auto* wall = dynamic_cast<AppView*>(running()->getChildByName("app_view"));
    ASSERT_NE(wall, nullptr);
    // Without an exit dialog beneath it the wall keeps its usual priority. Compare the -11 it
    // takes above a dialog.
    EXPECT_EQ(wall->getTouchListener()->getFixedPriority(), -9);
    EXPECT_EQ(wall->getCengNum(), 0);
}

TEST_F(PanelsTest, TheYouMayLikePopupFreezesTheScreenUntilItHasSlidAway) {
    serveLists(0, 0, 4);
    start();
    pumpSeconds(3.5); // the title's curtain, which takes every touch, is gone
    // A screen with a child of its own, to show that the pause reaches down the tree and not only
    // the top node.
    engine::Node* screen = MoxiBaseView::create();
    MoxiMainLayer::getInstance()->addUINode(screen);
    engine::Node* child = engine::Node::create();
    screen->addChild(child);
    auto* popup = CaiNiXiHuanView::create();
    MoxiUiLayer::getInstance()->addChild(popup);
    EXPECT_TRUE(screen->isPaused());
    EXPECT_TRUE(child->isPaused());
    pumpSeconds(1.0);
    engine::Node* slots = popup->getUINode()->getChildByName("bg")->getChildByName("kuang_root");
    const auto shown = shownChildren(slots);
    ASSERT_EQ(shown.size(), 4u) << "more slots than hot apps: the rest stay hidden";
    std::set<std::string> names;
    for (engine::Node* s : shown) names.insert(s->getName());
    EXPECT_EQ(names.size(), 4u);

    tap("btn_more");
    frames(1);
    ASSERT_NE(running()->getChildByName("app_view"), nullptr);
    // Taken away directly, as the open wall would otherwise be offered the next tap before the
    // popup.
    running()->getChildByName("app_view")->removeFromParent();
    tap("btn_close");
    pumpSeconds(0.3);
    // 0.3 s after the tap the popup is still on its way out, and the game below must not run yet.
    // It resumes once the popup is gone.
    EXPECT_TRUE(screen->isPaused());
    pumpSeconds(0.4);
    EXPECT_FALSE(screen->isPaused());
    EXPECT_FALSE(child->isPaused());
    // Gone from the layer as well as out of sight, so the popup does not stay behind with its
    // listener.
    EXPECT_EQ(MoxiUiLayer::getInstance()->getChildByName("cai_view"), nullptr);
}

TEST(AppNames, LongNamesAreCutAtACharacterBoundary) {
    struct Case {
        std::string name;
        std::string shown;
    };
    // Forty letters are cut to 36 bytes, while the 37 bytes with five hyphens below stay whole.
    // Hyphens therefore change where a name is cut, and the fifty-byte name ends at 35.
    const std::string forty(40, 'a');
    const std::string fifty = std::string(20, 'b') + "-" + std::string(20, 'b') + "-" + std::string(8, 'b');
    const std::string dashes = "a-b-c-d-e-" + std::string(27, 'f');
    // Sizes are in UTF-8 bytes, three for each of these Chinese characters. The last name has 15
    // of them, or 45 bytes, and 36 falls exactly between two, so twelve remain.
    const std::vector<Case> cases = {
        {forty, std::string(36, 'a')},
        {fifty, fifty.substr(0, 35)},
        {dashes, dashes},
        {std::string(36, 'z'), std::string(36, 'z')},
        // 36 bytes would end inside the character that starts at byte 34.
        {"宝宝小医生 动物医院大冒险", "宝宝小医生 动物医院大冒"},
        {"水獭乐团 - Otter Orchestra 音乐会", "水獭乐团 - Otter Orchestra 音"},
        {"十二个汉字刚好三十六个字节长度", "十二个汉字刚好三十六个字"},
    };
    for (const Case& c : cases) {
        const std::string cut = promoviews::cutName(c.name);
        EXPECT_EQ(cut, c.shown) << c.name;
        // Decoding turns a broken sequence into the replacement character, so its absence proves
        // that no character was cut in half.
        EXPECT_EQ(engine::decodeUtf8(cut).find(engine::kReplacementChar), std::u32string::npos) << c.name;
    }
}

TEST_F(PanelsTest, TheTitlesMoreGamesButtonSlidesInWithThreeAppsAndOpensTheAppWall) {
    serveLists(0, 2, 3);
    // An empty title: the test places the panel itself.
    MoxiViewRegistry::getInstance().setSceneView(2, [] { return MoxiBaseView::create(); });
    start();
    pumpSeconds(3.5); // the title's curtain, which takes every touch, is gone
    engine::Node* title = MoxiBaseView::create();
    MoxiMainLayer::getInstance()->addUINode(title);
    engine::Node* panel = MoxiViewRegistry::getInstance().createView(MoxiView::MoreGamesPanel);
    ASSERT_NE(panel, nullptr);
    title->addChild(panel);
    frames(1);
    // find() returns null here because the button is not yet shown, not because the panel failed
    // to load.
    EXPECT_EQ(find("moregames"), nullptr) << "hidden for its first second";
    pumpSeconds(1.6);
    engine::Node* button = visible("moregames");
    ASSERT_NE(button, nullptr);
    auto* more = dynamic_cast<AddMoreView*>(button->getChildByName("addMoreView"));
    ASSERT_NE(more, nullptr);
    engine::Node* root = more->getUINode()->getChildByName("root");
    const auto& slots = root->getChildren();
    // The first slot takes an app of the new list, the other two take different apps of the hot
    // list.
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0]->getName().rfind("new", 0), 0u);
    EXPECT_EQ(slots[1]->getName().rfind("hot", 0), 0u);
    EXPECT_EQ(slots[2]->getName().rfind("hot", 0), 0u);
    EXPECT_NE(slots[1]->getName(), slots[2]->getName());
    // A spinner goes when the icon of its slot has come, so all three pictures are in place.
    for (engine::Node* s : slots) EXPECT_EQ(s->getChildByName("app_loading"), nullptr);

    // The icon changes every 0.75 s.
    EXPECT_GE(MoreGamesView::getIconCounter(), 2);

    // The slots lie on the button, so a tap on one has to open that app, and a tap on the button
    // itself the app wall.
    tapAt(centreOf(slots[0]));
    frames(1);
    EXPECT_EQ(appCalls(), std::vector<std::string>{"market://details?id=org.test." + slots[0]->getName()});
    tap("moregames");
    frames(1);
    EXPECT_NE(running()->getChildByName("app_view"), nullptr);
}

TEST_F(PanelsTest, AnEmptyNewListLeavesTheTitlesAppsWaitingWithoutACrash) {
    // Every new app is installed: the new list is received, and empty.
    MoxiData::getInstance().setAppList({"org.test.new0", "org.test.new1"});
    serveLists(0, 2, 3);
    start();
    pumpSeconds(1.0);
    ASSERT_TRUE(apps().IsXin && apps().IsHuoBao);
    // Both flags say received, yet there is no entry to pick. A panel has to look at the size of
    // the list before it draws an index from it.
    ASSERT_TRUE(apps().XinList.empty());
    auto* more = AddMoreView::create();
    running()->addChild(more);
    pumpSeconds(0.5);
    engine::Node* root = more->getUINode()->getChildByName("root");
    // All three slots keep their spinner, the two for hot apps included, although that list has
    // three apps to offer.
    for (engine::Node* s : root->getChildren()) EXPECT_NE(s->getChildByName("app_loading"), nullptr);
}

TEST_F(PanelsTest, TheButtonBarsMoreGamesButtonIsSmallAndCarriesNoApps) {
    start();
    auto* button = dynamic_cast<MoreGamesBtnView*>(MoxiButtonLayer::getInstance()->getMoreGamesBtn());
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.44f);
    engine::Node* picture = button->getUINode()->getChildByName("moregames");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    // The bar's button uses the same picture node as the title's, but without the three apps on
    // it. At a scale of 0.44 it is the plain way to the wall.
    EXPECT_EQ(picture->getChildByName("addMoreView"), nullptr);
}

TEST_F(PanelsTest, NewBadgesSitOnTheDrawnRowsSlotsAndOnTheTilesOfTheHotListsEntries) {
    serveLists(0, 13, 9);
    start();
    pumpSeconds(1.0);
    apps().setisFirst(false); // walls fill at once
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        // Both draws are overwritten before the wall is made, so each of the six rows is tested
        // whatever the random numbers were.
        apps().NewRow = row;
        // Indexes into the hot list of nine, 0 to 8. The repeated 7 must give one badge, and the
        // missing order must not matter.
        apps().Bottom_New = {{8, 2, 7, 0, 5, 7}}; // unsorted, one entry twice
        auto* wall = AppView::create();
        running()->addChild(wall);
        pumpSeconds(2.0);
        engine::Node* xin = wall->getUINode()->getChildByName("gundong")->getChildByName("xin");
        const auto slots = shownChildren(xin);
        ASSERT_EQ(slots.size(), 13u);
        for (int k = 0; k < 13; ++k) {
            const auto& badged = kNewBadgeSlots[std::size_t(row)];
            const bool badge = std::find(badged.begin(), badged.end(), k) != badged.end();
            engine::Node* mark = slots[std::size_t(k)]->getChildByName("more_new");
            EXPECT_EQ(mark != nullptr, badge) << "slot " << k;
            if (mark) {
                // The badge sits at 95% of the side of its slot: 98.8 of 104 here, and 129.2 of
                // 136 on the larger tiles of the grid.
                EXPECT_FLOAT_EQ(mark->getPositionX(), 104.f * 0.95f);
                EXPECT_FLOAT_EQ(mark->getPositionY(), 104.f * 0.95f);
            }
        }
        engine::Node* grid = wall->getUINode()->getChildByName("gundong")->getChildByName("gengduo");
        ASSERT_EQ(grid->getChildrenCount(), 3u);
        for (int i = 0; i < 9; ++i) {
            // Four tiles a row: entry 5 is tile 1 of row 1. This row hides the outer loop's
            // variable of the same name, which counts badge rows.
            engine::Node* row = tilesOf(wall, i / 4);
            ASSERT_NE(row, nullptr) << "row " << i / 4;
            engine::Node* tile = row->getChildren()[std::size_t(i % 4)];
            ASSERT_TRUE(tile->isVisible()) << "tile " << i;
            EXPECT_EQ(tile->getName(), "hot" + std::to_string(i));
            // The distinct values of Bottom_New above, compared with the entry's place in the
            // whole hot list and not within its grid row.
            const bool badge = i == 0 || i == 2 || i == 5 || i == 7 || i == 8;
            engine::Node* mark = tile->getChildByName("more_new");
            EXPECT_EQ(mark != nullptr, badge) << "tile " << i;
            if (mark) {
                EXPECT_FLOAT_EQ(mark->getPositionX(), 136.f * 0.95f);
                EXPECT_FLOAT_EQ(mark->getPositionY(), 136.f * 0.95f);
            }
        }
        wall->removeFromParent();
        frames(1);
    }
}

TEST_F(PanelsTest, EveryTileShowingAnIconDrawsItsOneTexture) {
    server.answer(kExitList, 200, appList(server.base(), "exit", 1));
    server.answer(kNewList, 200, appList(server.base(), "new", 1));
    // Two hot apps of one name: one icon for both.
    server.answer(kHotList, 200,
                  "{\"data\":{\"apps\":["
                  "{\"app_name\":\"twin\",\"app_link\":\"market://d?id=t1\",\"app_image\":\"" + server.base() + "/icon/twin.png\"},"
                  "{\"app_name\":\"twin\",\"app_link\":\"market://d?id=t2\",\"app_image\":\"" + server.base() + "/icon/twin.png\"}]}}");
    for (const char* icon : {"/icon/exit0.png", "/icon/new0.png", "/icon/twin.png"}) {
        server.answer(icon, PromoTestServer::Reply{200, pngBody(30, 30), "image/png"});
    }
    start();
    pumpSeconds(1.0);
    // Plain pointers, held only for comparison. The textures stay alive through the app list after
    // each wall has gone.
    std::vector<engine::Texture2D*> shown;
    // Two walls one after the other with two tiles each give four textures, and all of them must
    // be the same one.
    for (int wallCount = 0; wallCount < 2; ++wallCount) {
        auto* wall = AppView::create();
        running()->addChild(wall);
        pumpSeconds(2.5);
        engine::Node* tiles = tilesOf(wall, 0);
        ASSERT_NE(tiles, nullptr);
        for (int t = 0; t < 2; ++t) {
            engine::Sprite* icon = iconOf(tiles->getChildren()[std::size_t(t)]);
            ASSERT_NE(icon, nullptr);
            shown.push_back(icon->getTexture());
        }
        // Removed before the next wall is made, so the second cannot borrow its texture from the
        // first. It has to come from the list.
        wall->removeFromParent();
        frames(1);
    }
    // One request serves both apps and both walls.
    EXPECT_EQ(server.hits("/icon/twin.png"), 1);
    ASSERT_EQ(apps().HuoBaoList.size(), 2u);
    for (engine::Texture2D* texture : shown) EXPECT_EQ(texture, apps().HuoBaoList[0].app_icon.get());
}

TEST_F(PanelsTest, AnIconAnsweredWithAnErrorLeavesItsSlotWithoutPictureAndTheOthersGoOn) {
    serveLists(3, 1, 3);
    server.answer("/icon/exit1.png", 404, "gone");
    server.answer("/icon/hot0.png", 500, "broken");
    start();
    pumpSeconds(0.5);
    backKey();
    pumpSeconds(1.0);
    auto* dialog = dynamic_cast<TuiChuView*>(running()->getChildByName("tuichu_view"));
    ASSERT_NE(dialog, nullptr);
    const auto slots = shownChildren(dialog->getUINode()->getChildByName("gengduo"));
    ASSERT_EQ(slots.size(), 3u) << "the slots after the failed icon are filled too";
    // Two truths compared: the icon is missing for exit1 and for no other slot, so both a missing
    // and a surplus picture fail.
    for (engine::Node* slot : slots) EXPECT_EQ(iconOf(slot) == nullptr, slot->getName() == "exit1") << slot->getName();
    EXPECT_EQ(dialog->getUINode()->getChildByName("loading_node")->getChildrenCount(), 0u);

    // The app wall goes on past a failed tile and hides its spinner at the end.
    tap("more_apps");
    pumpSeconds(3.0);
    auto* wall = dynamic_cast<AppView*>(running()->getChildByName("app_view"));
    ASSERT_NE(wall, nullptr);
    const auto shown = shownChildren(tilesOf(wall, 0));
    ASSERT_EQ(shown.size(), 3u);
    // Tiles follow the order of the list, so tile 0 is hot0, whose icon was answered with status
    // 500.
    EXPECT_EQ(iconOf(shown[0]), nullptr);
    EXPECT_NE(iconOf(shown[1]), nullptr);
    EXPECT_NE(iconOf(shown[2]), nullptr);
    // The spinner goes when the last tile is done. A wall stuck at the failed first tile would
    // leave it turning.
    EXPECT_FALSE(wall->getUINode()->getChildByName("app_loading")->isVisible());
    // The loop asks for the failed icons again, and a later success is kept for the next panel.
    const int asked = server.hits("/icon/exit1.png");
    server.answer("/icon/exit1.png", PromoTestServer::Reply{200, pngBody(16, 16), "image/png"});
    pumpSeconds(10.0);
    // Only "more than before" is asked, since the loop's waits depend on how many failures came
    // earlier.
    EXPECT_GT(server.hits("/icon/exit1.png"), asked);
    ASSERT_EQ(apps().TuiChuList.size(), 3u);
    ASSERT_TRUE(apps().TuiChuList[1].app_icon);
    // The 16 pixels are those of the new answer: the picture has replaced the empty icon in the
    // list.
    EXPECT_EQ(apps().TuiChuList[1].app_icon->getPixelsWide(), 16);
}

TEST_F(PanelsTest, ALinkWithAControlCharacterOrOverTwoKibibytesNeverReachesTheHost) {
    // The part up to the '=' has 20 characters, so 2029 more make 2049, one byte over 2 KiB.
    const std::string longLink = "market://details?id=" + std::string(2048 - 19, 'a');
    // The name and link go into the JSON as they are, so the tests below write control characters
    // as JSON escapes, which the reader then decodes.
    const auto app = [&](const std::string& name, const std::string& link) {
        return "{\"app_name\":\"" + name + "\",\"app_link\":\"" + link + "\",\"app_image\":\"" + server.base() + "/icon/" + name + ".png\"}";
    };
    server.answer(kExitList, 200,
                  "{\"data\":{\"apps\":[" + app("nul", "market://details?id=a\\u0000b") + "," +
                      app("tab", "https://a.test/\\tx") + "," + app("long", longLink) + "]}}");
    server.answer(kNewList, 200, appList(server.base(), "new", 1));
    server.answer(kHotList, 200, appList(server.base(), "hot", 1));
    for (const char* icon : {"/icon/nul.png", "/icon/tab.png", "/icon/long.png"}) {
        server.answer(icon, PromoTestServer::Reply{200, pngBody(20, 20), "image/png"});
    }
    start();
    pumpSeconds(3.5);
    backKey();
    pumpSeconds(1.0);
    ASSERT_EQ(apps().TuiChuList.size(), 3u);
    // Two characters follow the 'a': the NUL and the 'b'. The list keeps the link whole, so a
    // check that stops at the NUL would take it for a harmless shorter one.
    EXPECT_EQ(apps().TuiChuList[0].app_link.size(), std::string("market://details?id=a").size() + 2);
    EXPECT_EQ(apps().TuiChuList[2].app_link.size(), 2049u);
    for (const char* name : {"nul", "tab", "long"}) {
        // The full path, as these slots are named after their apps. The app is shown like any
        // other, and its link is refused only at the tap.
        tap(std::string("tuichu_shu/gengduo/") + name);
        frames(1);
    }
    EXPECT_TRUE(appCalls().empty());
}

TEST_F(PanelsTest, NamesFromTheServerStayInsideTheirSlots) {
    const std::string wide(10000, 'W');
    // Three bytes a character, 9000 in all, so a cut at a fixed byte could fall inside one.
    std::string han;
    for (int i = 0; i < 3000; ++i) han += "名";
    const auto app = [&](const std::string& name, const std::string& id) {
        return "{\"app_name\":\"" + name + "\",\"app_link\":\"market://d?id=" + id + "\",\"app_image\":\"" + server.base() +
               "/icon/" + id + ".png\"}";
    };
    server.answer(kExitList, 200, "{\"data\":{\"apps\":[" + app(wide, "e") + "]}}");
    server.answer(kNewList, 200, "{\"data\":{\"apps\":[" + app("tab\\there\\nand\\r\\nthere", "n") + "]}}");
    server.answer(kHotList, 200, "{\"data\":{\"apps\":[" + app(han, "h") + "]}}");
    for (const char* icon : {"/icon/e.png", "/icon/n.png", "/icon/h.png"}) {
        server.answer(icon, PromoTestServer::Reply{200, pngBody(20, 20), "image/png"});
    }
    start();
    pumpSeconds(3.5);
    auto label = [](const engine::Node* slot) { return dynamic_cast<engine::Label*>(slot->getChildByName("name")); };
    auto expectInside = [](engine::Label* l, const std::string& what) {
        // An ASSERT in a lambda leaves only the lambda. The test goes on after it, so each label
        // is asserted again before it is dereferenced outside.
        ASSERT_NE(l, nullptr) << what;
        EXPECT_LE(l->getLineCount(), 3u) << what;
        // Both bounds are needed: a word too long to wrap could keep to three lines and still
        // stick out at the side.
        EXPECT_LE(l->getTextSize().width, l->getAreaWidth()) << what;
        EXPECT_GT(l->getString().size(), 0u) << what;
    };

    backKey();
    pumpSeconds(1.0);
    engine::Node* exitSlot = shownChildren(find("tuichu_shu/gengduo")).at(0);
    EXPECT_EQ(exitSlot->getName(), wide) << "the node keeps the whole name, for the tap";
    ASSERT_NE(label(exitSlot), nullptr);
    expectInside(label(exitSlot), "exit dialog");
    // Nothing but the name's own letters, so the cut adds no ellipsis or other mark.
    EXPECT_EQ(label(exitSlot)->getString().find_first_not_of('W'), std::string::npos);

    tap("more_apps");
    pumpSeconds(3.0);
    auto* wall = dynamic_cast<AppView*>(running()->getChildByName("app_view"));
    ASSERT_NE(wall, nullptr);
    engine::Node* newSlot = shownChildren(wall->getUINode()->getChildByName("gundong")->getChildByName("xin")).at(0);
    ASSERT_NE(label(newSlot), nullptr);
    // Each control character becomes one space. "\r\n" is two of them, hence the double space
    // before "there".
    EXPECT_EQ(label(newSlot)->getString(), "tab here and  there");
    expectInside(label(newSlot), "app wall, new");
    engine::Node* tile = shownChildren(tilesOf(wall, 0)).at(0);
    ASSERT_NE(label(tile), nullptr);
    expectInside(label(tile), "app wall, grid");
    // Searched after decoding, so half a character at the cut would be found as a replacement
    // character.
    EXPECT_EQ(engine::decodeUtf8(label(tile)->getString()).find_first_not_of(U'名'), std::u32string::npos);
    wall->removeFromParent();
    running()->getChildByName("tuichu_view")->removeFromParent();
    frames(1);

    auto* popup = CaiNiXiHuanView::create();
    MoxiUiLayer::getInstance()->addChild(popup);
    pumpSeconds(1.0);
    engine::Node* popupSlot = shownChildren(popup->getUINode()->getChildByName("bg")->getChildByName("kuang_root")).at(0);
    expectInside(label(popupSlot), "you-may-like");
}

TEST(AppNames, AShownNameKeepsToItsSlotWithSpacesForControls) {
    // As the panels' labels are: wrapping at their area width, or one without an area.
    engine::RefPtr<engine::Label> wrapping(engine::Label::create("", "", 16.f));
    wrapping->setAreaWidth(134.f);
    engine::RefPtr<engine::Label> single(engine::Label::create("", "", 16.f));
    struct Case {
        engine::Label* label;
        std::string name;
        std::string shown; // empty: only checked to fit
    };
    // Where an exact text is given it must match, and the long ones only have to fit. The tab,
    // both line ends, DEL and the byte 0x01 each turn into one space.
    const std::vector<Case> cases = {
        {wrapping.get(), "Otter Orchestra", "Otter Orchestra"},
        {wrapping.get(), "tabs\tand\nbreaks\r\nshow\x7f" "as\x01spaces", "tabs and breaks  show as spaces"},
        {wrapping.get(), std::string(5000, '-'), ""},
        {wrapping.get(), std::string(400, 'W'), ""},
        {single.get(), std::string(400, 'W'), ""},
        {single.get(), "two\nlines", "two lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40));
        // The width of 100 counts only for the label without an area. The wrapping one keeps to
        // its own 134.
        promoviews::showName(c.label, c.name, 100.f);
        if (!c.shown.empty()) {
            EXPECT_EQ(c.label->getString(), c.shown);
        }
        // Cutting down to nothing would meet every other limit here, so an empty label is ruled
        // out on its own.
        EXPECT_GT(c.label->getString().size(), 0u);
        if (c.label == wrapping.get()) {
            EXPECT_LE(c.label->getLineCount(), 3u);
            EXPECT_LE(c.label->getTextSize().width, 134.f);
        } else {
            EXPECT_EQ(c.label->getLineCount(), 1u);
            EXPECT_LE(c.label->getTextSize().width, 100.f);
        }
    }
    // Cut to the longest start that fits: one character more would take a fourth line.
    promoviews::showName(wrapping.get(), std::string(400, 'W'), 100.f);
    ASSERT_EQ(wrapping->getLineCount(), 3u);
    // Without this a cut that is far too short would pass too. One letter more must overflow,
    // which proves that the longest fitting start was kept.
    wrapping->setString(wrapping->getString() + "W");
    EXPECT_EQ(wrapping->getLineCount(), 4u);
}

TEST_F(PanelsTest, TheTitlesAppsShowTheirNamesCutAsTheTitleCutsThem) {
    const std::string forty(40, 'a');
    const std::string fifty = std::string(20, 'b') + "-" + std::string(20, 'b') + "-" + std::string(8, 'b');
    const std::string dashes = "a-b-c-d-e-" + std::string(27, 'f');
    const auto app = [&](const std::string& name, const std::string& id) {
        return "{\"app_name\":\"" + name + "\",\"app_link\":\"market://d?id=" + id + "\",\"app_image\":\"" + server.base() +
               "/icon/" + id + ".png\"}";
    };
    server.answer(kNewList, 200, "{\"data\":{\"apps\":[" + app(forty, "n") + "]}}");
    // One new and two hot apps are just enough for the three slots, so each of the names is
    // certain to be shown.
    server.answer(kHotList, 200, "{\"data\":{\"apps\":[" + app(fifty, "h1") + "," + app(dashes, "h2") + "]}}");
    for (const char* icon : {"/icon/n.png", "/icon/h1.png", "/icon/h2.png"}) {
        server.answer(icon, PromoTestServer::Reply{200, pngBody(20, 20), "image/png"});
    }
    start();
    pumpSeconds(0.5);
    auto* more = AddMoreView::create();
    running()->addChild(more);
    pumpSeconds(1.0);
    engine::Node* root = more->getUINode()->getChildByName("root");
    engine::Node* names = more->getUINode()->getChildByName("name_root");
    // Keyed by the whole name, which the slot's node keeps. Only the label gets the cut text.
    const std::map<std::string, std::string> cut = {
        {forty, std::string(36, 'a')}, {fifty, fifty.substr(0, 35)}, {dashes, dashes}};
    for (engine::Node* slot : root->getChildren()) {
        SCOPED_TRACE(slot->getName());
        // The labels sit in a container of their own, and a slot and its label are matched by
        // having the same tag.
        auto* label = dynamic_cast<engine::Label*>(names->getChildByTag(slot->getTag()));
        ASSERT_NE(label, nullptr);
        // Checked first, because at() throws for a name that is not in the map.
        ASSERT_EQ(cut.count(slot->getName()), 1u);
        EXPECT_EQ(label->getString(), cut.at(slot->getName()));
    }
}

TEST_F(PanelsTest, TheTitlesAppsWobbleInTurnOneSecondApart) {
    serveLists(0, 2, 3);
    start();
    pumpSeconds(0.5);
    auto* more = AddMoreView::create();
    running()->addChild(more);
    // The slots are there from the start and this is a reference to the panel's own list, so the
    // panel has to stay in the scene for the whole test.
    const auto& slots = more->getUINode()->getChildByName("root")->getChildren();
    ASSERT_EQ(slots.size(), 3u);
    // The frames on which each slot starts a swing: its rotation leaves 0 after a rest.
    std::array<std::vector<int>, 3> starts;
    // Starts high, so that the first swing already counts as one that follows a rest.
    std::array<int, 3> still{{1000, 1000, 1000}};
    // Nine seconds at 60 frames a second. The last slot needs about two seconds to start and 3.5
    // more for its second swing.
    for (int frame = 0; frame < 60 * 9; ++frame) {
        pump(1);
        for (std::size_t i = 0; i < 3; ++i) {
            if (slots[i]->getRotation() == 0.f) {
                ++still[i];
                continue;
            }
            // Within a swing the rotation can pass through 0 for a moment. Only a stillness of
            // more than ten frames counts as a rest.
            if (still[i] > 10) starts[i].push_back(frame);
            still[i] = 0;
        }
    }
    // The checks below read the first two starts of each slot, so there must be at least that
    // many.
    for (const auto& s : starts) ASSERT_GE(s.size(), 2u);
    // Slot i starts i seconds after the third icon (slot 0 with the first step of its zero wait,
    // a frame before a wait of whole seconds ends); each swing of 0.5 s is followed by 3 s at
    // rest, the number of slots.
    EXPECT_NEAR(starts[1][0] - starts[0][0], 60, 1);
    EXPECT_EQ(starts[2][0] - starts[1][0], 60);
    // 0.5 s of swing and 3 s of rest make 3.5 s, or 210 frames.
    for (const auto& s : starts) EXPECT_EQ(s[1] - s[0], 210);
    for (engine::Node* slot : slots) EXPECT_EQ(slot->getChildByName("app_loading"), nullptr);
}

TEST_F(PanelsTest, PanelsSlideInFromTheLeftAndAwayInTheirOwnDirections) {
    serveLists(1, 1, 1);
    start();
    pumpSeconds(3.5); // the title's curtain, which takes every touch, is gone
    // Where the panel is a moment after it starts to go: back-in easing first dips the other way.
    const auto goingTo = [&](engine::Node* panel, double after) {
        pumpSeconds(after);
        return panel->getPositionX();
    };
    backKey();
    auto* dialog = running()->getChildByName("tuichu_view");
    ASSERT_NE(dialog, nullptr);
    // Starts one screen width to the left, just out of sight.
    EXPECT_FLOAT_EQ(dialog->getPositionX(), -1080.f);
    pumpSeconds(0.55);
    EXPECT_FLOAT_EQ(dialog->getPositionX(), 0.f);
    // Holds the panel after the scene has let go of it. Without this reference the getParent()
    // check below would read a destroyed node.
    engine::RefPtr<engine::Node> keep(dialog);
    tap("tuichu_shu/close");
    // Checked late in the slide, since at the start the easing moves the panel the wrong way and
    // the sign would mislead.
    EXPECT_GT(goingTo(dialog, 0.45), 200.f) << "the exit dialog leaves to the right";
    pumpSeconds(0.1);
    EXPECT_EQ(dialog->getParent(), nullptr);

    running()->addChild(AppView::create());
    auto* wall = running()->getChildByName("app_view");
    ASSERT_NE(wall, nullptr);
    EXPECT_FLOAT_EQ(wall->getPositionX(), -1080.f);
    pumpSeconds(1.0);
    EXPECT_FLOAT_EQ(wall->getPositionX(), 0.f);
    // Lets go of the dialog and keeps the wall alive in its place, for the same check after
    // removal.
    keep = wall;
    tap("apps_shu_close/close");
    EXPECT_FLOAT_EQ(goingTo(wall, 0.25), 0.f) << "the wall waits 0.3 s";
    // 0.75 s after the tap, 0.45 s of it past the wait: the same moment of the slide at which the
    // dialog was checked.
    EXPECT_LT(goingTo(wall, 0.5), -200.f) << "the wall leaves to the left";
    pumpSeconds(0.2);
    EXPECT_EQ(wall->getParent(), nullptr);

    auto* popup = CaiNiXiHuanView::create();
    MoxiUiLayer::getInstance()->addChild(popup);
    EXPECT_FLOAT_EQ(popup->getPositionX(), -1080.f);
    pumpSeconds(0.55);
    EXPECT_FLOAT_EQ(popup->getPositionX(), 0.f);
    keep = popup;
    tap("btn_close");
    EXPECT_GT(goingTo(popup, 0.45), 200.f) << "the popup leaves to the right";
}

TEST_F(PanelsTest, ANotchLowersTheWallsCloseBarAndAddsToTheMarginUnderItsLastRow) {
    struct Seen {
        float view = 0.f, close = 0.f, end = 0.f;
    };
    // Entry 0 is measured without a notch and entry 1 with one, and the checks at the end compare
    // the two.
    Seen seen[2];
    for (int notched = 0; notched < 2; ++notched) {
        SCOPED_TRACE(notched ? "notch of 88 px" : "no notch");
        // The notch is part of how the game starts, so each round begins again from scratch and
        // the lists have to be served anew.
        resetForStart(notched ? 88.f : 0.f);
        serveLists(0, 2, 9);
        start();
        pumpSeconds(1.0);
        apps().setisFirst(false);
        auto* wall = AppView::create();
        running()->addChild(wall);
        pumpSeconds(2.0);
        engine::ScrollView* scroll = wall->getScrollView();
        ASSERT_NE(scroll, nullptr);
        ASSERT_TRUE(wall->getIsScroll());
        seen[notched].view = scroll->getViewSize().height;
        engine::Node* close = wall->getCloseNode()->getChildByName("close");
        // Turned into screen coordinates, because the notch moves the parent and the button's own
        // position in it would show nothing.
        seen[notched].close = close->getParent()->convertToWorldSpace(close->getPosition()).y;
        // Scrolled to the end: what lies under the last row.
        scroll->setContentOffset(scroll->maxContainerOffset(), false);
        engine::Node* end = wall->getUINode()->getChildByName("end");
        // "end" marks the bottom of the content. With the list scrolled to its end, its height on
        // the screen is the margin left below the last row.
        seen[notched].end = wall->getUINode()->convertToWorldSpace(end->getPosition()).y;
    }
    EXPECT_FLOAT_EQ(seen[0].view, 1920.f);
    // The visible part loses the height of the notch: 1920 - 88 = 1832.
    EXPECT_FLOAT_EQ(seen[1].view, 1832.f);
    EXPECT_NEAR(seen[1].close, seen[0].close - 88.f, 0.01f);
    EXPECT_NEAR(seen[0].end, 20.f, 0.01f);
    // Content that only moved down by the notch would end at the plain 20. The margin has to grow
    // by the same 88.
    EXPECT_NEAR(seen[1].end, 20.f + 88.f, 0.01f);
}

// Gives the map an empty screen in place of the real one, so that a visit is just a change of
// scene and what appears in the UI layer can be told apart.
class RatingTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        MoxiViewRegistry::getInstance().setSceneView(SCENE_MAP, [] { return MoxiBaseView::create(); });
    }
    bool promptShown() const { return MoxiUiLayer::getInstance()->getChildrenCount() > 0 && prompt() != nullptr; }
    // Found by type and not by name. Null means that no prompt is open, so this also serves as the
    // question whether the game has asked.
    PingFenView* prompt() const {
        for (engine::Node* c : MoxiUiLayer::getInstance()->getChildren()) {
            if (auto* p = dynamic_cast<PingFenView*>(c)) return p;
        }
        return nullptr;
    }
    void startOnTitle() {
        start();
        pumpSeconds(3.5); // past the logo and the title's curtain
    }
    // Each call enters the map afresh, even when the map is the current scene, and that is what
    // the rating count goes by.
    void mapVisit() {
        MoxiScreenManager::getInstance().changeScene(SCENE_MAP, false);
        frames(1);
    }
};

TEST_F(RatingTest, EveryThirdMapVisitAsksUntilTheRatingIsGiven) {
    startOnTitle();
    std::vector<bool> asked;
    for (int i = 0; i < 3; ++i) {
        mapVisit();
        asked.push_back(prompt() != nullptr);
    }
    EXPECT_EQ(asked, (std::vector<bool>{false, false, true}));
    // Asking sets the count back to zero, so the next prompt is again three visits away.
    EXPECT_EQ(PingFenManager::getInstance().getCount(), 0);

    // "later" only closes it: it comes back three visits on.
    tap("bg/quxiao");
    pumpSeconds(0.6);
    EXPECT_EQ(prompt(), nullptr);
    // No reset in between: the stored answer "later" must not change the rhythm of three.
    for (int i = 0; i < 3; ++i) mapVisit();
    ASSERT_NE(prompt(), nullptr);
    EXPECT_EQ(prompt()->getTouchListener()->getFixedPriority(), -3);

    tap("bg/queren");
    pumpSeconds(0.6);
    // The first tap, on "later", made no such call, so the one counted here comes from the
    // accepted rating.
    EXPECT_EQ(callsTo("onCommon"), 1);
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBoolForKey("has_pingfen", false));
    // Rated: the count still runs, the prompt never comes again.
    for (int i = 0; i < 6; ++i) {
        // Six visits are two full rounds of three, so a prompt that was only put off once would
        // still be caught.
        mapVisit();
        EXPECT_EQ(prompt(), nullptr);
    }
}

TEST_F(RatingTest, TheTitlesRateUsAndCustomerServiceButtons) {
    startOnTitle();
    engine::Node* title = MoxiBaseView::create();
    MoxiMainLayer::getInstance()->addUINode(title);
    for (MoxiView v : {MoxiView::CustomerService, MoxiView::RateUs}) {
        engine::Node* side = MoxiViewRegistry::getInstance().createView(v);
        ASSERT_NE(side, nullptr);
        title->addChild(side);
    }
    frames(1);
    // Taps beside the buttons go on to the title.
    tapAt({540.f, 960.f});
    frames(1);
    // The side views cover more than their buttons, and a tap elsewhere on them must set nothing
    // off.
    EXPECT_EQ(callsTo("onCommon"), 0);
    tap("common");
    tap("common");
    frames(1);
    // Two taps, two calls: the button works again after its first use.
    EXPECT_EQ(callsTo("onCommon"), 2);
    // Unlike the prompt, the button on the title does not mark the game as rated, so the prompt
    // can still come up later.
    EXPECT_FALSE(engine::KeyValueStore::getInstance().getBoolForKey("has_pingfen", false));

    tap("kefu");
    pumpSeconds(0.6);
    // back() on an empty list is undefined. With null in its place the cast below gives null and
    // the test stops there.
    engine::Node* panel = MoxiUiLayer::getInstance()->getChildren().empty() ? nullptr : MoxiUiLayer::getInstance()->getChildren().back();
    ASSERT_NE(dynamic_cast<KeFuView*>(panel), nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), 100);
    tapAt({540.f, 200.f}); // outside its close button: nothing
    frames(1);
    // The panel is still the only child, so the tap neither closed it nor opened a second one.
    EXPECT_EQ(MoxiUiLayer::getInstance()->getChildrenCount(), 1u);
    tap("kefu_shu/close");
    pumpSeconds(0.6);
    EXPECT_EQ(MoxiUiLayer::getInstance()->getChildrenCount(), 0u);
}

} // namespace
} // namespace fctest
