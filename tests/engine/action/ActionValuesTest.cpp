/*
 * Checks what actions do to a node's position, scale, rotation, opacity, colour and visibility. A
 * table of one-second actions drives two parameterised tests, which step an action by hand without
 * the director, once directly and once through a clone. The behaviour tests mostly use runAction
 * and the fixture's 60 fps frames instead, since they are about timing: when a start value is
 * taken, when an action ends, and how several actions share a node.
 */
#include "ActionFixture.h"

#include "engine/base/Log.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Values = std::vector<float>;

// One row of the table: setup puts the node in its starting state, make builds the action, and
// read gives the values to compare at 0, 0.5 and 1 s.
struct ValueCase {
    std::string name;
    std::function<void(Node&)> setup;
    // A factory and not a finished action, because the table is built when the tests are
    // registered, before a fixture exists, and each test needs an unused action of its own.
    std::function<ActionInterval*()> make; // a 1 s action
    std::function<Values(const Node&)> read;
    Values start, middle, end;
};

// The readers return plain floats so that one comparison serves all properties. It is exact, with
// no tolerance, so the table's numbers must be ones that floats reach exactly.
Values pos(const Node& n) { return {n.getPositionX(), n.getPositionY()}; }
Values scale(const Node& n) { return {n.getScaleX(), n.getScaleY()}; }
Values rotation(const Node& n) { return {n.getRotation()}; }
Values opacity(const Node& n) { return {static_cast<float>(n.getOpacity())}; }
Values color(const Node& n) {
    const Color3B c = n.getColor();
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
}

std::vector<ValueCase> valueCases() {
    // These helpers return setups that run long after the helper has returned, so they capture
    // their arguments by value.
    auto at = [](float x, float y) { return [x, y](Node& n) { n.setPosition(x, y); }; };
    auto scaled = [](float x, float y) { return [x, y](Node& n) { n.setScale(x, y); }; };
    auto turned = [](float deg) { return [deg](Node& n) { n.setRotation(deg); }; };
    auto alpha = [](uint8_t o) { return [o](Node& n) { n.setOpacity(o); }; };
    auto tinted = [](Color3B c) { return [c](Node& n) { n.setColor(c); }; };
    // Some rows show a rule. RotateToAcrossFullTurn goes from 350 by the short way, +20, through
    // 360, yet ends on the 10 asked for and not on 370. JumpBy's middle is half the move plus the
    // full height, 20 + 50 = 70. FadeIn from 100 is at 177.5 halfway and is cut to 177. TintBy
    // halfway gives 260, -5 and 100.5, stored as 255, 0 and 100.
    return {
        {"MoveTo", at(10, 20), [] { return MoveTo::create(1, {110, -20}); }, pos, {10, 20}, {60, 0}, {110, -20}},
        {"MoveBy", at(10, 20), [] { return MoveBy::create(1, {100, -40}); }, pos, {10, 20}, {60, 0}, {110, -20}},
        {"JumpTo", at(0, 0), [] { return JumpTo::create(1, {100, 0}, 50, 1); }, pos, {0, 0}, {50, 50}, {100, 0}},
        {"JumpToNegativeHeight", at(0, 10), [] { return JumpTo::create(1, {100, 10}, -30, 1); }, pos, {0, 10},
         {50, -20}, {100, 10}},
        {"JumpToTwoHopsLandsBetween", at(0, 0), [] { return JumpTo::create(1, {100, 0}, 50, 2); }, pos, {0, 0},
         {50, 0}, {100, 0}},
        {"JumpBy", at(0, 0), [] { return JumpBy::create(1, {100, 40}, 50, 1); }, pos, {0, 0}, {50, 70}, {100, 40}},
        {"JumpByNoHops", at(5, 5), [] { return JumpBy::create(1, {100, 40}, 50, 0); }, pos, {5, 5}, {55, 25},
         {105, 45}},
        {"ScaleToUniform", scaled(1, 1), [] { return ScaleTo::create(1, 3); }, scale, {1, 1}, {2, 2}, {3, 3}},
        {"ScaleToXY", scaled(1, 2), [] { return ScaleTo::create(1, 3, -2); }, scale, {1, 2}, {2, 0}, {3, -2}},
        {"ScaleByUniform", scaled(1.5f, -1), [] { return ScaleBy::create(1, 2); }, scale, {1.5f, -1},
         {2.25f, -1.5f}, {3, -2}},
        {"ScaleByXY", scaled(2, 2), [] { return ScaleBy::create(1, 0.5f, 3); }, scale, {2, 2}, {1.5f, 4}, {1, 6}},
        {"RotateToShortWayBack", turned(10), [] { return RotateTo::create(1, 350); }, rotation, {10}, {0}, {350}},
        {"RotateToAcrossFullTurn", turned(350), [] { return RotateTo::create(1, 10); }, rotation, {350}, {360},
         {10}},
        {"RotateToHalfTurnGoesClockwise", turned(0), [] { return RotateTo::create(1, -180); }, rotation, {0}, {90},
         {-180}},
        {"RotateToSameAngleTurnsNot", turned(0), [] { return RotateTo::create(1, 720); }, rotation, {0}, {0},
         {720}},
        {"RotateBy", turned(30), [] { return RotateBy::create(1, 540); }, rotation, {30}, {300}, {570}},
        {"RotateByNegative", turned(0), [] { return RotateBy::create(1, -90); }, rotation, {0}, {-45}, {-90}},
        {"FadeToUp", alpha(0), [] { return FadeTo::create(1, 255); }, opacity, {0}, {127}, {255}},
        {"FadeToDown", alpha(255), [] { return FadeTo::create(1, 0); }, opacity, {255}, {127}, {0}},
        {"FadeIn", alpha(100), [] { return FadeIn::create(1); }, opacity, {100}, {177}, {255}},
        {"FadeOut", alpha(101), [] { return FadeOut::create(1); }, opacity, {101}, {50}, {0}},
        {"TintTo", tinted({0, 100, 255}), [] { return TintTo::create(1, 255, 0, 10); }, color, {0, 100, 255},
         {127, 50, 132}, {255, 0, 10}},
        {"TintByClampsChannels", tinted({250, 10, 100}), [] { return TintBy::create(1, 20, -30, 1); }, color,
         {250, 10, 100}, {255, 0, 100}, {255, 0, 101}},
    };
}

