#include "desktop/StandInHost.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace desktop {

namespace {
constexpr double kBannerLoadDelay = 1.0;
constexpr double kInterstitialShowTime = 2.0;
} // namespace

StandInHost::StandInHost(std::string dataDir, Clock clock) : dataDir_(std::move(dataDir)), clock_(std::move(clock)) {}

void StandInHost::install(engine::StandInHostBackend& backend) {
    backend.setHandler("getBannerHeight", [this](const std::vector<engine::HostValue>&) {
        return engine::HostValue(bannerHeight_);
    });
    backend.setHandler("showBanner", [this](const std::vector<engine::HostValue>&) {
        // Like a real host, the banner is loaded once and then only shown again: reporting a
        // load after every show would have the game ask to show it again, once a second.
        if (banner_ == Banner::None) {
            banner_ = Banner::Loading;
            schedule(kBannerLoadDelay, HostEvent::BannerLoaded);
        }
        return engine::HostValue();
    });
    backend.setHandler("showInterstitial", [this](const std::vector<engine::HostValue>&) {
        schedule(kInterstitialShowTime, HostEvent::InterstitialClosed);
        return engine::HostValue();
    });
    backend.setHandler("getSDPictures", [this](const std::vector<engine::HostValue>&) {
        return engine::HostValue(nextPicturePath());
    });
    backend.setObserver([this](const engine::HostCallRecord& record) {
        if (!printing_) return;
        std::printf("host: %s\n", record.method.c_str());
        std::fflush(stdout);
    });
}

void StandInHost::schedule(double delay, HostEvent event) {
    pending_.push_back({clock_() + delay, event});
}

std::vector<HostEvent> StandInHost::takeDue(double now) {
    // Stable, so reports due at the same moment keep the order of their requests.
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
    std::vector<HostEvent> due;
    auto it = pending_.begin();
    // A small tolerance so a report due exactly at a frame boundary is not a frame late.
    while (it != pending_.end() && it->due <= now + 1e-9) {
        if (it->event == HostEvent::BannerLoaded) banner_ = Banner::Loaded;
        due.push_back(it->event);
        ++it;
    }
    pending_.erase(pending_.begin(), it);
    return due;
}

void StandInHost::bannerClosed() {
    // The player closed it: the next show loads a new one.
    if (banner_ == Banner::Loaded) banner_ = Banner::None;
}

std::string StandInHost::nextPicturePath() {
    std::filesystem::path folder = std::filesystem::path(dataDir_) / "pictures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) FC_LOGE("host", "cannot create the pictures folder %s: %s", folder.c_str(), ec.message().c_str());
    std::filesystem::path file;
    do {
        file = folder / ("picture-" + std::to_string(++pictureCount_) + ".png");
    } while (std::filesystem::exists(file, ec));
    return file.string();
}

} // namespace desktop
