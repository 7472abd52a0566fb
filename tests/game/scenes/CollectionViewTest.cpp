#include "game/scenes/SceneFixture.h"

#include "framework/MoxiButtonLayer.h"
#include "scenes/collection/CollectionManager.h"
#include "scenes/collection/CollectionView.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

/// The album opened by the button bar's collect button over the map.
class CollectionViewTest : public fctest::SceneFixture {
protected:
    explicit CollectionViewTest(engine::Size window = {1080.f, 1920.f}) : SceneFixture(window) {}

    /// Starts on the map with these cards collected (as the saved state marks them), opens the
    /// album.
    /// With a seed, the game's random sequence restarts right before the album is built.
    void openWith(std::initializer_list<int> cards, unsigned seed = 0) {
        startAt(SCENE_MAP);
        advance(0.3); // the bar's first fold swallows touches
        for (COLLECTION_TYPE& c : CollectionManager::getInstance().getCollectList())
            for (int id : cards)
                if (c.id == id) c.collected = true;
        if (seed) std::srand(seed);
        MoxiButtonLayer::getInstance()->onCollect(nullptr);
        album = childOf<CollectionView>(MoxiUiLayer::getInstance());
        ASSERT_NE(album, nullptr);
        root = album->getUINode();
        frames(1);
        sound().clearCalls();
    }
    engine::Sprite* card(int tag) const {
        for (engine::Node* n : root->getChildren())
            if (n->getName() == CollectionView::kCardName && n->getTag() == tag)
                return dynamic_cast<engine::Sprite*>(n);
        return nullptr;
    }
    engine::Node* zoomed() const { return root->getChildByName(CollectionView::kZoomName); }
    engine::Node* sheet() const { return root->getChildByName(CollectionView::kSheetName); }
    /// Sparkle systems under the cards, by card tag.
    std::vector<int> sparkles() const {
        std::vector<int> tags;
        for (int tag = 1; tag <= 12; ++tag)
            for (engine::Node* n : card(tag)->getChildren())
                if (dynamic_cast<engine::ParticleSystem*>(n)) tags.push_back(tag);
        return tags;
    }

    CollectionView* album = nullptr;
    engine::Node* root = nullptr;
};

TEST_F(CollectionViewTest, NoCollectedCardShowsTwelveBlanksAndOnlyCloseWorks) {
    openWith({});
    for (int tag = 1; tag <= 12; ++tag) {
        ASSERT_NE(card(tag), nullptr);
        EXPECT_EQ(card(tag)->getContentSize(), engine::Size(500.f, 700.f)) << "blank card " << tag;
    }
    EXPECT_TRUE(sparkles().empty());
    touches().tap(at(card(6)));
    EXPECT_EQ(zoomed(), nullptr);
    EXPECT_TRUE(effects().empty());

    tap("close");
    EXPECT_EQ(childOf<CollectionView>(MoxiUiLayer::getInstance()), nullptr);
}

TEST_F(CollectionViewTest, CollectedCardsShowTheirPictureAndOneOrTwoSparkle) {
    struct Case {
        std::initializer_list<int> cards;
        size_t sparkles;
    };
    const Case cases[] = {{{5}, 1}, {{2, 9}, 2}, {{1, 4, 12}, 2}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards.size()) + " cards");
        MoxiGame::resetForTesting();
        openWith(c.cards);
        std::vector<int> collected;
        for (engine::Node* n : album->getCollectedCards()) collected.push_back(n->getTag());
        EXPECT_EQ(collected, std::vector<int>(c.cards));
        for (int tag : c.cards)
            EXPECT_EQ(card(tag)->getContentSize(), engine::Size(500.f + 2.f * tag, 700.f + 2.f * tag));
        const std::vector<int> on = sparkles();
        EXPECT_EQ(on.size(), c.sparkles);
        for (int tag : on) EXPECT_NE(std::find(collected.begin(), collected.end(), tag), collected.end());
        if (c.cards.size() <= 2) {
            EXPECT_EQ(on, collected) << "each of them sparkles";
        }
        // At the card's centre, in its own space.
        engine::Node* first = card(on.front())->getChildren().front();
        EXPECT_EQ(first->getPosition(), engine::Vec2(card(on.front())->getContentSize().width / 2.f,
                                                     card(on.front())->getContentSize().height / 2.f));
    }
}

