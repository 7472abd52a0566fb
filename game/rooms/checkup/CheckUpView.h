#pragma once

#include "framework/MoxiDropView.h"

#include "engine/base/RefPtr.h"

namespace engine {
class Event;
class LoadingBar;
class Node;
class Touch;
} // namespace engine

/// The check-up room, the hospital's first room. The sick pet and the girl walk in; the player
/// listens with the stethoscope until its bar is full, takes a photo with the camera, drags the
/// stamp onto the medical record the photo produced and then picks one of three doors. The
/// illness (1 to 3) is drawn anew each time the room is built; only the door tagged with it leads
/// on (`HospitalView::onDecodeNext`).
///
/// Input is open (`isTouchOn`) only while a tool waits in place or the doors wait; the stethoscope
/// and the camera react to a touch without claiming it. While the stamp is dragged it is the drop
/// node.
class CheckUpView : public MoxiDropView {
public:
    static constexpr const char* kBackground = "3_bj.csb";
    static constexpr const char* kDoors = "men.csb";
    static constexpr const char* kDecoration = "yizhi.csb";
    static constexpr const char* kRoom = "3.csb";
    static constexpr const char* kSweatSkeleton = "dragonbones/han/han_ske.json";
    static constexpr const char* kSweatAtlas = "dragonbones/han/han_tex.json";
    static constexpr const char* kDoorName = "men";

    static CheckUpView* create();

    /// Takes the hint hands away, then the drag view's exit.
    void onExit() override;
    /// Loads the layouts and starts the arrival.
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// The check-up's phases, each started by the one before.
    void addInItTool();
    void addPet();
    void addGirl();
    void addTingZhenQi();
    void addXiangJi();
    void addBingLi();
    void addYiZhang();
    void addMen();

    int getHeartPercent() const { return heartPercent; }
    bool getIsTouchOn() const { return isTouchOn; }
    bool getIsDoorOn() const { return isDoorOn; }
    engine::Node* getDoorNode() const { return doorNode.get(); }

protected:
    CheckUpView() = default;

private:
    engine::Node* ui(const char* name) const;
    engine::LoadingBar* heartBar() const;
    void onPetArrived(engine::Node* pet);
    void onListen();
    void onHeartTick();
    void onPhoto();
    void onStampLanded();
    void onStampReleased();
    void onDoorChosen(engine::Node* door);

    int heartPercent = 0;
    bool isTouchOn = false;
    bool isDoorOn = false;
    engine::WeakPtr<engine::Node> doorNode;
};
