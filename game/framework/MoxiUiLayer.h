#pragma once

#include "framework/MoxiSingleton.h"

#include "framework/MoxiBaseView.h"

/// The dialog layer: dialogs and panels above the button bar. A dialog added through
/// addHideBannerUI hides the banner while it is open and brings it back on removeHideBannerUI if
/// it was shown before. It is a plain view (its listener claims no touch).
class MoxiUiLayer : public MoxiBaseView {
public:
    /// The one layer, created on first use.
    static MoxiUiLayer* getInstance();

    /// Adds `dialog`, remembers whether the banner was shown and, if so, hides it.
    void addHideBannerUI(engine::Node* dialog);
    /// Removes `dialog` (with clean-up) and asks for the banner again if it was shown when the
    /// last addHideBannerUI ran.
    void removeHideBannerUI(engine::Node* dialog);

    bool getBannerWasVisible() const { return bannerWasVisible; }

private:
    friend class MoxiNodeInstance<MoxiUiLayer>;
    MoxiUiLayer() = default;

    // One flag for the whole layer: each addHideBannerUI overwrites it.
    bool bannerWasVisible = false;
};
