// The hospital's check-up through the real start-up: its phases to the frame, the stamp, the
// doors and the illness drawn anew on every visit.
#include "game/rooms/RoomFixture.h"

#include "framework/DragonBonesView.h"
#include "framework/MoxiBgLayer.h"
#include "framework/MoxiSoundManager.h"
#include "framework/MoxiViewRegistry.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/skeleton/ArmatureDisplay.h"
#include "engine/ui/LoadingBar.h"

#include <new>

namespace {

using engine::Node;
using engine::Vec2;

/// Claims every touch that reaches it; put below the hospital, it sees those the room lets go.
class Catcher : public MoxiBaseView {
public:
    static Catcher* create() { return finishCreate(new (std::nothrow) Catcher()); }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
    int began = 0;

private:
    Catcher() = default;
};

class CheckUpTest : public fctest::RoomFixture {
protected:
    Catcher* behind() {
        if (!catcher) {
            catcher = Catcher::create();
            MoxiBgLayer::getInstance()->addChild(catcher);
        }
        return catcher;
    }
    engine::LoadingBar* heartBar() {
        return dynamic_cast<engine::LoadingBar*>(find("tingzhenqi/xin/LoadingBar"));
    }
    Node* ui(const char* name) const { return checkUp()->getUINode()->getChildByName(name); }
    /// From the building to the stamp rocking in place, input open.
    void playToTheStamp() {
        ASSERT_GE(framesUntilOpen(), 0);
        tap("tingzhenqi");
        ASSERT_GE(framesUntilOpen(), 0);
        tap("xiangji");
        ASSERT_GE(framesUntilOpen(), 0);
    }
    /// A finger that has taken the stamp and landed it on the record, still down; its id.
    int landTheStamp() {
        const int id = touches().down(at("yinzhang"));
        frames(1);
        touches().move(id, at("yinzhang_"));
        return id;
    }
    Catcher* catcher = nullptr;
};

TEST_F(CheckUpTest, PlaysItsPhasesToTheFrame) {
    enterHospital(1);
    CheckUpView* room = checkUp();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(MoxiData::getInstance().getPetBingQing(), 1);
    behind();

    // Arrival: closed until the stethoscope is in place, 2.5 s after building.
    advance(2.0);
    tap("tingzhenqi"); // still sliding in: nothing listens
    EXPECT_EQ(room->getHeartPercent(), 0);
    EXPECT_EQ(1 + 120 + framesUntilOpen(), 150);
    EXPECT_FALSE(effectPlayed("goujiao.mp3"));
    advance(47.0 / 60.0); // frame 197: the pet is still on its way
    EXPECT_FALSE(effectPlayed("goujiao.mp3"));
    frames(1); // 3.3 s: it arrives and barks (pet 2 is a dog)
    EXPECT_TRUE(effectPlayed("goujiao.mp3"));

    // Listening: the stethoscope takes the touch without claiming it; the bar fills 5 % every 0.2 s.
    const int caught = catcher->began;
    tap("tingzhenqi");
    EXPECT_EQ(catcher->began, caught + 1) << "the stethoscope does not claim its touch";
    EXPECT_FALSE(room->getIsTouchOn());
    ASSERT_EQ(MoxiSoundManager::getInstance().getLoopEffects().size(), 1u);
    EXPECT_EQ(MoxiSoundManager::getInstance().getLoopEffects()[0].name, "heart.mp3");
    frames(1); // the first tick comes with the first frame
    EXPECT_EQ(room->getHeartPercent(), 5);
    int frame = 1;
    for (int tick = 2; tick <= 20; ++tick) {
        const int due = 12 * (tick - 1); // every 0.2 s after the tap: 3.8 s for the 20th
        frames(due - 1 - frame);
        EXPECT_EQ(room->getHeartPercent(), 5 * (tick - 1)) << "tick " << tick << " is not due yet";
        frames(1);
        frame = due;
        if (tick == 20) break;
        ASSERT_EQ(room->getHeartPercent(), 5 * tick);
        EXPECT_FLOAT_EQ(heartBar()->getPercent(), 5.f * tick);
    }
    EXPECT_EQ(room->getHeartPercent(), 0);
    EXPECT_FLOAT_EQ(heartBar()->getPercent(), 100.f);
    EXPECT_TRUE(MoxiSoundManager::getInstance().getLoopEffects().empty());

    // The stethoscope leaves (1 s), the camera comes (0.5 s); then it takes a touch, unclaimed too.
    EXPECT_EQ(framesUntilOpen(), 90);
    tap("xiangji");
    EXPECT_EQ(catcher->began, caught + 2) << "the camera does not claim its touch";
    EXPECT_FALSE(room->getIsTouchOn());
    EXPECT_EQ(find("xiangji"), nullptr);

    // The record grows (0.5 s) and the stamp comes (0.5 s); input opens beside its endless rocking.
    EXPECT_EQ(framesUntilOpen(), 60);
    const float angle = visible("yinzhang")->getRotation();
    frames(3);
    EXPECT_NE(visible("yinzhang")->getRotation(), angle) << "the stamp rocks while it waits";
    tap("men#1");
    EXPECT_TRUE(room->getIsTouchOn()) << "a door before the stamp does nothing";
    EXPECT_EQ(room->getClickNode(), nullptr);

    // Stamping: the stamp lands while the finger moves; input stays open until the release.
    const int id = touches().down(at("yinzhang"));
    frames(1);
    touches().move(id, at("yinzhang_"));
    EXPECT_EQ(dragCopies(), 1u);
    ASSERT_NE(room->getDropingView(), nullptr);
    EXPECT_FALSE(room->getDropingView()->isVisible()) << "landed";
    EXPECT_TRUE(room->getIsTouchOn());
    frames(1);
    touches().up(id);
    EXPECT_FALSE(room->getIsTouchOn()) << "the release closes input while the doors wait";
    EXPECT_EQ(dragCopies(), 0u);
    Node* landing = room->getUINode()->getChildByName("yinzhang_");
    frames(58);
    EXPECT_NE(landing->getPosition(), Vec2(1000.f, 179.93f));
    frames(1); // 1 s after the landing the stamp has left; the dimmer fades for 0.5 s
    EXPECT_EQ(landing->getPosition(), Vec2(1000.f, 179.93f));
    EXPECT_FALSE(room->getIsDoorOn()) << "no door answers before its hand shows";
    EXPECT_EQ(framesUntilOpen(), 30) << "then the dimmer fades for 0.5 s";
    EXPECT_TRUE(room->getIsDoorOn());
    EXPECT_EQ(visible("men/men#1")->getTag(), 1);
    EXPECT_NE(find("tishi2"), nullptr) << "a hand over every door";

    // A wrong door: the glow pulses for 1.2 s, input closed; then the right door.
    tap("men#3");
    EXPECT_TRUE(effectPlayed("cuowu.mp3"));
    EXPECT_EQ(framesUntilOpen(), 72);
    EXPECT_FLOAT_EQ(room->getUINode()->getChildByName("faguang")->getScale(), 0.f);
    tap("men#1");
    EXPECT_FALSE(room->getIsTouchOn());
    frames(1);
    ASSERT_EQ(checkUp(), room);
    EXPECT_NE(roomOf<StepEndView>(), nullptr) << "the celebration shows over the check-up";
    frames(58);
    EXPECT_EQ(checkUp(), room);
    frames(1); // 1 s after the right door
    EXPECT_EQ(checkUp(), nullptr);
    EXPECT_EQ(roomOf<StepEndView>(), nullptr) << "the celebration goes with the check-up";
    ASSERT_NE(maternity(), nullptr);
    EXPECT_EQ(hospital()->getChildrenCount(), 1u);
}

TEST_F(CheckUpTest, AStampDroppedBesideTheRecordFliesBackWithItsSparkle) {
    enterHospital(1);
    playCheckUpToDoors();
    // That played it through; do it again on a fresh visit up to the stamp.
    reenterHospital(1);
    ASSERT_GE(framesUntilOpen(), 0);
    tap("tingzhenqi");
    ASSERT_GE(framesUntilOpen(), 0);
    tap("xiangji");
    ASSERT_GE(framesUntilOpen(), 0);

    drag(at("yinzhang"), at("girl"), 0.25);
    EXPECT_NE(find("yinzhanglizi"), nullptr) << "the sparkle stays while the stamp flies back";
    advance(0.35);
    EXPECT_EQ(dragCopies(), 0u);
    EXPECT_NE(find("yinzhang"), nullptr) << "the stamp is back in place";
    EXPECT_NE(find("yinzhanglizi"), nullptr);
    EXPECT_EQ(checkUp()->getUINode()->getChildByName("yinzhang_")->getOpacity(), 1) << "not stamped";
    EXPECT_TRUE(checkUp()->getIsTouchOn());

    // It can be dragged again, and then it lands.
    stampRecord();
    EXPECT_EQ(checkUp()->getUINode()->getChildByName("yinzhang_")->getOpacity(), 255);
    EXPECT_EQ(find("yinzhanglizi"), nullptr);
}

// The room takes the landed stamp's copy itself: afterwards the drag knows no copy and no drop
// node, so later moves of this and other touches touch nothing freed (run under the sanitizers).
TEST_F(CheckUpTest, HoldingTheLandedStampAndReleasingLateLeavesTheDoorsUsable) {
    enterHospital(1);
    ASSERT_GE(framesUntilOpen(), 0);
    tap("tingzhenqi");
    ASSERT_GE(framesUntilOpen(), 0);
    tap("xiangji");
    ASSERT_GE(framesUntilOpen(), 0);
    CheckUpView* room = checkUp();

    const int id = touches().down(at("yinzhang"));
    frames(1);
    touches().move(id, at("yinzhang_"));
    advance(3.0); // the doors open while the finger is still down
    EXPECT_TRUE(room->getIsDoorOn());
    EXPECT_TRUE(room->getIsTouchOn());
    touches().move(id, at("men#2"));
    frames(1);
    touches().up(id);
    EXPECT_TRUE(room->getIsTouchOn()) << "a release after the doors opened leaves input open";
    EXPECT_EQ(room->getDropingView(), nullptr);
    EXPECT_EQ(room->getDropNode(), nullptr);
    EXPECT_EQ(dragCopies(), 0u);

    // A later touch that moves: nothing of the old drag is used.
    const int next = touches().down(at("men#2"));
    touches().move(next, at("men#2") + Vec2{30.f, 0.f});
    frames(1);
    touches().up(next);
    EXPECT_TRUE(effectPlayed("cuowu.mp3")) << "the doors work";
    advance(1.3);
    tap("men#1");
    advance(1.05);
    EXPECT_NE(maternity(), nullptr);
}

TEST_F(CheckUpTest, EveryVisitDrawsItsIllnessAndShowsItOnThePetAndThePhoto) {
    for (int visit = 0; visit < 3; ++visit) {
        const int illness = visit + 1;
        SCOPED_TRACE(testing::Message() << "illness " << illness);
        if (visit == 0) {
            enterHospital(illness);
        } else {
            reenterHospital(illness);
        }
        EXPECT_EQ(MoxiData::getInstance().getPetBingQing(), illness);
        EXPECT_TRUE(showsPicture(find("pet/chongwu"), "3/chongwu2_" + std::to_string(illness) + ".png"));
        ASSERT_GE(framesUntilOpen(), 0);
        tap("tingzhenqi");
        ASSERT_GE(framesUntilOpen(), 0);
        tap("xiangji");
        advance(0.6);
        EXPECT_TRUE(showsPicture(find("bingli/pet"), "3/chongwu2_" + std::to_string(illness) + "_.png"));
    }
    // The draw is the room's own: the same seed on the next visit draws the same.
    reenterHospital(2);
    EXPECT_EQ(MoxiData::getInstance().getPetBingQing(), 2);
}

TEST_F(CheckUpTest, TheStampShowsTheDiagnosisOfTheIllness) {
    enterHospital(3);
    playCheckUpToDoors();
    Node* record = checkUp()->getUINode()->getChildByName("bingli");
    for (int tag = 1; tag <= 3; ++tag)
        EXPECT_EQ(record->getChildByTag(tag)->getOpacity(), tag == 3 ? 255 : 1) << "diagnosis " << tag;
}

// Doors 2 and 3 lead to rooms that other parts build; until they are registered the right door
// does nothing, and once they are it leads there like door 1.
TEST_F(CheckUpTest, TheRightDoorOfARoomNotBuiltYetDoesNothing) {
    enterHospital(2);
    MoxiViewRegistry::getInstance().setView(MoxiView::SkinRoom, nullptr); // a room nobody registered
    playCheckUpToDoors();
    tap("men#2");
    advance(1.5);
    EXPECT_NE(checkUp(), nullptr);
    EXPECT_EQ(roomOf<StepEndView>(), nullptr);

    MoxiViewRegistry::getInstance().setView(MoxiView::SkinRoom, [] {
        MoxiBaseView* skin = MoxiBaseView::create();
        skin->setName("skin_stand_in");
        return skin;
    });
    reenterHospital(2);
    playCheckUpToDoors();
    tap("men#2");
    advance(1.05);
    EXPECT_EQ(checkUp(), nullptr);
    EXPECT_NE(find("skin_stand_in"), nullptr);
}

// Input follows the phases: the landed stamp's release closes it until the doors show their
// hands, 1.5 s after the landing; a wrong door closes it for the whole 1.2 s of the glow's pulse,
// so no door answers during the pulse and no second glow starts over the first.
TEST_F(CheckUpTest, TheDoorsAnswerOnlyOnceTheirHandsShowAndNotDuringTheGlow) {
    enterHospital(1);
    playToTheStamp();
    CheckUpView* room = checkUp();
    const int id = landTheStamp();
    advance(1.2); // the stamp has left (1 s); the dimmer fades
    touches().up(id);
    EXPECT_FALSE(room->getIsTouchOn()) << "the release closes input until the doors show";
    frames(6);
    tap("men#3");
    EXPECT_FALSE(effectPlayed("cuowu.mp3")) << "a door before its hand shows does nothing";
    EXPECT_EQ(room->getClickNode(), nullptr);
    EXPECT_EQ(framesUntilOpen(), 90 - 78) << "open 1.5 s after the landing";
    EXPECT_TRUE(room->getIsDoorOn());

    tap("men#3");
    EXPECT_EQ(effectCount("cuowu.mp3"), 1u);
    Node* glow = ui("faguang");
    advance(0.45);
    EXPECT_GT(glow->getScale(), 0.f) << "the glow pulses";
    tap("men#2");
    tap("men#1");
    frames(1);
    EXPECT_EQ(roomOf<StepEndView>(), nullptr) << "the right door does nothing during the pulse";
    EXPECT_EQ(effectCount("cuowu.mp3"), 1u) << "nor does another wrong door: one glow at a time";
    EXPECT_EQ(framesUntilOpen(), 72 - 28) << "the pulse ends 1.2 s after the wrong door";
    EXPECT_FLOAT_EQ(glow->getScale(), 0.f);
    tap("men#1");
    frames(1);
    EXPECT_NE(roomOf<StepEndView>(), nullptr);
    advance(1.0);
    EXPECT_NE(maternity(), nullptr);
}

// Released, the landed stamp leaves the record where it lies: the record shrinks to 0.8 and
// moves 250 left and 100 down in 0.5 s, and the glow behind it goes to the same place.
TEST_F(CheckUpTest, TheReleasedStampSendsTheRecordAndItsGlowAside) {
    enterHospital(1);
    playToTheStamp();
    Node* record = ui("bingli");
    Node* glow = ui("faguang");
    const int id = landTheStamp();
    frames(1);
    const Vec2 from = record->getPosition();
    touches().up(id);
    const Vec2 aside = from + Vec2{-250.f, -100.f};
    frames(29);
    EXPECT_NE(record->getPosition(), aside);
    frames(1);
    EXPECT_EQ(record->getPosition(), aside);
    EXPECT_EQ(glow->getPosition(), aside);
    EXPECT_FLOAT_EQ(record->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(glow->getScale(), 0.f) << "the glow only moves";
    advance(1.0);
    EXPECT_EQ(record->getPosition(), aside) << "and stays there";
}

// The stethoscope's heart beats while it listens: up to 1.3 in 0.5 s, back to 1.2 in 0.5 s; the
// full bar stops it at 1.2.
TEST_F(CheckUpTest, TheStethoscopesHeartBeatsWhileItListens) {
    enterHospital(1);
    ASSERT_GE(framesUntilOpen(), 0);
    Node* heart = find("tingzhenqi/xin");
    tap("tingzhenqi");
    for (int beat = 0; beat < 3; ++beat) {
        frames(30);
        EXPECT_FLOAT_EQ(heart->getScale(), 1.3f) << "beat " << beat;
        frames(15);
        EXPECT_NEAR(heart->getScale(), 1.25f, 1e-4f) << "beat " << beat;
        frames(15);
        EXPECT_FLOAT_EQ(heart->getScale(), 1.2f) << "beat " << beat;
    }
    frames(228 - 180 - 1); // the bar is full 3.8 s after the tap
    EXPECT_GT(heart->getNumberOfRunningActions(), 0u);
    frames(1);
    EXPECT_FLOAT_EQ(heart->getScale(), 1.2f);
    EXPECT_EQ(heart->getNumberOfRunningActions(), 0u);
}

// The walking pet arrives 3.3 s after the building and sweats for good: the sweat skeleton plays
// for ever at the centre of its "han".
TEST_F(CheckUpTest, TheWalkingPetSweatsFromItsArrival) {
    enterHospital(1);
    Node* han = find("weiba2/pet/han");
    ASSERT_NE(han, nullptr);
    frames(196);
    EXPECT_EQ(han->getChildrenCount(), 0u);
    frames(1);
    ASSERT_EQ(han->getChildrenCount(), 1u);
    auto* sweat = dynamic_cast<DragonBonesView*>(han->getChildren()[0]);
    ASSERT_NE(sweat, nullptr);
    EXPECT_EQ(sweat->getPosition(), Vec2(han->getContentSize().width / 2.f, han->getContentSize().height / 2.f));
    ASSERT_EQ(sweat->getChildrenCount(), 1u);
    auto* armature = dynamic_cast<engine::ArmatureDisplay*>(sweat->getChildren()[0]);
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getArmatureData().name, "han");
    advance(20.0);
    EXPECT_TRUE(armature->isPlaying()) << "for ever";
}

TEST_F(CheckUpTest, TheHospitalPreloadsItsFourteenSoundsInOrder) {
    startAt(3);
    const size_t before = sound().callsOf(engine::AudioOp::PreloadEffect).size();
    MoxiScreenManager::getInstance().changeScene(6, false);
    frames(1);
    std::vector<std::string> preloaded;
    const auto calls = sound().callsOf(engine::AudioOp::PreloadEffect);
    for (size_t i = before; i < calls.size(); ++i) preloaded.push_back(calls[i].file.name);
    EXPECT_EQ(preloaded, (std::vector<std::string>{"heart.mp3", "xiangji.mp3", "gaizhang.mp3", "guamao.mp3",
                                                   "tuodongchenggong.mp3", "tixudao.mp3", "daojuchuxian.mp3", "guaiwu.mp3",
                                                   "chi.mp3", "cuowu.mp3", "goujiao.mp3", "maojiao.mp3", "pengwu.mp3",
                                                   "xi.mp3"}));
}

/// A treatment room that points the tapping hand at itself while it is built.
class HintingRoom : public MoxiBaseView {
public:
    static HintingRoom* create() { return finishCreate(new (std::nothrow) HintingRoom()); }
    void onRun() override {
        setContentSize({100.f, 100.f});
        MoxiEffectLayer::getInstance()->addClickHead(this, HEAD_CENTER);
    }

private:
    HintingRoom() = default;
};

// The right door's room comes after the check-up and its hints are gone: a hint the new room
// shows while it is built stays.
TEST_F(CheckUpTest, TheNextRoomIsBuiltAfterTheLastRoomAndItsHintsAreGone) {
    MoxiViewRegistry::getInstance().setView(MoxiView::MaternityRoom, [] { return HintingRoom::create(); });
    enterHospital(1);
    playCheckUpToDoors();
    tap("men#1");
    advance(1.0);
    ASSERT_NE(roomOf<HintingRoom>(), nullptr);
    EXPECT_EQ(checkUp(), nullptr);
    EXPECT_NE(MoxiEffectLayer::getInstance()->getChildByName("click_head"), nullptr) << "the new room's hint";
}

TEST_F(CheckUpTest, LeavingTheHospitalTakesTheHintHandsAlong) {
    enterHospital(1);
    ASSERT_GE(framesUntilOpen(), 0);
    EXPECT_NE(MoxiEffectLayer::getInstance()->getChildByName("click_head"), nullptr);
    hospital()->removeAllChildren(true);
    EXPECT_EQ(MoxiEffectLayer::getInstance()->getChildByName("click_head"), nullptr);
}

// The heartbeat loops while the bar fills; leaving the hospital then (the bar's map button is
// a switch) silences it. Twice left, the third visit's full bar must still end its own
// heartbeat: the loops of the rooms left behind are not kept listed to take the stops by name.
TEST_F(CheckUpTest, AHeartbeatLeftBehindTwiceStillEndsOnTheThirdVisit) {
    auto heartsSounding = [this] {
        int n = 0;
        for (engine::EffectId id : sound().liveEffects())
            for (const engine::AudioCall& c : sound().callsOf(engine::AudioOp::PlayEffect))
                n += c.effect == id && c.file.name == "heart.mp3";
        return n;
    };
    auto listen = [this] {
        ASSERT_GE(framesUntilOpen(), 0);
        tap("tingzhenqi");
        ASSERT_NE(checkUp(), nullptr);
        ASSERT_EQ(checkUp()->getHeartPercent(), 0);
    };
    enterHospital(1);
    for (int visit = 1; visit <= 2; ++visit) {
        listen();
        advance(1.0);
        ASSERT_EQ(heartsSounding(), 1) << "visit " << visit;
        reenterHospital(1);
        EXPECT_EQ(heartsSounding(), 0) << "visit " << visit;
        EXPECT_TRUE(MoxiSoundManager::getInstance().getLoopEffects().empty()) << "visit " << visit;
    }
    listen();
    advance(4.0); // 20 ticks of 0.2 s fill the bar
    EXPECT_FLOAT_EQ(heartBar()->getPercent(), 100.f);
    EXPECT_EQ(heartsSounding(), 0) << "the full bar ends the heartbeat of this visit";
    EXPECT_TRUE(MoxiSoundManager::getInstance().getLoopEffects().empty());
}

} // namespace