TEST_F(CollectionViewTest, CardZoomsInAndBackAndIgnoresTapsOnItsWayBack) {
    openWith({3});
    engine::Sprite* c = card(3);
    const engine::Vec2 place = c->getPosition();
    touches().tap(at(c));
    EXPECT_EQ(effects(), std::vector<std::string>{"click_btn.mp3"});
    ASSERT_NE(zoomed(), nullptr);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(zoomed()->getPosition(), place);
    advance(0.55);
    EXPECT_EQ(zoomed()->getPosition(), engine::Vec2(340.f, 440.f));
    EXPECT_FLOAT_EQ(zoomed()->getScale(), 0.6f);

    // Zoomed, every touch is the card's: even one on "close".
    tap("close");
    EXPECT_EQ(zoomed()->getOpacity(), 254);
    advance(0.2);
    const engine::Vec2 midway = zoomed()->getPosition();
    tap("close");
    touches().tap(at(c));
    EXPECT_EQ(zoomed()->getOpacity(), 254);
    EXPECT_EQ(childOf<CollectionView>(MoxiUiLayer::getInstance()), album);
    advance(0.05);
    EXPECT_NE(zoomed()->getPosition(), midway) << "the return goes on";
    advance(0.3);
    EXPECT_EQ(zoomed(), nullptr);
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(album->getClickNode(), nullptr);

    // A tap during the flight in turns it back from where it is.
    touches().tap(at(c));
    advance(0.2);
    const engine::Vec2 flying = zoomed()->getPosition();
    touches().tap({540.f, 100.f});
    EXPECT_EQ(zoomed()->getOpacity(), 254);
    frames(1);
    EXPECT_LT(zoomed()->getPosition().distance(flying), 40.f);
    advance(0.6);
    EXPECT_EQ(zoomed(), nullptr);
    tap("close");
    EXPECT_EQ(childOf<CollectionView>(MoxiUiLayer::getInstance()), nullptr);
}

// Three collected cards: two picks of rand() % 3, each on its own, so both may fall on one card.
TEST_F(CollectionViewTest, TheTwoSparklesArePickedIndependently) {
    const std::vector<int> collected{2, 6, 11};
    // Seeds whose first two draws of the platform's generator fall on one card, and on two.
    unsigned same = 0, apart = 0;
    for (unsigned seed = 1; seed < 500 && (!same || !apart); ++seed) {
        std::srand(seed);
        const int a = std::rand() % 3;
        const int b = std::rand() % 3;
        if (a == b && !same) same = seed;
        if (a != b && !apart) apart = seed;
    }
    ASSERT_TRUE(same && apart);
    for (unsigned seed : {same, apart}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        const int a = std::rand() % 3;
        const int b = std::rand() % 3;
        std::vector<int> expected{collected[size_t(a)], collected[size_t(b)]};
        std::sort(expected.begin(), expected.end());
        MoxiGame::resetForTesting();
        openWith({2, 6, 11}, seed);
        EXPECT_EQ(sparkles(), expected) << (seed == same ? "two sparkles on one card" : "one on each of two cards");
    }
}

