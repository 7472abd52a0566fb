/*
 * Builds and drives the button bar: a settings button whose items fan out and fold back, a
 * separate next button, and the timers that space out advertisements. The building step makes
 * every item once and ends by folding the fan; after that, presses reach handlers that call the
 * sound, screen and view managers. The scene number decides which buttons show, so the
 * scene-change handler has to run after the screen manager has updated it. Delayed "next" steps
 * run as a tagged action on the bar, which lets a scene change cancel them.
 */
#include "framework/MoxiButtonLayer.h"

#include "framework/MoxiData.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiEffectManager.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"
#include "framework/MoxiUiLayer.h"
#include "framework/MoxiViewRegistry.h"
#include "framework/StepEndView.h"
#include "platform/MoxiSDKManager.h"

#include "engine/action/Actions.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <new>
#include <string>

namespace {

void playClick() { MoxiSoundManager::getInstance().onPlayEffect(MoxiButtonLayer::kClickSound); }

// Move (eased) and turn together, then settle back to 0 degrees; `last` (may be null) ends it.
engine::Sequence* fanMove(bool open, const engine::Vec2& to, float angle, bool turn, engine::FiniteTimeAction* last) {
    engine::MoveTo* move = engine::MoveTo::create(0.3f, to);
    engine::ActionInterval* eased = nullptr;
    // Opening overshoots the target and comes back; folding first pulls away from it, then runs
    // in.
    if (open) {
        eased = engine::EaseBackOut::create(move);
    } else {
        eased = engine::EaseBackIn::create(move);
    }
    engine::FiniteTimeAction* first = eased;
    // Without the turn the item only slides, but the 0.1 s return to 0 degrees still follows, so
    // both forms take 0.4 s before `last` runs. An item that hides at the end thus stays visible
    // for the whole fold.
    if (turn) first = engine::Spawn::create({eased, engine::RotateTo::create(0.3f, angle)});
    std::vector<engine::FiniteTimeAction*> steps{first, engine::RotateTo::create(0.1f, 0.f)};
    if (last) steps.push_back(last);
    return engine::Sequence::create(steps);
}

// The settings button's swap: the pressed one turns and hides, the other shows 0.3 s later.
void swapSettings(engine::Node* pressed, engine::Node* other) {
    pressed->runAction(engine::Sequence::createWith(engine::RotateTo::create(0.15f, 60.f),
                                                    engine::RotateTo::create(0.15f, 0.f), engine::Hide::create()));
    other->runAction(engine::Sequence::createWith(engine::DelayTime::create(0.3f), engine::Show::create()));
}

} // namespace

MoxiButtonLayer* MoxiButtonLayer::getInstance() {
    // Built once the slot holds it: the building reads the bar through getInstance.
    return MoxiNodeInstance<MoxiButtonLayer>::get(
        []() -> MoxiButtonLayer* {
            auto* bar = new (std::nothrow) MoxiButtonLayer();
            if (bar) bar->init();
            return bar;
        },
        [](MoxiButtonLayer* bar) { bar->onRun(); });
}

MoxiButtonLayer::~MoxiButtonLayer() = default;

// The height of the strip above the safe area, cut to a whole number. With a window 1136 high and
// a safe area 1058 high starting at y 34, it is 1136 - 1058 - 34 = 44.
float MoxiButtonLayer::topInset() {
    const auto& d = engine::Director::getInstance();
    const engine::Rect safe = d.getSafeAreaRect();
    return static_cast<float>(static_cast<int>(d.getWinSize().height - safe.size.height - safe.origin.y));
}

// The distance between neighbouring items, in the fan menu's coordinates. A button 100 wide with a
// margin of 10 at scale 0.5 gives a step of 55. It reads the settings button, so that must exist
// first.
float MoxiButtonLayer::fanStep() const {
    return (setOnBtn->getContentSize().width + margin) * MoxiScreenManager::getScreenSmallScale(680.f, 1024.f);
}

