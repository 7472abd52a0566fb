#pragma once

#include "framework/MoxiDropView.h"

#include "engine/base/RefPtr.h"
#include "engine/math/Vec2.h"

namespace engine {
class Event;
class Node;
class Touch;
} // namespace engine

class SkinListView;

/// The intestines room (illness 3). The pet has swallowed something: the player taps the mouth
/// for a close-up, opens it, pulls the thing out into the bin, and swipes down over the belly,
/// which opens a panel with the belly's inside and brings the tray `IntestinesToolView`: five
/// swallowed things go into the bin with the tweezers, three big pieces break when tapped, the
/// sprayer dissolves the fragments and the cleaner takes liquid and dirt away. Then the panel
/// closes and a list of cakes comes; the first cake fed on the plate shows "next" and awards the
/// treatment trophy.
///
/// Pets 1 and 2 are dogs, 3 and 4 cats: the belly holds a dog group "gou" (tag 1) and a cat
/// group "mao" (tag 2), chosen by `MoxiData::getPetType`.
///
/// Children, in order: the background "4_bj.csb" (UI-background node), the room "4.csb" (UI
/// node), the cake list, and later the tray. The room's drop node is the thing pulled from the
/// mouth or the belly in hand.
class IntestinesView : public MoxiDropView {
public:
    static constexpr const char* kBackgroundLayout = "4_bj.csb";
    static constexpr const char* kLayout = "4.csb";
    static constexpr const char* kDroolSkeleton = "dragonbones/shuidiliu/shuidiliu_ske.json";
    static constexpr const char* kDroolAtlas = "dragonbones/shuidiliu/shuidiliu_tex.json";
    static constexpr const char* kCatBinned = "4changwei/shiwu1.png";
    static constexpr const char* kEndEyesPattern = "4changwei/1/yanjing%d.png";
    static constexpr float kStartDelay = 0.5f;
    /// A finger must go down by more than this over the belly to open the panel.
    static constexpr float kSwipeDistance = 20.f;
    /// The thing is picked within a square of this side around the finger.
    static constexpr float kPickSide = 100.f;
    static constexpr int kThingCount = 5;
    static constexpr int kPieceCount = 3;
    /// The stomach's mark once its flicker has ended.
    static constexpr int kStomachStill = -1;

    static IntestinesView* create();
    /// Forgets `IntestinesViewInstance` when it still names this room.
    ~IntestinesView() override;

    /// Builds the room: layouts, the hidden cake list, the starting state; publishes the room in
    /// `IntestinesViewInstance`.
    void onRun() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// The chosen pet, its close-up and its species group at their start; input opens 0.5 s later.
    void addInItPet();
    /// The close-up of the mouth comes in.
    void addFace();
    /// The drool plays on every anchor of the close-up's "koushui".
    void addKouShui();
    void RemoveKouShui();
    /// The swallowed things pulse and the stomach flickers.
    void addWeiAction();
    /// A swallowed thing's pulse, the sign that it waits for the tweezers.
    static void startThingPulse(engine::Node* thing);
    /// The big pieces pulse (no caller).
    void addZhengKuaiAction();
    /// Fills the cake list with a `SKIN_LIST` content.
    void onAddList(int type);
    /// The cleaner is done: the panel closes and, 0.5 s later, the eyes change and the cakes come.
    /// Runs once; a repeated call does nothing.
    void onEndTreatment();

    engine::Node* getPetNode() const { return petNode.get(); }
    SkinListView* getCakeList() const;
    /// The chosen pet's close-up: the child of "kuang" tagged with the pet.
    engine::Node* getCloseUp() const;
    /// "changwei"/"kuang"/"changneiwupin", the belly's inside.
    engine::Node* getBelly() const;
    /// The belly's group of the pet's species (tagged with `MoxiData::getPetType`).
    engine::Node* getSpeciesNode() const;
    /// The bin "lajitong" and the holder "laji" of what the tweezers bring.
    engine::Node* getBin() const;
    engine::Node* getBinHolder() const;
    /// The plate "shiwu".
    engine::Node* getPlate() const;

    int getPiecesBroken() const { return piecesBroken; }
    bool getIsTouchOn() const { return isTouchOn; }
    bool getIsSwipeEnabled() const { return isSwipeEnabled; }

protected:
    IntestinesView() = default;

private:
    engine::Node* uiChild(const char* name) const;
    void onThingMoved(engine::Touch* touch);
    void onThingEnded(engine::Touch* touch);
    void onBellyMoved(engine::Touch* touch);
    void onBellyEnded(engine::Touch* touch);
    /// A tap on the big pieces breaks every one it hits once the bin holds the five things.
    void onBreakPieces(const engine::Vec2& finger);
    void onBreakPiece(engine::Node* piece);
    void onClosing();

    int piecesBroken = 0;
    bool isTouchOn = false;
    bool isSwipeEnabled = false;
    engine::Vec2 touchStart;
    engine::WeakPtr<SkinListView> cakeList;
    engine::WeakPtr<engine::Node> petNode;
    bool treatmentEnded_ = false;
};

/// The intestines room while it lives: set by every room's `onRun` and forgotten when that room
/// goes. The cake list's drop handlers and the tray reach the room through it.
extern IntestinesView* IntestinesViewInstance;