// The zoomed copy flies back to the card's own place and scale (the layout's 0.25), linearly in
// 0.5 s: 0.4 s into the return it is 80 % of the way from (340, 440) at 0.6.
TEST_F(CollectionViewTest, TheZoomedCopyReturnsToTheCardsOwnPlaceAndScale) {
    openWith({3});
    engine::Sprite* c = card(3);
    ASSERT_EQ(c->getPosition(), engine::Vec2(404.f, 820.f));
    ASSERT_FLOAT_EQ(c->getScale(), 0.25f);
    touches().tap(at(c));
    advance(0.6);
    touches().tap({540.f, 100.f});
    advance(0.4);
    ASSERT_NE(zoomed(), nullptr);
    EXPECT_NEAR(zoomed()->getScaleX(), 0.32f, 1e-4);
    EXPECT_NEAR(zoomed()->getScaleY(), 0.32f, 1e-4);
    EXPECT_NEAR(zoomed()->getPositionX(), 391.2f, 1e-3);
    EXPECT_NEAR(zoomed()->getPositionY(), 744.f, 1e-3);
    advance(0.1);
    EXPECT_EQ(zoomed(), nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_FLOAT_EQ(c->getScale(), 0.25f);
}

// "close" lies above the cards in the layout (z 1); the grey sheet and the zoomed copy lie above
// it, so while a card is zoomed "close" is under the sheet like the rest.
TEST_F(CollectionViewTest, WhileACardIsZoomedCloseLiesUnderTheSheet) {
    openWith({8});
    engine::Node* close = root->getChildByName("close");
    ASSERT_EQ(close->getLocalZOrder(), 1);
    const engine::Vec2 closeAt = at(close);
    const engine::Color4B before = fctest::worldPixel(screenshot(), int(closeAt.x), int(closeAt.y));
    touches().tap(at(card(8)));
    advance(0.6);
    const auto& drawn = root->getChildren();
    const auto index = [&drawn](const engine::Node* n) { return std::find(drawn.begin(), drawn.end(), n) - drawn.begin(); };
    EXPECT_GT(index(sheet()), index(close));
    EXPECT_GT(index(zoomed()), index(sheet()));
    const engine::Color4B under = fctest::worldPixel(screenshot(), int(closeAt.x), int(closeAt.y));
    EXPECT_NE(fctest::rgba(under), fctest::rgba(before)) << "the sheet greys it";
    tap("close");
    advance(0.6);
    EXPECT_EQ(childOf<CollectionView>(MoxiUiLayer::getInstance()), album) << "a tap there sends the card back";
    EXPECT_EQ(zoomed(), nullptr);
    tap("close");
    EXPECT_EQ(childOf<CollectionView>(MoxiUiLayer::getInstance()), nullptr);
}

TEST_F(CollectionViewTest, AlbumTakesEveryTouchBeforeListsAndTheScene) {
    openWith({});
    int list = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&list](engine::Touch*, engine::Event*) { return ++list > 0; };
    engine::Director::getInstance().getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    for (const engine::Vec2& p : {engine::Vec2{5.f, 5.f}, engine::Vec2{540.f, 960.f}, engine::Vec2{1075.f, 1915.f}})
        touches().tap(p);
    EXPECT_EQ(list, 0) << "a list under the album";
    advance(1.0);
    EXPECT_EQ(currentScene(), SCENE_MAP);
    tap("close");
    touches().tap({540.f, 960.f});
    EXPECT_EQ(list, 1) << "the album is gone";
    engine::Director::getInstance().getEventDispatcher()->removeEventListener(listener);
}

/// A window smaller than the design: the layout root is scaled below 1.
class SmallWindowCollectionTest : public CollectionViewTest {
protected:
    SmallWindowCollectionTest() : CollectionViewTest({360.f, 640.f}) {}
};

TEST_F(SmallWindowCollectionTest, GreySheetCoversTheWholeWindow) {
    openWith({7});
    ASSERT_LT(root->getScaleX(), 1.f);
    touches().tap(at(card(7)));
    ASSERT_NE(sheet(), nullptr);
    const engine::Size s = sheet()->getContentSize();
    const engine::Rect box = sheet()->getNodeToWorldTransform().apply(engine::Rect(0.f, 0.f, s.width, s.height));
    EXPECT_LE(box.getMinX(), 0.f);
    EXPECT_LE(box.getMinY(), 0.f);
    EXPECT_GE(box.getMaxX(), 360.f);
    EXPECT_GE(box.getMaxY(), 640.f);
    EXPECT_NEAR(box.size.width, 2.f * 360.f, 0.5f);
    EXPECT_NEAR(box.size.height, 2.f * 640.f, 0.5f);
}

} // namespace
