#pragma once

#include "scenes/saveface/SaveFaceView.h"

namespace engine {
class Event;
class Node;
class Touch;
} // namespace engine

/// The pet choice (scene 4): four pets fly in, a tapped pet becomes the game's pet, bounces and
/// gets its check mark; 1.5 s after the tap the mark sparkles, "next" shows and trophy 1 is won.
/// "Next" runs `addFinishPet`: the others run off, the chosen one cries, wiggles to the centre
/// and grows.
class SelectPetView : public SaveFaceView {
public:
    static constexpr const char* kBackground = "1_bj.csb";
    static constexpr const char* kLayout = "1.csb";
    static constexpr const char* kPetsName = "xuan";
    static constexpr const char* kEyeName = "biyan";
    static constexpr const char* kMarksName = "duihao";
    static constexpr const char* kDogSound = "goujiao.mp3";
    static constexpr const char* kCatSound = "maojiao.mp3";
    /// The running pop-in of a check mark (its wait, growth and mark step).
    static constexpr int kPopInTag = 3105;
    static constexpr float kPopInDelay = 1.f;
    static constexpr float kPopInSeconds = 0.5f;
    static constexpr float kShrinkSeconds = 0.5f;

    /// The pet choice last built; the frame's "next" reaches it through the registry while it is
    /// on the main layer.
    static SelectPetView* SelectPetViewInstance;

    static SelectPetView* create();

    void onRun() override;
    /// The fly-in; `canTouch` turns true when pet 4 has arrived.
    void addPet();
    /// The endless blink of one random pet every 2.1 s.
    void onEye();
    /// Every check mark at scale 0.
    void addInitPet();
    /// The choice; never claims the touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    /// The ending on "next".
    void addFinishPet();

    bool getCanTouch() const { return canTouch; }
    engine::Node* getEyeNode() const { return eyeNode; }
    /// The pet or check mark with that number (tag), or null.
    engine::Node* getPetNode(int pet) const;
    engine::Node* getMarkNode(int pet) const;

protected:
    SelectPetView() = default;

private:
    /// Particles and chime at the mark, "next" if not shown yet, trophy 1.
    void onMarkStep(engine::Node* mark);
    void popIn(engine::Node* mark);

    engine::Node* eyeNode = nullptr;
    bool canTouch = false;
};