// This button is a child of the bar, not of the fan menu, hence the menu's position is added. It
// sits one step and 20 units below the lowest item: open, that is the map at 4 steps or else the
// common button at 3; folded, the map at 1 step or else the settings button. With a step of 55 and
// the map shown, it lies 295 below when open and 130 when folded.
engine::Vec2 MoxiButtonLayer::moreGamesPlace(bool open) const {
    const engine::Vec2 o = fanMenu->getPosition();
    const bool map = mapBtn->isVisible();
    const float k = open ? (map ? 5.f : 4.f) : (map ? 2.f : 1.f);
    return {o.x, o.y - (k * fanStep() + 20.f)};
}

void MoxiButtonLayer::onRun() {
    const float s = MoxiScreenManager::getScreenSmallScale(680.f, 1024.f);
    // Kept so that stopItem and onSave can put an item back to its resting scale.
    itemScale_ = s;
    const engine::Size win = engine::Director::getInstance().getWinSize();
    auto make = [this, s](const char* picture, void (MoxiButtonLayer::*handler)(engine::Ref*)) {
        auto* item = engine::MenuItemImage::create(picture, picture, picture,
                                                   [this, handler](engine::Ref* sender) { (this->*handler)(sender); });
        item->setScale(s);
        // Named after its picture ("mainbtn_next"), so a script or test finds it by node path.
        const std::string name(picture);
        item->setName(name.substr(0, name.rfind('.')));
        return item;
    };

    // 1. The items, in this order.
    setOnBtn = make("mainbtn_set_on.png", &MoxiButtonLayer::onSetOn);
    setOnBtn->setPosition(0.f, 0.f);
    setOffBtn = make("mainbtn_set_off.png", &MoxiButtonLayer::onSetOff);
    setOffBtn->setPosition(0.f, 0.f);
    homeBtn = make("mainbtn_home.png", &MoxiButtonLayer::onHome);
    collectBtn = make("mainbtn_collect.png", &MoxiButtonLayer::onCollect);
    // Each music button shows the present state, so pressing it asks for the opposite: the "on"
    // picture switches the sound off.
    musicOnBtn = make("mainbtn_music_on.png", &MoxiButtonLayer::onMusicOff);
    musicOffBtn = make("mainbtn_music_off.png", &MoxiButtonLayer::onMusicOn);
    nextBtn = make("mainbtn_next.png", &MoxiButtonLayer::onNext);
    saveBtn = make("mainbtn_save.png", &MoxiButtonLayer::onSave);
    commonBtn = make("mainbtn_common.png", &MoxiButtonLayer::onCommon);
    mapBtn = make("mainbtn_map.png", &MoxiButtonLayer::onMap);

    // 2. The fan's menu and the next button's own menu, both at the bar's origin.
    fanMenu = engine::Menu::create(
        {homeBtn, collectBtn, musicOnBtn, musicOffBtn, saveBtn, commonBtn, mapBtn, setOnBtn, setOffBtn});
    fanMenu->setPosition(0.f, 0.f);
    addChild(fanMenu);
    auto* nextMenu = engine::Menu::create({nextBtn});
    nextMenu->setPosition(0.f, 0.f);
    addChild(nextMenu);

    // 3. The next button in the top-right corner, pulsing forever.
    const float top = win.height - topInset();
    const float wn = nextBtn->getContentSize().width;
    const float sn = nextBtn->getScaleX();
    // Half the width serves for both axes, so the centre is equally far from the right edge and
    // from the top below the inset: width 100, margin 10 and scale 0.5 give 30 each way.
    nextBtn->setPosition(win.width - (wn / 2.f + margin) * sn, top - (wn / 2.f + margin) * sn);
    // The two targets are worked out once, from the resting scale: at 0.5 the button swings
    // between 0.4 and 0.6, 1.5 s each way.
    nextBtn->runAction(engine::RepeatForever::create(
        engine::Sequence::createWith(engine::ScaleTo::create(1.5f, 0.8f * nextBtn->getScaleX()),
                                     engine::ScaleTo::create(1.5f, 1.2f * nextBtn->getScaleY()))));

    // 4. The fan in the top-left corner.
    const float w = setOnBtn->getContentSize().width;
    const float sx = setOnBtn->getScaleX();
    fanMenu->setPosition((w / 2.f + margin) * sx, top - (w / 2.f + margin) * sx);

    // 5. The more-games button (provided by the promotion services when they are built).
    moreGamesBtn = MoxiViewRegistry::getInstance().createView(MoxiView::MoreGamesButton);
    // The view may be null, so each use of this button checks it first.
    if (moreGamesBtn) addChild(moreGamesBtn);

    // 6. Folded, silently.
    onSetOff(nullptr);

    // 7. The node that carries the two advertisement timers.
    timerNode_ = engine::Node::create();
    timerNode_->setName(kTimerNodeName);
    addChild(timerNode_);
}

