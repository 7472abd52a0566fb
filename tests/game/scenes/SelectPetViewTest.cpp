// The pet choice through the real start-up: the fly-in, choosing and choosing again, and the
// ending on "next".
#include "game/scenes/DressUpFixture.h"

#include "framework/StepEndView.h"
#include "scenes/selectpet/SelectPetView.h"

#include <vector>

namespace {

using engine::Node;
using engine::Vec2;

class SelectPetViewTest : public fctest::DressUpFixture {
protected:
    void SetUp() override {
        DressUpFixture::SetUp();
        open(SCENE_SELECT_PET);
        pets = sceneView<SelectPetView>();
        ASSERT_NE(pets, nullptr);
    }
    void tapPet(int k) {
        if (k == 0) {
            tapAt({540.f, 200.f}); // the empty ground below the pets
        } else {
            tap("xuan/chongwu#" + std::to_string(k));
        }
    }
    float mark(int k) const { return pets->getMarkNode(k)->getScale(); }
    /// Particle systems on the effect layer: each mark step's burst, and the sparkle at "next"
    /// when it first shows.
    size_t bursts() const { return particles(); }

    SelectPetView* pets = nullptr;
};

TEST_F(SelectPetViewTest, ThePetsFlyInFromTheirSidesAndOnlyThenCanBeChosen) {
    const Vec2 rest1 = Vec2{170.f, 650.f}, rest2 = Vec2{510.f, 650.f};
    EXPECT_FLOAT_EQ(pets->getPetNode(1)->getPositionX(), -rest1.x);
    EXPECT_FLOAT_EQ(pets->getPetNode(2)->getPositionX(), rest2.x + 500.f);
    EXPECT_FLOAT_EQ(pets->getPetNode(3)->getPositionX(), -170.f);
    EXPECT_FLOAT_EQ(pets->getPetNode(4)->getPositionX(), 1010.f);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(mark(k), 0.f);
    EXPECT_EQ(SelectPetView::SelectPetViewInstance, pets);

    advance(2.6);
    EXPECT_FALSE(pets->getCanTouch());
    tapAt(GameFixture::centreOf(pets->getPetNode(1)));
    advance(0.1);
    EXPECT_EQ(data().getPet(), 2) << "a tap during the fly-in chooses nothing";
    advance(0.1); // 2.8 s: pet 4 has arrived
    EXPECT_TRUE(pets->getCanTouch());
    EXPECT_EQ(pets->getPetNode(1)->getPosition(), rest1);
    EXPECT_EQ(pets->getPetNode(2)->getPosition(), rest2);
}

struct ChoiceCase {
    const char* what;
    /// Taps: seconds to wait before it, and the pet (0 = empty ground).
    std::vector<std::pair<double, int>> taps;
    int pet;
    std::vector<float> marks; // scales of marks 1..4 at the end
    size_t bursts; // mark steps, and one for the sparkle of "next"
};

TEST_F(SelectPetViewTest, EveryChoiceEndsWithTheChosenPetsMarkAloneShown) {
    const ChoiceCase cases[] = {
        {"one pet", {{0, 3}}, 3, {0, 0, 1, 0}, 2},
        {"another within a second", {{0, 3}, {0.5, 1}}, 1, {1, 0, 0, 0}, 2},
        {"the first again while its mark shrinks", {{0, 1}, {2.0, 3}, {0.2, 1}}, 1, {1, 0, 0, 0}, 3},
        {"the first again after its mark is gone", {{0, 1}, {2.0, 3}, {2.0, 1}}, 1, {1, 0, 0, 0}, 4},
        {"the chosen one again while it grows", {{0, 2}, {1.2, 2}}, 2, {0, 1, 0, 0}, 2},
        {"the chosen one again when shown", {{0, 2}, {2.0, 2}}, 2, {0, 1, 0, 0}, 2},
        {"empty ground after a choice", {{0, 4}, {2.0, 0}}, 4, {0, 0, 0, 1}, 2},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        open(SCENE_SELECT_PET);
        pets = sceneView<SelectPetView>();
        data().setPet(2);
        advance(3.0);
        const size_t before = bursts();
        for (const auto& [wait, pet] : c.taps) {
            if (wait > 0) advance(wait);
            tapPet(pet);
            frames(1);
        }
        advance(2.0);
        EXPECT_EQ(data().getPet(), c.pet);
        for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(mark(k), c.marks[size_t(k - 1)]) << "mark " << k;
        EXPECT_EQ(bursts() - before, c.bursts);
        EXPECT_TRUE(nextShown());
    }
}

TEST_F(SelectPetViewTest, TheMarkStepComesOneAndAHalfSecondsAfterTheTapThatStartedIt) {
    advance(3.0);
    const size_t before = bursts();
    tapPet(3);
    advance(0.5);
    tapPet(1); // pet 3's pending pop-in is cancelled
    advance(1.45);
    EXPECT_EQ(bursts(), before);
    EXPECT_FALSE(nextShown());
    EXPECT_FALSE(won(1));
    advance(0.1);
    EXPECT_EQ(bursts(), before + 2) << "the burst, and the sparkle of \"next\"";
    EXPECT_TRUE(nextShown());
    EXPECT_TRUE(won(1));

    tapPet(1);
    frames(1);
    tapPet(2);
    advance(0.6);
    tapPet(2); // again in its first second: the wait starts over
    advance(1.4);
    EXPECT_EQ(bursts(), before + 2);
    advance(0.15);
    EXPECT_EQ(bursts(), before + 3);
}

// "Next" has never shown: pet 3 is tapped, and 1.2 s later, while its mark grows, pet 1. Pet 3's
// mark step never comes; pet 1's comes 1.5 s after its tap and shows "next" once, with one burst
// and the two chimes (the burst's and "next"'s), and wins trophy 1 once.
TEST_F(SelectPetViewTest, ARechoiceWhileTheFirstMarkGrowsShowsNextOnceForTheSecondPet) {
    int announced = 0;
    TrophyManager::getInstance().setOpenTrophyPopup([&announced] {
        ++announced;
        return false;
    });
    advance(3.0);
    ASSERT_FALSE(nextShown());
    const size_t before = bursts();
    const size_t chimes = effectCount("lingling.mp3");
    tapPet(3);
    advance(1.2);
    EXPECT_GT(mark(3), 0.f) << "growing";
    tapPet(1);
    advance(0.5); // 1.7 s after the first tap
    EXPECT_FALSE(nextShown());
    EXPECT_FALSE(won(1));
    EXPECT_EQ(bursts(), before);
    advance(0.95); // 1.45 s after the second tap
    EXPECT_FALSE(nextShown());
    advance(0.1);
    EXPECT_TRUE(nextShown());
    EXPECT_TRUE(won(1));
    EXPECT_EQ(bursts(), before + 2) << "pet 1's burst and the sparkle of \"next\"";
    EXPECT_EQ(effectCount("lingling.mp3"), chimes + 2);
    EXPECT_EQ(mark(3), 0.f);
    EXPECT_EQ(mark(1), 1.f);
    EXPECT_EQ(data().getPet(), 1);
    open(SCENE_MAP);
    EXPECT_EQ(announced, 1);
}

struct EndingCase {
    int pet;
    const char* cry;
};

TEST_F(SelectPetViewTest, NextSendsTheOthersOffAndBringsTheChosenOneToTheMiddle) {
    for (const EndingCase& c : {EndingCase{4, "maojiao.mp3"}, EndingCase{1, "goujiao.mp3"}}) {
        SCOPED_TRACE(c.pet);
        open(SCENE_SELECT_PET);
        pets = sceneView<SelectPetView>();
        advance(3.0);
        tapPet(c.pet);
        advance(2.0);
        std::vector<Vec2> before;
        for (int k = 1; k <= 4; ++k) before.push_back(pets->getPetNode(k)->getPosition());
        const size_t cries = effectCount(c.cry);
        tap("mainbtn_next");
        frames(1);
        EXPECT_FALSE(pets->getCanTouch());
        EXPECT_FALSE(nextShown());
        advance(0.5);
        for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(mark(k), 0.f);
        advance(0.5);
        for (int k = 1; k <= 4; ++k) {
            if (k == c.pet) continue;
            const Vec2 was = before[size_t(k - 1)];
            const float off = (k == 1 || k == 3) ? -was.x : was.x + 500.f;
            EXPECT_EQ(pets->getPetNode(k)->getPosition(), (Vec2{off, was.y})) << "pet " << k;
        }
        // Frame 61 after the press: the wiggle and the walk begin.
        frames(2);
        EXPECT_EQ(effectCount(c.cry), cries + 1);
        frames(3); // the first tenth of a second of the wiggle: mirrored
        EXPECT_FLOAT_EQ(pets->getPetNode(c.pet)->getScaleX(), -1.f);
        frames(54); // 2 s: in the middle, the wiggle over, the growth starting
        EXPECT_EQ(pets->getPetNode(c.pet)->getPosition(), (Vec2{340.f, 512.f}));
        EXPECT_FLOAT_EQ(pets->getPetNode(c.pet)->getScaleY(), 1.f);
        frames(35);
        EXPECT_EQ(sceneView<StepEndView>(), nullptr);
        frames(1); // 2.6 s: the overlay, from the button bar
        EXPECT_NE(sceneView<StepEndView>(), nullptr);
        frames(24); // 3 s
        EXPECT_FLOAT_EQ(pets->getPetNode(c.pet)->getScaleX(), 1.f);
        EXPECT_FLOAT_EQ(pets->getPetNode(c.pet)->getScaleY(), 1.f);
        tapPet(c.pet == 1 ? 2 : 1);
        frames(1);
        EXPECT_EQ(data().getPet(), c.pet) << "after next, taps choose nothing";
        frames(124);
        EXPECT_EQ(currentScene(), SCENE_SELECT_PET);
        frames(1); // 5.1 s: the map (no trophy popup holds the switch in this fixture)
        EXPECT_EQ(currentScene(), SCENE_MAP);
    }
}

} // namespace
