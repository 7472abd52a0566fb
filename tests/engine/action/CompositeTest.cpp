/*
 * Runs composite actions (sequences, spawns, repeats, eases and function calls) on a node and
 * checks where, and on which frame, they end. A test builds an action tree, hands it to runAction,
 * steps time with frames(count, seconds) and reads the node's properties, a call counter or
 * recorded frame numbers. Without a second argument a frame lasts 1/60 s, so frames(30) is half a
 * second. Node state carries over within a test, so tests that loop over cases reset it or rebuild
 * the fixture.
 */
#include "ActionFixture.h"

#include "engine/action/EaseCurves.h"
#include "engine/base/Log.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

class Composite : public fctest::ActionFixture {};

} // namespace

TEST_F(Composite, SequenceCarriesLeftoverTimeIntoTheNextStep) {
    node_->setPosition(0, 0);
    // A finished step hands its unused time to the next one within the same frame. After 1.5 s in
    // all, the x move has ended at 1.25 s and the y move has had 0.25 s, hence y = 25. If
    // leftovers were dropped, each later step would start late.
    node_->runAction(Sequence::create({DelayTime::create(0.25f), MoveBy::create(1.f, {100, 0}),
                                       MoveBy::create(1.f, {0, 100})}));
    frames(1, 0.5f); // 0.25 s of it belong to the first move
    EXPECT_FLOAT_EQ(node_->getPositionX(), 25.f);
    frames(2, 0.5f); // the first move ends 0.25 s into this frame's second half
    EXPECT_FLOAT_EQ(node_->getPositionX(), 100.f);
    EXPECT_FLOAT_EQ(node_->getPositionY(), 25.f);
}

TEST_F(Composite, SequenceStepTakesItsStartValueWhenItsTurnComes) {
    node_->setPosition(0, 0);
    node_->runAction(Sequence::create({DelayTime::create(1.f), MoveTo::create(1.f, {100, 0})}));
    frames(30);
    // Frame 90 is 0.5 s into a move from 50 to 100, which gives 75. A start value captured at
    // runAction would be 0 and would give 50.
    node_->setPosition(50, 0); // during the delay
    frames(60);
    EXPECT_NEAR(node_->getPositionX(), 75.f, 1e-3f);
    frames(30);
    EXPECT_EQ(node_->getPositionX(), 100.f);
}

TEST_F(Composite, ChainOfDelaysFiresOnTheFrameWhereItsTimeHasPassed) {
    // Trees of different shape but equal total must fire on the same frame, although their float
    // sums differ slightly: 51 x 0.1, 3 x 1.7, 17 x 0.3, or the longer spawn branch of 3.1 plus 2.
    struct Case {
        std::string name;
        std::function<FiniteTimeAction*()> delays; // adds up to 5.1 s
    };
    const std::vector<Case> cases = {
        {"one delay", [] { return DelayTime::create(5.1f); }},
        {"two delays", [] { return Sequence::create({DelayTime::create(2.5f), DelayTime::create(2.6f)}); }},
        {"51 x 0.1", [] {
             std::vector<FiniteTimeAction*> steps;
             for (int i = 0; i < 51; ++i) steps.push_back(DelayTime::create(0.1f));
             return Sequence::create(steps);
         }},
        {"nested with zero delays", [] {
             return Sequence::create({DelayTime::create(0.f), Sequence::create({DelayTime::create(1.7f), DelayTime::create(1.7f)}),
                                      DelayTime::create(0.f), DelayTime::create(1.7f)});
         }},
        {"repeat of 0.3", [] { return Repeat::create(DelayTime::create(0.3f), 17); }},
        {"spawn of unequal delays", [] {
             return Sequence::create({Spawn::create({DelayTime::create(1.f), DelayTime::create(3.1f)}), DelayTime::create(2.f)});
         }},
    };
    struct Rate {
        int fps;
        uint64_t expectedFrame;
    };
    // Expected frames are 5.1 s times the rate, for example 5.1 * 60 = 306. The products are whole
    // numbers, so even a tiny error in the sum can move the call by a full frame.
    for (const Rate rate : {Rate{60, 306}, Rate{30, 153}, Rate{50, 255}}) {
        for (const Case& c : cases) {
            // The expected frame number is the same for all cases, so the fixture is rebuilt by
            // hand in each pass, on top of the SetUp and TearDown that GoogleTest runs around the
            // body.
            SetUp();
            std::vector<uint64_t> fired;
            node_->runAction(Sequence::create({c.delays(), recordFrame(fired)}));
            frames(rate.fps * 6, 1.f / static_cast<float>(rate.fps));
            ASSERT_EQ(fired.size(), 1u) << c.name;
            EXPECT_EQ(fired[0], rate.expectedFrame) << c.name << " at " << rate.fps << " fps";
            TearDown();
        }
    }
}

