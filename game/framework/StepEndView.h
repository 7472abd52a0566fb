#pragma once

#include "framework/MoxiUIView.h"

namespace engine {
class Event;
class Node;
class Touch;
} // namespace engine

/// The celebration when a step is finished: eight balloons rise from below the bottom edge to the
/// top edge and vanish there, with a cheer. It takes every touch a dialog may take (fixed priority
/// -3, swallowing) and stays until the next scene switch clears the main layer.
class StepEndView : public MoxiUIView {
public:
    static constexpr const char* kCheerSound = "hecai.mp3";
    /// The four balloon pictures; balloon i uses number i mod 4 + 1.
    static constexpr const char* kBalloonPattern = "common/qiu%d.png";
    static constexpr int kBalloonCount = 8;
    /// The second four balloons wait this long before they rise.
    static constexpr float kSecondWaveDelay = 0.8f;

    /// A new overlay; null when it could not be made.
    static StepEndView* create();

    /// Sends the eight balloons up from `parent` (the overlay, or the button bar's album
    /// button): each rises in 1.0 to 2.9 s (rand decides) and is removed at the top.
    static void addBalloons(engine::Node* parent);

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

protected:
    StepEndView() = default;
};