void MoxiButtonLayer::onEnter() {
    // The listener is made once but registered on every entry, matching its removal on every exit.
    if (!listener_) {
        listener_ = engine::EventListenerTouchOneByOne::create();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    }
    engine::Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    engine::Layer::onEnter();
}

void MoxiButtonLayer::onExit() {
    engine::Director::getInstance().getEventDispatcher()->removeEventListener(listener_.get());
    engine::Layer::onExit();
}

// While the fan is open, a touch no button or view above takes is swallowed and folds it.
bool MoxiButtonLayer::onTouchBegan(engine::Touch*, engine::Event*) { return setOffBtn->isVisible(); }
void MoxiButtonLayer::onTouchEnded(engine::Touch*, engine::Event*) { onSetOff(nullptr); }

// The collect and map buttons are not shown here: they stay out while the fan is folded, and the
// map's visibility is decided by changeScene.
void MoxiButtonLayer::onSetOn(engine::Ref*) {
    playClick();
    swapSettings(setOnBtn, setOffBtn);
    const float f = fanStep();
    homeBtn->setVisible(true);
    saveBtn->setVisible(true);
    commonBtn->setVisible(true);
    const bool sound = MoxiSoundManager::getInstance().isEnabled();
    // Both music buttons travel to the same place, so just one of them may be visible.
    musicOnBtn->setVisible(sound);
    musicOffBtn->setVisible(!sound);
    struct Open {
        engine::Node* item;
        engine::Vec2 to;
        float angle;
    };
    // Home and collect go right, the rest go down. With a step of 55, collect ends at x 110 and
    // the map at y -220.
    const Open items[] = {
        {homeBtn, {f, 0.f}, 60.f},          {collectBtn, {2.f * f, 0.f}, 60.f}, {musicOnBtn, {0.f, -f}, -60.f},
        {musicOffBtn, {0.f, -f}, -60.f},    {saveBtn, {0.f, -2.f * f}, -60.f},  {commonBtn, {0.f, -3.f * f}, -60.f},
        {mapBtn, {0.f, -4.f * f}, -60.f},
    };
    for (const auto& it : items) {
        // A fold may still be running with a Hide at its end; unless it is stopped, the item would
        // vanish after the fan has opened.
        stopItem(it.item);
        it.item->runAction(fanMove(true, it.to, it.angle, true, nullptr));
    }
    if (moreGamesBtn) {
        moreGamesBtn->stopAllActions();
        moreGamesBtn->runAction(fanMove(true, moreGamesPlace(true), -60.f, true, nullptr));
    }
}