TEST_F(Composite, RepeatsDoNotDriftOverTenMinutes) {
    struct Case {
        float period;
        // A fraction keeps the expected values in integer arithmetic, free of float error: 0.04 s
        // is 2.4 frames, or 12/5, and 0.125 s is 7.5 frames, or 15/2.
        uint64_t num, den; // frames per period at 60 fps = num / den
    };
    const int total = 10 * 60 * 60; // ten minutes at 60 fps
    for (const Case c : {Case{0.05f, 3, 1}, Case{0.04f, 12, 5}, Case{0.125f, 15, 2}, Case{0.7f, 42, 1}}) {
        SetUp();
        std::vector<uint64_t> forever, counted;
        // Rounds down to the runs completed by the last frame: 36000 * 5 / 12 = 15000 for 0.04 s,
        // and 36000 / 42 = 857 for 0.7 s, whose next run is still under way.
        const size_t expectedRuns = static_cast<size_t>(total * c.den / c.num);
        const unsigned int runs = static_cast<unsigned int>(expectedRuns / 2);
        node_->runAction(RepeatForever::create(Sequence::create({DelayTime::create(c.period), recordFrame(forever)})));
        node_->runAction(Repeat::create(Sequence::create({DelayTime::create(c.period), recordFrame(counted)}), runs));
        frames(total);
        ASSERT_EQ(forever.size(), expectedRuns) << c.period;
        ASSERT_EQ(counted.size(), runs) << c.period;
        for (size_t i = 0; i < forever.size(); ++i) {
            // Run k ends on the first frame at or after k periods.
            const uint64_t k = i + 1;
            // Integer ceiling of k periods in frames. With 12/5, run 1 ends at 2.4 and is due on
            // frame (12 + 4) / 5 = 3, run 2 ends at 4.8 and is due on frame 5, and run 5 falls
            // exactly on frame 12.
            ASSERT_EQ(forever[i], (k * c.num + c.den - 1) / c.den) << "forever, period " << c.period << ", run " << k;
            if (i < counted.size()) {
                ASSERT_EQ(counted[i], forever[i]) << "repeat, period " << c.period;
            }
        }
        EXPECT_EQ(node_->getNumberOfRunningActions(), 1u); // the counted repeat is done
        TearDown();
    }
}