// WithParamInterface and not TestWithParam, because ActionFixture already derives from
// testing::Test and a second Test base would make the class ambiguous.
class ActionValues : public fctest::ActionFixture, public ::testing::WithParamInterface<ValueCase> {};

} // namespace

TEST_P(ActionValues, StartMiddleEnd) {
    const ValueCase& c = GetParam();
    c.setup(*node_);
    // No director or node holds this action, so the RefPtr keeps it alive while it is stepped by
    // hand.
    RefPtr<ActionInterval> action(c.make());
    action->startWithTarget(node_.get());
    // A step of zero time must write the start values and use up none of the duration, or the next
    // half second would miss the middle.
    action->step(0.f);
    EXPECT_EQ(c.read(*node_), c.start) << "start";
    action->step(0.5f);
    EXPECT_EQ(c.read(*node_), c.middle) << "middle";
    EXPECT_FALSE(action->isDone());
    action->step(0.5f);
    EXPECT_EQ(c.read(*node_), c.end) << "end";
    EXPECT_TRUE(action->isDone());
    action->stop();
}

TEST_P(ActionValues, CloneRunsTheSameFromItsOwnStart) {
    const ValueCase& c = GetParam();
    c.setup(*node_);
    RefPtr<ActionInterval> original(c.make());
    // Cloned before the original has run, so the copy has no start value to inherit and must read
    // its own from the node.
    RefPtr<ActionInterval> copy(original->clone());
    ASSERT_NE(copy.get(), original.get());
    EXPECT_EQ(copy->getDuration(), original->getDuration());
    copy->startWithTarget(node_.get());
    // There is no zero step first here: the very first step already counts its full 0.5 s.
    copy->step(0.5f);
    EXPECT_EQ(c.read(*node_), c.middle);
    copy->step(0.5f);
    EXPECT_EQ(c.read(*node_), c.end);
}

// gtest uses the row's name in the test name, so names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Actions, ActionValues, ::testing::ValuesIn(valueCases()),
                         [](const auto& info) { return info.param.name; });

namespace {

class ActionBehaviour : public fctest::ActionFixture {};

} // namespace

TEST_F(ActionBehaviour, FadeTruncatesValuesInBetween) {
    struct Case {
        uint8_t from, to;
        float progress;
        uint8_t expected;
    };
    const Case cases[] = {
        {0, 255, 0.25f, 63},   // 63.75
        {0, 255, 0.75f, 191},  // 191.25
        {255, 0, 0.75f, 63},   // 63.75
        {10, 11, 0.875f, 10},  // never rounds up to the end before the end
        {200, 100, 0.125f, 187}, // 187.5
    };
    for (const Case& c : cases) {
        // The previous case leaves its own opacity on the node, so the start value is set anew
        // before the fade reads it.
        node_->setOpacity(c.from);
        RefPtr<FadeTo> fade(FadeTo::create(1.f, c.to));
        fade->startWithTarget(node_.get());
        // With a duration of 1 s the step's seconds are also the progress.
        fade->step(c.progress);
        EXPECT_EQ(node_->getOpacity(), c.expected) << int(c.from) << "->" << int(c.to) << " at " << c.progress;
        fade->stop();
    }
}

