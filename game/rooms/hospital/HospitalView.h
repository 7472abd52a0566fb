#pragma once

#include "framework/MoxiBaseView.h"

/// The hospital, scene 6: holds one room at a time, first the check-up (`CheckUpView`), then the
/// treatment room of the illness the check-up found, which it builds through the view registry.
class HospitalView : public MoxiBaseView {
public:
    /// Delay between the right door and the treatment room, while the celebration shows.
    static constexpr float kRoomDelay = 1.f;

    static HospitalView* create();

    void onExit() override;
    /// Clears the hints and the view, adds the check-up and preloads the rooms' sounds.
    void onRun() override;

    /// The 14 sound effects of the rooms, preloaded in their fixed order.
    void onInitSound();
    /// The right door: for illness 1, 2 or 3 the celebration shows above the check-up, and 1 s
    /// later the treatment room replaces everything. Any other illness, or an illness whose room
    /// is not in the registry, does nothing.
    void onDecodeNext();

protected:
    HospitalView() = default;
};
