#pragma once

#include "scenes/saveface/SaveFaceView.h"

#include "engine/base/RefPtr.h"

namespace engine {
class Event;
class Node;
class Touch;
} // namespace engine

class DressListView;
class DressToolView;

/// The girl's dress-up room (scene 5): the girl in her outfit, a category tray, the item strip,
/// and the pet seated beside her with a bone to throw and a toy to play with.
class DressView : public SaveFaceView {
public:
    static constexpr const char* kBackground = "2_bj.csb";
    static constexpr const char* kLayout = "2.csb";
    static constexpr const char* kBoneName = "gutou";
    static constexpr const char* kToyName = "wamju";
    static constexpr const char* kDogSound = "goujiao.mp3";
    static constexpr const char* kCatSound = "maojiao.mp3";
    static constexpr int kTrayZ = 9;
    static constexpr int kListZ = 10;
    /// The room's own timed steps of a play (the bone's run and return, the toy's roll and play).
    static constexpr int kPlayTag = 3102;
    static constexpr float kBoneFlight = 0.3f;
    static constexpr float kRunOutUntil = 1.3f;
    static constexpr float kComeBackUntil = 3.3f;
    static constexpr float kRollSeconds = 1.25f;
    static constexpr float kPlaySeconds = 1.4f;

    static DressView* create();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    /// Shows the tray's back button if it is hidden and fills the strip with the category.
    void onAddList(int list);

    /// The pet's layouts, each loaded into its field and added to the room.
    void AddZuoAction();
    void AddOutAction();
    void AddBackAction();
    void addDaGunAction();
    /// The toy play: roll over, play, sit again.
    void addNaoAction();
    /// The girl's endless blink.
    void onEye();

    DressListView* getListView() const { return listView; }
    DressToolView* getToolView() const;
    engine::Node* getZuoNode() const { return zuoNode; }
    engine::Node* getOutNode() const { return outNode; }
    engine::Node* getBackNode() const { return backNode; }
    engine::Node* getNaoNode() const { return naoNode; }
    engine::Node* getDaGunNode() const { return daGunNode; }
    /// True from the moment a play begins until the pet sits again.
    bool isPetPlaying() const { return petPlaying_; }

protected:
    DressView() = default;

private:
    /// A pet layout "chongwu" + pet + ending, looping, added to the room.
    engine::Node* addPetNode(const char* ending);
    void removePetNode(engine::Node*& node);
    void onCry();
    void onThrowBone(engine::Node* bone);
    void onPlayToy();

    DressListView* listView = nullptr;
    engine::Node* zuoNode = nullptr;
    engine::Node* outNode = nullptr;
    engine::Node* backNode = nullptr;
    engine::Node* naoNode = nullptr;
    engine::Node* daGunNode = nullptr;
    engine::WeakPtr<DressToolView> tray_;
    // One play at a time: the seated pet stays while the bone flies, and a second play started
    // then would run over the first on the same nodes.
    bool petPlaying_ = false;
};
