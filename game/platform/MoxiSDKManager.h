#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// The game's side of the host boundary: static calls to the host's helper methods (banner,
/// full-screen and splash advertisements, links, rating, common and more-games actions, leaving
/// the app) with the game's rules around them, and the work behind the host's callbacks.
///
/// Banner rules: a banner is requested only from the map (scene 3) on and never while the player
/// has closed it; the banner area (the running scene's "banner_bg" and "__ads") shows, and the
/// main layer is lifted by the banner height, only once the host has reported a loaded banner.
/// The flags live in MoxiData (BannerClose, BannerSuccess, BannerVisible).
///
/// A method the host lacks is skipped. No object; main thread only.
class MoxiSDKManager {
public:
    /// Added to the host's banner height (and the whole height when the host has no answer).
    static constexpr float kBannerHeightExtra = 15.f;
    static constexpr const char* kBannerBgName = "banner_bg";
    static constexpr const char* kBannerAdsName = "__ads";

    // --- Calls into the host ------------------------------------------------------------
    /// Refused below scene 3 and while closed by the player; otherwise wants the banner, shows
    /// the area when one is loaded, and asks the host.
    static void showBanner();
    /// Shows the banner area and lifts the main layer by the banner height.
    static void changeBanner();
    /// Hides the area, drops the main layer to 0, no longer wants the banner, asks the host.
    static void hideBanner();
    /// The host's height (leading integer of its text, clamped) plus 15; 15 without the method.
    static float getBannerHeight();
    /// Asks the host for a full-screen advertisement when the button bar's 10 s gate allows.
    static void showInterstial();
    static void showSplash();
    static void onAllInit();
    static void showCommon();
    static void onCommon();
    static void onMore();
    static void onExit();
    /// Hands a promoted app's link to the host; only http, https and "market:" links are passed
    /// on, anything else is logged and dropped.
    static void onApp(const std::string& link);
    /// Puts the privacy-policy text box on the running scene (when that view is registered).
    static void onYinSiZhengCe();

    // --- The host's callbacks ------------------------------------------------------------
    /// A banner loaded: remembered; requested again when the game wants it.
    static void onBannerSuccess();
    /// The player closed the banner: area hidden, main layer at 0, requests refused for 120 s.
    static void onBannerClose();
    /// A full-screen advertisement ended: the music resumes when sound is on.
    static void onInterstitialCloseComplete();
    /// The installed apps, package names separated by commas.
    static void setAppList(const std::string& text);

    // --- Helpers -------------------------------------------------------------------------
    /// Like atoi, without its overflow: blanks skipped, optional sign, the digits up to the
    /// first other character; no digits gives 0; values beyond int are clamped.
    static int readLeadingInt(std::string_view text);
    /// Longest link handed to the host.
    static constexpr std::size_t kMaxLinkBytes = 2048;
    /// Whether a link may go to the host: its scheme is http, https or market (any case), it is
    /// at most 2 KiB long and holds no control character (NUL included).
    static bool isOpenableLink(std::string_view link);

private:
    static void setBannerAreaVisible(bool visible);
    static void setMainLayerY(float y);
};