TEST_F(ActionBehaviour, FadeLandsExactlyWhenFramesEndJustShortOfTheDuration) {
    // Six frames add up to a hair less than the duration (within the timing tolerance); the
    // last one must still set the end value, not a truncated 253.
    node_->setOpacity(3);
    // The duration is 0.1000005 s and six frames give 0.1 s, a progress of 0.999995. Plain
    // interpolation gives 3 + 251 * 0.999995 = 253.9987, which is cut to 253, so the end value has
    // to be set when the action counts as done.
    const float duration = static_cast<float>(6.0 * kFrame + 5e-7);
    node_->runAction(FadeTo::create(duration, 254));
    frames(5);
    EXPECT_LT(node_->getOpacity(), 254);
    frames(1);
    EXPECT_EQ(node_->getOpacity(), 254);
    // A finished action leaves the node in the same frame in which it ends.
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionBehaviour, IntervalTakesItsStartValueWhenItBeginsNotWhenCreated) {
    node_->setPosition(0, 0);
    node_->runAction(MoveBy::create(1.f, {60, 0}));
    node_->setPosition(100, 0); // moved after runAction, before the first frame
    frames(30);
    // Half of 60 added to the start of 100. A start taken in runAction would give 30 here.
    EXPECT_FLOAT_EQ(node_->getPositionX(), 130.f);
    frames(30);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 160.f);
}

TEST_F(ActionBehaviour, MoveByKeepsMovesMadeByOthers) {
    node_->setPosition(0, 0);
    // All three change the same position in the same frames, so each must add its own change to
    // what it finds; writing start plus progress would wipe out the others. The sums are x = 100 +
    // 10 and y = 50, as the jump is back at height 0 when it ends.
    node_->runAction(Spawn::create({MoveBy::create(1.f, {100, 0}), MoveBy::create(1.f, {0, 50}),
                                    JumpBy::create(1.f, {10, 0}, 30, 2)}));
    frames(60);
    EXPECT_NEAR(node_->getPositionX(), 110.f, 1e-3f);
    EXPECT_NEAR(node_->getPositionY(), 50.f, 1e-3f);
}

TEST_F(ActionBehaviour, BadArgumentsAreLoggedAndMadeHarmless) {
    // Must exist before the create calls below, since they are what logs the errors.
    LogCapture log;
    RefPtr<MoveTo> move(MoveTo::create(-2.f, {5, 5}));
    EXPECT_EQ(move->getDuration(), 0.f);
    // NaN compares false with everything, so a test for a negative duration alone would let it
    // through.
    RefPtr<DelayTime> nanDelay(DelayTime::create(std::nanf("")));
    EXPECT_EQ(nanDelay->getDuration(), 0.f);
    RefPtr<JumpBy> jump(JumpBy::create(1.f, {10, 0}, 20, -3));
    RefPtr<EaseIn> badRate(EaseIn::create(MoveTo::create(1.f, {100, 0}), -1.f));
    RefPtr<EaseOut> noInner(EaseOut::create(nullptr, 2.f));
    EXPECT_TRUE(log.contains("MoveTo", LogLevel::Error));
    EXPECT_TRUE(log.contains("DelayTime", LogLevel::Error));
    EXPECT_TRUE(log.contains("JumpBy", LogLevel::Error));
    EXPECT_TRUE(log.contains("EaseIn", LogLevel::Error));
    EXPECT_TRUE(log.contains("null", LogLevel::Error));

    // They still run to a sensible end.
    node_->runAction(move.get());
    node_->runAction(jump.get());
    node_->runAction(noInner.get());
    frames(60);
    // The zero-length move lands on (5, 5) in the first frame. The jump, added after it, starts
    // from there and with no usable hop count goes straight along x by 10. The ease without an
    // inner action moves nothing.
    EXPECT_EQ(node_->getPosition(), Vec2(15, 5));
    node_->setPosition(0, 0);
    node_->runAction(badRate.get());
    frames(30);
    // Raising 0.5 to the power -1 would give 2, putting the node at 200, far past its target.
    EXPECT_NEAR(node_->getPositionX(), 50.f, 1e-3f); // linear instead of a broken curve
}

TEST_F(ActionBehaviour, InstantsApplyOnTheFirstFrameOnly) {
    node_->runAction(Place::create({7, 8}));
    node_->runAction(Hide::create());
    EXPECT_EQ(node_->getPosition(), Vec2(0, 0)); // runAction does nothing at once
    EXPECT_TRUE(node_->isVisible());
    frames(1);
    EXPECT_EQ(node_->getPosition(), Vec2(7, 8));
    EXPECT_FALSE(node_->isVisible());
    // The node is hidden at this point, so the three steps make it visible, hidden and visible
    // again. All of them run in one frame, as instants take no time and the sequence goes straight
    // on to the next.
    node_->runAction(Sequence::create({Show::create(), ToggleVisibility::create(), ToggleVisibility::create()}));
    frames(1);
    EXPECT_TRUE(node_->isVisible());
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}