TEST_F(Composite, RepeatRestartsItsActionFromWhereTheLastRunLeftIt) {
    node_->setRotation(0);
    node_->runAction(Repeat::create(RotateBy::create(1.f, 90), 4));
    // 1.5 s is one full run of 90 degrees plus half of the second, 135 in all. Restarting from the
    // original angle would give 45 instead.
    frames(90);
    EXPECT_NEAR(node_->getRotation(), 135.f, 1e-3f);
    frames(150);
    EXPECT_NEAR(node_->getRotation(), 360.f, 1e-3f);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(Composite, ZeroDurationRunsComplete) {
    int calls = 0;
    auto count = [&calls] { ++calls; };
    node_->runAction(Repeat::create(CallFunc::create(count), 5));
    frames(1);
    EXPECT_EQ(calls, 5); // all five in the first frame

    calls = 0;
    // A loop whose body takes no time would spin without end if it went on for as long as time was
    // left over, so it has to give up the frame after one run.
    node_->runAction(RepeatForever::create(Sequence::create({CallFunc::create(count), DelayTime::create(0.f)})));
    frames(10);
    EXPECT_EQ(calls, 10); // once a frame, never stuck in a loop

    node_->stopAllActions();
    calls = 0;
    node_->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    node_->runAction(Repeat::create(CallFunc::create(count), 0));
    node_->runAction(Repeat::create(nullptr, 3));
    frames(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
}

TEST_F(Composite, SpawnWithUnequalDurations) {
    node_->setPosition(0, 0);
    node_->setOpacity(255);
    std::vector<uint64_t> fired;
    node_->runAction(Sequence::create(
        {Spawn::create({MoveTo::create(1.f, {100, 0}), FadeTo::create(0.5f, 0)}), recordFrame(fired)}));
    frames(1, 0.25f);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 25.f);
    EXPECT_EQ(node_->getOpacity(), 127);
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 75.f);
    EXPECT_EQ(node_->getOpacity(), 0);
    EXPECT_TRUE(fired.empty());
    frames(1, 0.25f);
    EXPECT_EQ(node_->getPositionX(), 100.f);
    EXPECT_EQ(fired, std::vector<uint64_t>{4}); // right when the longest ends
}

TEST_F(Composite, SpawnLeavesOverTheTimeAfterItsLongestAction) {
    node_->setPosition(0, 0);
    node_->runAction(Sequence::create(
        {Spawn::create({DelayTime::create(0.5f), DelayTime::create(0.25f)}), MoveBy::create(1.f, {100, 0})}));
    // A spawn lasts as long as its longest branch: 0.5 s of this frame is used and 0.25 s goes to
    // the move. Measured by the shorter branch, x would be 50.
    frames(1, 0.75f);
    EXPECT_FLOAT_EQ(node_->getPositionX(), 25.f);
}