// A null sender means the code folds the fan itself, and no click is played.
void MoxiButtonLayer::onSetOff(engine::Ref* sender) {
    if (sender) playClick();
    swapSettings(setOffBtn, setOnBtn);
    const float f = fanStep();
    struct Fold {
        engine::Node* item;
        engine::Vec2 to;
        float angle;
        bool turn;
        bool hide;
    };
    // Collect and the map stop one step from the settings button and remain visible; the others
    // slide under it and hide. The map alone does not turn.
    const Fold items[] = {
        {homeBtn, {0.f, 0.f}, 60.f, true, true},      {collectBtn, {f, 0.f}, 60.f, true, false},
        {musicOnBtn, {0.f, 0.f}, -60.f, true, true},  {musicOffBtn, {0.f, 0.f}, -60.f, true, true},
        {saveBtn, {0.f, 0.f}, -60.f, true, true},     {commonBtn, {0.f, 0.f}, -60.f, true, true},
        {mapBtn, {0.f, -f}, -60.f, false, false},
    };
    for (const auto& it : items) {
        stopItem(it.item);
        it.item->runAction(fanMove(false, it.to, it.angle, it.turn, it.hide ? engine::Hide::create() : nullptr));
    }
    if (moreGamesBtn) {
        moreGamesBtn->stopAllActions();
        moreGamesBtn->runAction(fanMove(false, moreGamesPlace(false), -60.f, true, nullptr));
    }
}

void MoxiButtonLayer::stopItem(engine::Node* item) const {
    // A press bounce cut short would leave the item enlarged, and the next one grows it more.
    item->stopAllActions();
    item->setScale(itemScale_);
}

// The fold is silent, so the press gives a single click, played at the end.
void MoxiButtonLayer::leaveScene(int scene) {
    onSetOff(nullptr);
    MoxiScreenManager::getInstance().changeScene(scene, true);
    playClick();
}

void MoxiButtonLayer::onHome(engine::Ref*) { leaveScene(2); }
void MoxiButtonLayer::onMap(engine::Ref*) { leaveScene(3); }

// The balloons and the cheer come even when no album view could be made.
void MoxiButtonLayer::onCollect(engine::Ref*) {
    if (engine::Node* album = MoxiViewRegistry::getInstance().createView(MoxiView::Album)) {
        MoxiUiLayer::getInstance()->addChild(album);
    }
    playClick();
    StepEndView::addBalloons(this);
    MoxiSoundManager::getInstance().onPlayEffect(kCheerSound);
}

// The choice is read back from the sound manager, so the handlers change the sound first and call
// this afterwards.
void MoxiButtonLayer::showMusicState() {
    musicOnBtn->setVisible(MoxiSoundManager::getInstance().isEnabled());
    musicOffBtn->setVisible(!musicOnBtn->isVisible());
}

void MoxiButtonLayer::onMusicOff(engine::Ref*) {
    playClick();
    MoxiSoundManager::getInstance().onStopSound();
    showMusicState();
}

void MoxiButtonLayer::onMusicOn(engine::Ref*) {
    playClick();
    MoxiSoundManager::getInstance().onPlaySound();
    showMusicState();
}

void MoxiButtonLayer::onSave(engine::Ref*) {
    if (engine::Node* dialog = MoxiViewRegistry::getInstance().createView(MoxiView::PictureDialog)) {
        MoxiUiLayer::getInstance()->addHideBannerUI(dialog);
    }
    playClick();
    // From the button's own scale, as the common button does: a press during the last one's
    // bounce would otherwise bounce from the enlarged scale.
    saveBtn->setScale(itemScale_);
    MoxiEffectManager::getInstance().playBigToSmall(saveBtn, nullptr);
}

void MoxiButtonLayer::onCommon(engine::Ref*) {
    MoxiSDKManager::showCommon();
    playClick();
    commonBtn->setScale(MoxiScreenManager::getScreenSmallScale(680.f, 1024.f));
    MoxiEffectManager::getInstance().playBigToSmall(commonBtn, nullptr);
}

