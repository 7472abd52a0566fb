/*
 * Runs the hospital as a stage for one room at a time. onRun clears the stage, puts the check-up
 * on it and preloads the sounds; onDecodeNext then reads the illness number from MoxiData, maps it
 * to a room and swaps the stage after a delay. The view keeps no copy of the illness, so MoxiData
 * has to hold the right number before onDecodeNext runs.
 */
#include "rooms/hospital/HospitalView.h"

#include "rooms/checkup/CheckUpView.h"

#include "framework/MoxiData.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiSoundManager.h"
#include "framework/MoxiViewRegistry.h"
#include "framework/StepEndView.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"

#include <new>
#include <optional>

namespace {

constexpr const char* kTag = "HospitalView";

constexpr const char* kSounds[] = {"heart.mp3",  "xiangji.mp3", "gaizhang.mp3",        "guamao.mp3", "tuodongchenggong.mp3",
                                   "tixudao.mp3", "daojuchuxian.mp3", "guaiwu.mp3", "chi.mp3",    "cuowu.mp3",
                                   "goujiao.mp3", "maojiao.mp3", "pengwu.mp3",          "xi.mp3"};

// Maps illness 1, 2 or 3 to its room. Any other number, such as 0, gives nullopt, which
// onDecodeNext takes as no room to open.
std::optional<MoxiView> roomOf(int illness) {
    switch (illness) {
    case 1: return MoxiView::MaternityRoom;
    case 2: return MoxiView::SkinRoom;
    case 3: return MoxiView::IntestinesRoom;
    default: return std::nullopt;
    }
}

void removeHints() {
    MoxiEffectLayer* effects = MoxiEffectLayer::getInstance();
    if (!effects) return;
    effects->removeClickHead();
    effects->removeMoveHead();
    effects->removeCricleHead();
}

} // namespace

HospitalView* HospitalView::create() { return finishCreate(new (std::nothrow) HospitalView()); }

void HospitalView::onExit() { MoxiBaseView::onExit(); }

void HospitalView::onRun() {
    removeHints();
    removeAllChildren(true);
    if (CheckUpView* checkUp = CheckUpView::create()) addChild(checkUp);
    onInitSound();
}

void HospitalView::onInitSound() {
    for (const char* sound : kSounds) MoxiSoundManager::getInstance().onPreloadEffect(sound);
}

void HospitalView::onDecodeNext() {
    const int illness = MoxiData::getInstance().getPetBingQing();
    const std::optional<MoxiView> room = roomOf(illness);
    if (!room) {
        FC_LOGW(kTag, "illness %d has no treatment room", illness);
        return;
    }
    // Checked before the celebration is added, so an illness without a registered room leaves the
    // check-up on screen as it was.
    if (!MoxiViewRegistry::getInstance().hasView(*room)) {
        FC_LOGW(kTag, "the room of illness %d (%s) is not built yet", illness, moxiViewName(*room));
        return;
    }
    if (StepEndView* celebration = StepEndView::create()) addChild(celebration);

    const MoxiView which = *room;
    // The delay can outlast this view, so the callback holds it weakly and gives up when it is
    // gone. The room is copied in because the local optional ends with this call.
    engine::WeakPtr<HospitalView> self(this);
    runAction(engine::Sequence::createWith(engine::DelayTime::create(kRoomDelay), engine::CallFunc::create([self, which] {
        HospitalView* hospital = self.get();
        if (!hospital) return;
        // The last room and its hints go first, so the next room's own hints stay.
        removeHints();
        hospital->removeAllChildren(true);
        if (engine::Node* next = MoxiViewRegistry::getInstance().createView(which)) hospital->addChild(next);
    })));
}