TEST_F(Composite, EasesLandExactlyOnTheEnd) {
    struct Case {
        std::string name;
        std::function<ActionInterval*(ActionInterval*)> wrap;
        std::function<float(float)> curve;
    };
    const std::vector<Case> cases = {
        {"BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, ease::backIn},
        {"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, ease::backOut},
        {"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.6f); },
         [](float t) { return ease::elasticOut(t, 0.6f); }},
        {"ExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, ease::exponentialOut},
        {"SineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, ease::sineInOut},
        {"In", [](ActionInterval* a) { return EaseIn::create(a, 2.f); }, [](float t) { return ease::in(t, 2.f); }},
        {"Out", [](ActionInterval* a) { return EaseOut::create(a, 3.f); }, [](float t) { return ease::out(t, 3.f); }},
        {"InOut", [](ActionInterval* a) { return EaseInOut::create(a, 2.f); },
         [](float t) { return ease::inOut(t, 2.f); }},
    };
    for (const Case& c : cases) {
        node_->setPosition(10, 0);
        node_->setScale(1.f);
        RefPtr<ActionInterval> ease(c.wrap(Spawn::create({MoveTo::create(0.3f, {110, 0}), ScaleTo::create(0.3f, 2.f)})));
        // Cloned before the first run, so the copy has no start position yet and takes it from the
        // node later. The reference keeps it alive during the 18 frames before it is run.
        RefPtr<ActionInterval> copy(ease->clone());
        node_->runAction(ease.get());
        frames(9);
        // Nine of 18 frames is half of 0.3 s, so the node has covered curve(0.5) of the 100 units
        // from x = 10. The end values below are compared exactly, without a tolerance.
        EXPECT_NEAR(node_->getPositionX(), 10.f + 100.f * c.curve(0.5f), 1e-3f) << c.name;
        frames(9);
        EXPECT_EQ(node_->getPosition(), Vec2(110, 0)) << c.name;
        EXPECT_EQ(node_->getScale(), 2.f) << c.name;
        EXPECT_EQ(node_->getNumberOfRunningActions(), 0u) << c.name;

        node_->setPosition(10, 0); // the copy starts from here
        node_->runAction(copy.get());
        frames(18);
        EXPECT_EQ(node_->getPosition(), Vec2(110, 0)) << c.name << " copy";
    }
}

TEST_F(Composite, EaseAroundASequenceRunsEveryStepOnce) {
    node_->setPosition(0, 0);
    int calls = 0;
    // Back-out overshoots, so the sequence is fed a progress that passes 1 and comes back instead
    // of one that just rises to 1. The call between the moves must not be made again on the way
    // back.
    node_->runAction(EaseBackOut::create(Sequence::create({MoveTo::create(0.5f, {100, 0}),
                                                           CallFunc::create([&calls] { ++calls; }),
                                                           MoveTo::create(0.5f, {100, 100})})));
    frames(30);
    EXPECT_EQ(calls, 1); // back-out is past the half way point by now
    EXPECT_EQ(node_->getPositionX(), 100.f);
    frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node_->getPosition(), Vec2(100, 100));
}

TEST_F(Composite, EasesAroundCompositesEndWhereThePlainCompositeEnds) {
    struct Case {
        std::string name;
        std::function<ActionInterval*()> make; // 1 s long
    };
    const std::vector<Case> cases = {
        {"repeat of turns", [] { return Repeat::create(RotateBy::create(0.25f, 90), 4); }},
        {"spawn with a shorter fade", [] {
             return Spawn::create({MoveTo::create(1.f, {100, 50}), FadeTo::create(0.5f, 0), TintTo::create(0.25f, 1, 2, 3)});
         }},
        {"sequence with zero steps at both ends", [] {
             return Sequence::create({Place::create({5, 5}), MoveBy::create(0.5f, {95, 0}), RotateTo::create(0.5f, 90),
                                      ScaleTo::create(0.f, 2.f)});
         }},
        {"repeat of a sequence", [] {
             return Repeat::create(Sequence::create({MoveBy::create(0.25f, {10, 0}), MoveBy::create(0.25f, {0, 10})}), 2);
         }},
        // Float sums of these durations do not split evenly: at the end the last step must
        // still get progress 1 exactly, or the fade truncates to one below its end.
        {"fades with uneven float sums", [] { return Sequence::create({FadeTo::create(0.2f, 100), FadeTo::create(0.3f, 254)}); }},
        {"repeat of fades with uneven float sums", [] {
             return Repeat::create(Sequence::create({FadeTo::create(0.075f, 0), FadeTo::create(0.075f, 254)}), 5);
         }},
    };
    using Wrap = std::function<ActionInterval*(ActionInterval*)>;
    const std::vector<std::pair<std::string, Wrap>> eases = {
        {"BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }},
        {"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }},
        {"ElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.3f); }},
        {"InOut", [](ActionInterval* a) { return EaseInOut::create(a, 3.f); }},
    };
    struct State {
        Vec2 position;
        float rotation, scale;
        uint8_t opacity;
        Color3B color;
    };
    // Puts the node into one known state, runs the action to its end and returns the result. A
    // property that a new case changes has to be reset here too, or the next run starts from the
    // last one's end. The 61 frames are one second plus a frame for rounding.
    auto runFromRest = [this](ActionInterval* action) {
        node_->stopAllActions();
        node_->setPosition(0, 0);
        node_->setRotation(0);
        node_->setScale(1);
        node_->setOpacity(255);
        node_->setColor(Color3B::white());
        node_->runAction(action);
        frames(61);
        EXPECT_EQ(node_->getNumberOfRunningActions(), 0u);
        return State{node_->getPosition(), node_->getRotation(), node_->getScale(), node_->getOpacity(),
                     node_->getColor()};
    };
    for (const Case& c : cases) {
        const State plain = runFromRest(c.make());
        for (const auto& [easeName, wrap] : eases) {
            const State eased = runFromRest(wrap(c.make()));
            const std::string what = c.name + " under " + easeName;
            EXPECT_NEAR(eased.position.x, plain.position.x, 1e-3f) << what;
            EXPECT_NEAR(eased.position.y, plain.position.y, 1e-3f) << what;
            EXPECT_NEAR(eased.rotation, plain.rotation, 1e-3f) << what;
            EXPECT_EQ(eased.scale, plain.scale) << what;
            EXPECT_EQ(eased.opacity, plain.opacity) << what;
            EXPECT_EQ(eased.color, plain.color) << what;
        }
    }
}

TEST_F(Composite, CallFuncKeepsItsOwnCopyOfTheFunction) {
    int calls = 0;
    std::function<void()> f = [&calls] { ++calls; };
    RefPtr<CallFunc> call(CallFunc::create(f));
    // Had CallFunc kept a reference to f, it would now find an empty function.
    f = nullptr;
    Node* seen = nullptr;
    node_->runAction(Sequence::create({call.get(), CallFuncN::create([&seen](Node* n) { seen = n; })}));
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, node_.get());
}

TEST_F(Composite, ActionRemovingItsOwnNodeIsSafeAndStopsWhatFollows) {
    struct Case {
        std::string name;
        std::function<FiniteTimeAction*(Node*)> remover;
    };
    // The first remover goes on using the node after taking it out of its parent, so the node must
    // outlive the step that removes it. In the last one the repeat still has a second run to go
    // when the removal happens.
    const std::vector<Case> cases = {
        {"CallFunc", [](Node* n) { return CallFunc::create([n] { n->removeFromParent(); n->setPosition(1, 1); }); }},
        {"RemoveSelf", [](Node*) { return RemoveSelf::create(); }},
        {"RemoveSelf inside an eased spawn and repeat", [](Node*) {
             return EaseIn::create(Spawn::create({MoveBy::create(0.2f, {10, 0}),
                                                  Repeat::create(Sequence::create({DelayTime::create(0.05f), RemoveSelf::create()}), 2)}),
                                   2.f);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        bool after = false;
        Node* child = Node::create();
        WeakPtr<Node> weak(child);
        scene_->addChild(child);
        child->runAction(Sequence::create({DelayTime::create(0.1f), c.remover(child),
                                          CallFunc::create([&after] { after = true; })}));
        // 40 frames are about 0.67 s, past the 0.1 s delay and the 0.2 s spawn, so the follow-up
        // call would have had time to run if it had not been dropped.
        frames(40); // the scene holds the only reference once the first frame is over
        EXPECT_EQ(weak.get(), nullptr) << c.name << ": removed and released";
        EXPECT_EQ(scene_->getChildrenCount(), 1u) << c.name;
        EXPECT_FALSE(after) << c.name;
        TearDown();
    }
}

TEST_F(Composite, StoppingByTagCancelsPendingCalls) {
    bool fired = false;
    Action* seq = Sequence::create({DelayTime::create(0.5f), CallFunc::create([&fired] { fired = true; })});
    seq->setTag(42);
    node_->runAction(seq);
    frames(10);
    EXPECT_EQ(node_->getActionByTag(42), seq);
    node_->stopActionByTag(42);
    frames(60);
    EXPECT_FALSE(fired);
    EXPECT_EQ(node_->getActionByTag(42), nullptr);
}

TEST_F(Composite, NullStepsAreSkippedWithAWarning) {
    LogCapture log;
    node_->setPosition(0, 0);
    node_->runAction(Sequence::create({nullptr, MoveBy::create(0.5f, {10, 0}), nullptr}));
    // Both actions move the same node at once. That both offsets arrive shows that relative moves
    // add up instead of overwriting each other's position.
    node_->runAction(Spawn::create({nullptr, MoveBy::create(0.5f, {0, 10})}));
    frames(30);
    EXPECT_TRUE(log.contains("null", LogLevel::Warning));
    EXPECT_NEAR(node_->getPositionX(), 10.f, 1e-4f);
    EXPECT_NEAR(node_->getPositionY(), 10.f, 1e-4f);
}