void MoxiButtonLayer::showStepEnd() {
    if (StepEndView* overlay = StepEndView::create()) MoxiMainLayer::getInstance()->addChild(overlay);
    MoxiSoundManager::getInstance().onPlayEffect(kCheerSound);
}

void MoxiButtonLayer::onNext(engine::Ref*) {
    onSetOff(nullptr);
    // Hidden at once, so it cannot be pressed again while the steps below are waiting.
    nextBtn->setVisible(false);
    playClick();
    auto& registry = MoxiViewRegistry::getInstance();
    auto toMap = engine::CallFunc::create([] { MoxiScreenManager::getInstance().changeScene(3, true); });
    engine::Action* later = nullptr;
    switch (MoxiScreenManager::getInstance().currentScene) {
    // The hook runs now, the step-end overlay appears after 2.6 s and the map follows at 5.1 s.
    case 4:
        registry.callHook(MoxiHook::PetChoiceFinish);
        later = engine::Sequence::createWith(engine::DelayTime::create(2.6f),
                                             engine::CallFunc::create([this] { showStepEnd(); }),
                                             engine::DelayTime::create(2.5f), toMap);
        break;
    case 7:
        // The room's closing story returns to the map itself.
        registry.callHook(MoxiHook::PetDressStory);
        return;
    default:
        // Here the overlay appears at once and the map follows after 2.5 s.
        showStepEnd();
        later = engine::Sequence::createWith(engine::DelayTime::create(2.5f), toMap);
        break;
    }
    // The tag is how cancelPendingNext finds these steps.
    later->setTag(kNextStepsTag);
    runAction(later);
}

void MoxiButtonLayer::cancelPendingNext() { stopActionByTag(kNextStepsTag); }

void MoxiButtonLayer::changeScene() {
    // A pending "next" must not follow the player into another scene, whoever switched.
    cancelPendingNext();
    const int scene = MoxiScreenManager::getInstance().currentScene;
    // Set before the fold at the end, because the place of the more-games button depends on
    // whether the map button is visible.
    mapBtn->setVisible(true);
    setVisible(scene != 1 && scene != 2);
    if (scene == 3) {
        nextBtn->setVisible(false);
        mapBtn->setVisible(false);
    }
    // Scenes other than 3, 5 and 7 leave the next button as it was; in scene 4, for example, it
    // stays hidden after a press until onNextVisible shows it.
    if (scene == 5 || scene == 7) nextBtn->setVisible(true);
    onSetOff(nullptr);
}

// Each call with true adds the particle and plays the sound, also when the button is already
// showing.
void MoxiButtonLayer::onNextVisible(bool show) {
    nextBtn->setVisible(show);
    if (!show) return;
    MoxiEffectLayer::getInstance()->addParticle(kNextParticle, nextBtn);
    MoxiSoundManager::getInstance().onPlayEffect(kNextSound);
}

// Asking also claims the turn: the first call answers true and closes the gate, and later calls
// get false until kFullScreenPause has passed. Call it only when the advertisement is really about
// to be shown.
bool MoxiButtonLayer::getCanBeShowFull() {
    if (!canShowFull) return false;
    canShowFull = false;
    auto* reopen = engine::Sequence::createWith(engine::DelayTime::create(kFullScreenPause),
                                                engine::CallFunc::create([this] { canShowFull = true; }));
    reopen->setTag(kFullScreenTimerTag);
    timerNode_->runAction(reopen);
    return true;
}

// Only the end of the pause is handled here: the flag in the data is cleared once kBannerPause has
// passed, and is not touched before that.
void MoxiButtonLayer::setBannerClose() {
    // Every close starts a timer of its own; the earliest to run out ends the pause.
    auto* pause = engine::Sequence::createWith(engine::DelayTime::create(kBannerPause), engine::CallFunc::create([] {
                                                   MoxiData::getInstance().setBannerClose(false);
                                               }));
    pause->setTag(kBannerTimerTag);
    timerNode_->runAction(pause);
}
