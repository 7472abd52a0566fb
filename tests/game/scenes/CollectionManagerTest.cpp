/*
 * Checks the card records held by the one shared CollectionManager: their starting values, lookup
 * by id, and that opening the collection marks nothing. One test marks a card in that shared list,
 * so the others hold only if each starts from fresh state.
 */
#include "../framework/GameStateFixture.h"

namespace {

using fctest::GameStateFixture;

class CollectionManagerTest : public GameStateFixture {
protected:
    CollectionManager& cards() { return CollectionManager::getInstance(); }
};

TEST_F(CollectionManagerTest, FreshManagerHasTwelveUncollectedCardsWithTheirValues) {
    const auto& list = cards().getCollectList();
    ASSERT_EQ(list.size(), 12u);
    const int values[] = {5, 105, 205, 305, 405, 505, 605, 705, 805, 905, 1005, 1105};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].id, static_cast<int>(i) + 1);
        EXPECT_EQ(list[i].value, values[i]) << list[i].id;
        EXPECT_FALSE(list[i].collected) << list[i].id;
    }
}

TEST_F(CollectionManagerTest, GetCollectCopiesTheRecord) {
    // Ids start at 1, so index 6 is card 7, worth 5 + 6 * 100 = 605.
    cards().getCollectList()[6].collected = true;
    COLLECTION_TYPE c = cards().getCollect(7);
    EXPECT_EQ(c.value, 605);
    EXPECT_TRUE(c.collected);
    c.collected = false;
    EXPECT_TRUE(cards().getCollect(7).collected);

    // One past the last id: the lookup still yields an uncollected record carrying the id asked
    // for.
    COLLECTION_TYPE unknown = cards().getCollect(13);
    EXPECT_EQ(unknown.id, 13);
    EXPECT_FALSE(unknown.collected);
}

TEST_F(CollectionManagerTest, OpenCollectCollectsNothing) {
    cards().onOpenCollect();
    for (const COLLECTION_TYPE& c : cards().getCollectList()) EXPECT_FALSE(c.collected) << c.id;
}

} // namespace
