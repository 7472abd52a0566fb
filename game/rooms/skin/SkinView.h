#pragma once

#include "framework/MoxiDropView.h"

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"

namespace engine {
class Event;
class Node;
class Sprite;
class Touch;
} // namespace engine

class SkinListView;

/// The skin room (illness 2). The pet comes in with a sick coat; the tray `SkinToolView` hands out
/// razor, germ detector, laser, ointment, hair-growth spray and scissors in turn. The detector
/// brings out five germs that the player flicks away; after the scissors tool the player picks a
/// fur pattern from the list and cuts it into the regrown fur with the big scissors, which paints
/// the pattern onto "huawen". When the fur is gone the room shows "next", awards the treatment
/// trophy, shuts the pet's eyes and plays its thank-you dialogue.
///
/// Children, in order: the background "6_bj.csb" (UI-background node), the room "6.csb" (UI
/// node), the tray, the pattern list. The room's drop node is the germ or the big scissors in
/// hand; its dragged copy lies on the effect layer.
class SkinView : public MoxiDropView {
public:
    static constexpr const char* kBackgroundLayout = "6_bj.csb";
    static constexpr const char* kLayout = "6.csb";
    /// The germs' group and each germ in it.
    static constexpr const char* kGermName = "xijun";
    static constexpr const char* kScissorsName = "jiandao";
    static constexpr const char* kWorkingPicture = "6pifu/1/huawen0.png";
    static constexpr const char* kPatternPattern = "6pifu/1/huawen%d.png";
    static constexpr const char* kSnipOpen = "6pifu/1/dh5.png";
    static constexpr const char* kSnipShut = "6pifu/1/dh4.png";
    static constexpr const char* kFurParticles = "mao.plist";
    static constexpr const char* kFurParticleName = "mao_lizhi";
    static constexpr const char* kFurPicturePattern = "ui/mao%d.png";
    static constexpr const char* kGermSound = "guaiwu.mp3";
    static constexpr const char* kSnipSound = "jiandao.mp3";
    static constexpr const char* kThanks = "谢谢你帮我的宠物重获健康。";
    static constexpr int kGermCount = 5;
    /// A finger must leave its start by more than this on one axis to flick a germ.
    static constexpr float kFlickDistance = 10.f;
    static constexpr float kFlickStretch = 1.5f;
    static constexpr float kFlickFlight = 0.5f;
    static constexpr float kGermRemoveDelay = 0.5f;
    static constexpr int kBrushRadius = 50;
    static constexpr float kScissorsCopyScale = 1.5f;
    static constexpr float kSnipInterval = 0.2f;
    static constexpr int kDefaultPattern = 1;

    static SkinView* create();

    /// Builds the room: layouts, tray, starting state, the hidden pattern list.
    void onRun() override;
    /// The base's leave step, then the working picture goes back to its blank file, so the next
    /// visit starts afresh.
    void onExit() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    virtual int getCurrentList() const { return currentList; }
    virtual void setCurrentList(int list) { currentList = list; }

    /// The chosen pet shown with its layers hidden, the other pets hidden, the room's nodes at
    /// their start, the eye blink running.
    void addInItPet();
    /// The germs pop out and wander for ever.
    void AddXiJun();
    /// One germ flicked away; the fifth sends the detector off and makes the laser usable.
    void addRemoveYiQi();
    /// A pattern was chosen: the big scissors grow to 1.5 and rock.
    void AddHuaWen();
    /// The closing thank-you dialogue.
    void addJuQing();
    /// Fills the list with a `SKIN_LIST` content.
    void onAddList(int type);

    SkinListView* getSkinList() const;
    /// The chosen pet's node: the child of "pet" tagged with the pet.
    engine::Node* getPetNode() const { return petNode.get(); }
    int getRemovedGerms() const { return removedGerms; }
    bool getIsFlicked() const { return isFlicked; }

    /// The hidden fur particles "mao_lizhi" in the pet's fur picture behind a dragged copy that
    /// cuts or shaves (the big scissors, the razor); they show while the blade works.
    static void addFurParticles(engine::Sprite* copy);

    /// Where each germ wanders from, in "xijun"'s space (germ tags 1 to 5).
    static engine::Vec2 germHome(int tag);

protected:
    SkinView() = default;

private:
    engine::Node* uiChild(const char* name) const;
    engine::Node* petLayer(const char* name) const;
    void startWandering(engine::Node* germ, int tag);
    /// A move with a germ in hand: the flick rules.
    void onFlickMoved(const engine::Vec2& finger);
    /// The big scissors' blade tip for a finger at `finger`: 10 picture pixels right of the
    /// copy's left edge and 30 above its bottom edge. The finger itself without a copy.
    engine::Vec2 bladeTip(const engine::Vec2& finger) const;
    /// A move with the big scissors in hand: paint, cut, snip.
    void onCutMoved(engine::Touch* touch);
    void onCutEnded(engine::Touch* touch);
    /// The fur is gone: "next", the trophy, eyes shut for good, the dialogue.
    void onRoomDone();

    engine::Vec2 touchStart;
    bool isFlicked = false;
    int removedGerms = 0;
    engine::WeakPtr<SkinListView> skinList;
    engine::WeakPtr<engine::Node> petNode;
    int currentList = -1;
};
