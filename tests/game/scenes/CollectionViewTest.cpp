#include "game/scenes/SceneFixture.h"

#include "framework/MoxiButtonLayer.h"
#include "scenes/collection/CollectionManager.h"
#include "scenes/collection/CollectionView.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"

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
    void openWith(std::initializer_list<int> cards) {
        startAt(SCENE_MAP);
        advance(0.3); // the bar's first fold swallows touches
        for (COLLECTION_TYPE& c : CollectionManager::getInstance().getCollectList())
            for (int id : cards)
                if (c.id == id) c.collected = true;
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
    EXPECT_EQ(zoomed()->getOpacity(), CollectionView::kReturningOpacity);
    advance(0.2);
    const engine::Vec2 midway = zoomed()->getPosition();
    tap("close");
    touches().tap(at(c));
    EXPECT_EQ(zoomed()->getOpacity(), CollectionView::kReturningOpacity);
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
    EXPECT_EQ(zoomed()->getOpacity(), CollectionView::kReturningOpacity);
    frames(1);
    EXPECT_LT(zoomed()->getPosition().distance(flying), 40.f);
    advance(0.6);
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
