#pragma once

#include "desktop/Script.h"
#include "engine/host/StandInHostBackend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace desktop {

/// What the runner's stand-in host does besides recording: answers and delayed callbacks.
///
/// It answers `getBannerHeight` with a settable text (default "100") and `getSDPictures` with
/// a fresh PNG file path inside `<data>/pictures` (the game writes the picture to the path it
/// is given, so a folder alone would make the write fail). It schedules a banner-loaded report
/// 1 s after each `showBanner` and an interstitial-closed report 2 s after each
/// `showInterstitial`, on the runner's clock. Every call is printed as "host: <method>".
class StandInHost {
public:
    using Clock = std::function<double()>;
    struct Pending {
        double due;
        HostEvent event;
    };

    StandInHost(std::string dataDir, Clock clock);

    /// Installs the handlers on `backend` (which should use the same clock).
    void install(engine::StandInHostBackend& backend);

    void setBannerHeight(std::string height) { bannerHeight_ = std::move(height); }
    /// Whether calls are printed on stdout (default true).
    void setPrinting(bool on) { printing_ = on; }

    /// Reports whose time has come (due <= now), oldest first; they are removed.
    std::vector<HostEvent> takeDue(double now);
    const std::vector<Pending>& pending() const { return pending_; }

    /// The player closed the banner (a script's `host banner-closed`): the next show loads anew.
    void bannerClosed();

    /// The answer the host gives for `getSDPictures`; creates the folder.
    std::string nextPicturePath();

private:
    void schedule(double delay, HostEvent event);

    std::string dataDir_;
    Clock clock_;
    std::string bannerHeight_ = "100";
    bool printing_ = true;
    int pictureCount_ = 0;
    enum class Banner { None, Loading, Loaded };
    Banner banner_ = Banner::None;
    std::vector<Pending> pending_;
};

} // namespace desktop
