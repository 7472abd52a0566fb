#pragma once

#include "framework/MoxiBaseView.h"

/// The popup that announces a newly won trophy on the effect layer: a grey sheet, the won cup
/// growing in with a burst and a chime, turning rays behind it, and after 4 s the trophy room.
///
/// It reads the waiting trophy from `TrophyManager` while it is built and clears it there, so
/// each award opens one popup. It claims no touches. Made only by
/// `TrophyManager::getIsNewOpenTrophy`.
class TrophyOpenView : public MoxiBaseView {
public:
    static constexpr const char* kLayout = "jiangbei_open.csb";
    static constexpr const char* kCupName = "jiangbei";
    static constexpr const char* kRaysName = "guang";
    static constexpr const char* kCupSound = "sanhua.mp3";
    static constexpr const char* kCupParticle = "sanhua1.plist";
    static constexpr const char* kOpenSound = "hecai.mp3";
    /// How long the popup stays before it opens the trophy room.
    static constexpr float kShowSeconds = 4.f;

    static TrophyOpenView* create();

    void onRun() override;
    /// Shows the waiting trophy's cup (and hides the others) and starts its growth and pulse.
    void onJiangBei();

protected:
    TrophyOpenView() = default;
};
