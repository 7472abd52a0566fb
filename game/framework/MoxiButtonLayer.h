#pragma once

#include "framework/MoxiSingleton.h"

#include "engine/base/RefPtr.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Menu;
class MenuItemImage;
class Ref;
class Touch;
} // namespace engine

/// The button bar over every scene from the map on: a settings button in the top-left corner
/// that fans out home, album, music, picture, common and map buttons (with the more-games button
/// below them), and the pulsing "next" button in the top-right corner that a scene shows when its
/// task is done. It also keeps the game's two advertisement timers on its "cc_node": the 10 s
/// pacing of full-screen advertisements and the 120 s pause after the player closed the banner.
///
/// The third layer of the scene; built whole by the first `getInstance()` and never cleared or
/// freed. Main thread only.
class MoxiButtonLayer : public engine::Layer {
public:
    static constexpr float kMargin = 10.f;
    static constexpr float kFullScreenPause = 10.f;
    static constexpr float kBannerPause = 120.f;
    static constexpr const char* kTimerNodeName = "cc_node";
    static constexpr const char* kClickSound = "click_btn.mp3";
    static constexpr const char* kCheerSound = "hecai.mp3";
    static constexpr const char* kNextSound = "lingling.mp3";
    static constexpr const char* kNextParticle = "xiaoxing.plist";
    /// Action tags: the full-screen gate and the banner pause (one timer per close) on "cc_node",
    /// the delayed steps of "next" on the bar.
    static constexpr int kFullScreenTimerTag = 1051;
    static constexpr int kBannerTimerTag = 1052;
    static constexpr int kNextStepsTag = 1053;

    /// The bar; created (margin 10, full-screen allowed) and built on first use.
    static MoxiButtonLayer* getInstance();

    ~MoxiButtonLayer() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    void onSetOn(engine::Ref* sender);
    /// Folds the fan; a null sender folds silently.
    void onSetOff(engine::Ref* sender);
    void onHome(engine::Ref* sender);
    void onMap(engine::Ref* sender);
    void onCollect(engine::Ref* sender);
    void onMusicOff(engine::Ref* sender);
    void onMusicOn(engine::Ref* sender);
    void onSave(engine::Ref* sender);
    void onCommon(engine::Ref* sender);
    void onNext(engine::Ref* sender);

    /// The bar's state for the scene being built (MoxiScreenManager's currentScene). Every
    /// switch that builds a scene passes here, so a pending "next" of the scene before is
    /// cancelled here too.
    void changeScene();
    /// Stops the delayed steps of "next" (the overlay and the switch to the map). The scene
    /// switch calls it for every switch it accepts; a switch the trophy gate refuses leaves
    /// them running, so the celebration still comes.
    void cancelPendingNext();
    /// Shows or hides "next"; showing adds a sparkle at it and plays the chime.
    void onNextVisible(bool show);
    /// True at most once in 10 s; each true closes the gate for the next 10 s.
    bool getCanBeShowFull();
    /// Starts a 120 s timer of its own that lets a closed banner come back when it runs out.
    void setBannerClose();

    engine::MenuItemImage* getCollectBtn() const { return collectBtn; }
    engine::MenuItemImage* getNextBtn() const { return nextBtn; }
    engine::MenuItemImage* getSetOnBtn() const { return setOnBtn; }
    engine::MenuItemImage* getSetOffBtn() const { return setOffBtn; }
    engine::MenuItemImage* getHomeBtn() const { return homeBtn; }
    engine::MenuItemImage* getMusicOnBtn() const { return musicOnBtn; }
    engine::MenuItemImage* getMusicOffBtn() const { return musicOffBtn; }
    engine::MenuItemImage* getSaveBtn() const { return saveBtn; }
    engine::MenuItemImage* getCommonBtn() const { return commonBtn; }
    engine::MenuItemImage* getMapBtn() const { return mapBtn; }
    engine::Node* getMoreGamesBtn() const { return moreGamesBtn; }
    engine::Menu* getFanMenu() const { return fanMenu; }
    bool getCanShowFullFlag() const { return canShowFull; }

protected:
    friend class MoxiNodeInstance<MoxiButtonLayer>;
    MoxiButtonLayer() = default;
    /// Builds the buttons, menus, more-games button and timer node.
    virtual void onRun();

private:
    /// The unsafe strip at the top of the window, in whole pixels.
    static float topInset();
    /// The fan's step: (settings button width + margin) x the small scale.
    float fanStep() const;
    /// Where the more-games button goes, below the fan's column (one step higher without map).
    engine::Vec2 moreGamesPlace(bool open) const;
    void leaveScene(int scene);
    /// Stops a fan item's moves and any press bounce, back at the item's own scale.
    void stopItem(engine::Node* item) const;
    void showMusicState();
    void showStepEnd();

    engine::MenuItemImage* collectBtn = nullptr;
    engine::MenuItemImage* nextBtn = nullptr;
    engine::MenuItemImage* setOnBtn = nullptr;
    engine::MenuItemImage* setOffBtn = nullptr;
    engine::MenuItemImage* homeBtn = nullptr;
    engine::MenuItemImage* musicOnBtn = nullptr;
    engine::MenuItemImage* musicOffBtn = nullptr;
    engine::MenuItemImage* saveBtn = nullptr;
    engine::MenuItemImage* commonBtn = nullptr;
    engine::MenuItemImage* mapBtn = nullptr;
    engine::Node* moreGamesBtn = nullptr;
    engine::Menu* fanMenu = nullptr;
    float margin = kMargin;
    bool canShowFull = true;
    float itemScale_ = 1.f; ///< every item's own scale: the small screen scale

    engine::Node* timerNode_ = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
