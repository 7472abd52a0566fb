/*
 * Turns the game's advertising and link requests into named calls on the host bridge and applies
 * the host's reports to the scene and to MoxiData. The banner takes two steps: showBanner notes
 * that one is wanted and asks the host, then onBannerSuccess notes that it has loaded and calls
 * showBanner again, which now shows the area and lifts the main layer. Hiding keeps the loaded
 * flag, while a close by the player clears it.
 */
#include "platform/MoxiSDKManager.h"

#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiData.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"
#include "framework/MoxiViewRegistry.h"

#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cctype>
#include <cmath>
#include <climits>

namespace {

constexpr const char* kTag = "sdk";

engine::HostBridge& host() { return engine::HostBridge::getInstance(); }

// The prefix must be given in lower case, since only the text is lowered.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

} // namespace

void MoxiSDKManager::setBannerAreaVisible(bool visible) {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return;
    for (const char* name : {kBannerBgName, kBannerAdsName}) {
        if (engine::Node* node = scene->getChildByName(name)) node->setVisible(visible);
    }
}

void MoxiSDKManager::setMainLayerY(float y) {
    if (MoxiMainLayer* layer = MoxiMainLayer::getInstance()) layer->setPositionY(y);
}

// Both refusals return before the wanted flag is touched, so a refused request is not remembered
// for a later onBannerSuccess.
void MoxiSDKManager::showBanner() {
    if (MoxiScreenManager::getInstance().currentScene < 3) return;
    MoxiData& data = MoxiData::getInstance();
    if (data.getBannerClose()) return;
    if (data.getBannerSuccess()) changeBanner();
    data.setBannerVisible(true);
    host().callVoid("showBanner");
}

void MoxiSDKManager::changeBanner() {
    setBannerAreaVisible(true);
    setMainLayerY(getBannerHeight());
}

// BannerSuccess stays as it is, so the next permitted showBanner can show a loaded banner at once.
void MoxiSDKManager::hideBanner() {
    setBannerAreaVisible(false);
    MoxiData::getInstance().setBannerVisible(false);
    setMainLayerY(0.f);
    host().callVoid("hideBanner");
}

float MoxiSDKManager::getBannerHeight() {
    auto text = host().callString("getBannerHeight");
    if (!text) return kBannerHeightExtra;
    // Summed as long long because a height clamped to INT_MAX plus 15 would overflow an int.
    const long long height = static_cast<long long>(readLeadingInt(*text)) + static_cast<long long>(kBannerHeightExtra);
    // The strip and the lift stay on the screen whatever the host answers: at most half the
    // window, never below its bottom edge.
    const float most = std::floor(engine::Director::getInstance().getWinSizeInPixels().height / 2.f);
    // Tested after the extra is added: "-10" still gives 5, while "-20" gives -5 and so 0.
    if (height < 0) {
        FC_LOGW(kTag, "banner height \"%s\" is negative; the banner takes no room", text->c_str());
        return 0.f;
    }
    // In a window 1001 px high the limit is 500, so "600" (615 with the extra) gives 500.
    if (static_cast<float>(height) > most) {
        FC_LOGW(kTag, "banner height \"%s\" is more than half the window; %g px used", text->c_str(), double(most));
        return most;
    }
    return static_cast<float>(height);
}

void MoxiSDKManager::showInterstial() {
    if (!MoxiButtonLayer::getInstance()->getCanBeShowFull()) return;
    host().callVoid("showInterstitial");
}

void MoxiSDKManager::showSplash() { host().callVoid("showSplash"); }
void MoxiSDKManager::onAllInit() { host().callVoid("onAllInit"); }
void MoxiSDKManager::showCommon() { host().callVoid("showCommon"); }
void MoxiSDKManager::onCommon() { host().callVoid("onCommon"); }
void MoxiSDKManager::onMore() { host().callVoid("onMore"); }
void MoxiSDKManager::onExit() { host().callVoid("onExit"); }

void MoxiSDKManager::onApp(const std::string& link) {
    if (!isOpenableLink(link)) {
        // The text is cut at 200 bytes or at a NUL, so the full size is logged beside it.
        FC_LOGW(kTag, "link \"%.200s\" (%zu bytes) is not an http, https or market link of at most %zu bytes without control "
                "characters; not opened", link.c_str(), link.size(), kMaxLinkBytes);
        return;
    }
    host().callVoid("onApp", "(Ljava/lang/String;)V", {link});
}

void MoxiSDKManager::onYinSiZhengCe() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return;
    if (engine::Node* box = MoxiViewRegistry::getInstance().createView(MoxiView::PrivacyPolicyText)) {
        scene->addChild(box);
    }
}

void MoxiSDKManager::onBannerSuccess() {
    MoxiData& data = MoxiData::getInstance();
    // Set before showBanner, which reads it to decide whether to show the area.
    data.setBannerSuccess(true);
    // Going through showBanner applies the scene and closed rules again, as either may have
    // changed while the banner loaded.
    if (data.getBannerVisible()) showBanner();
}

void MoxiSDKManager::onBannerClose() {
    setBannerAreaVisible(false);
    MoxiData& data = MoxiData::getInstance();
    data.setBannerVisible(false);
    data.setBannerSuccess(false);
    // Nothing in this class clears this flag again; showBanner refuses for as long as it is set.
    data.setBannerClose(true);
    setMainLayerY(0.f);
    MoxiButtonLayer::getInstance()->setBannerClose();
}

void MoxiSDKManager::onInterstitialCloseComplete() { MoxiSoundManager::getInstance().onPlayBgSoundAD(); }

void MoxiSDKManager::setAppList(const std::string& text) {
    MoxiData::getInstance().setAppList(MoxiData::getStringVector(text, ","));
}

int MoxiSDKManager::readLeadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate towards the sign so INT_MIN is reachable; stop growing once past the range.
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2147483648 keeps the next step below 21474836490, so no number of
        // digits can overflow a long long.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    // "-2147483648" reaches the held value exactly and gives INT_MIN, as does anything lower.
    if (negative) return value >= static_cast<long long>(INT_MAX) + 1 ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool MoxiSDKManager::isOpenableLink(std::string_view link) {
    if (link.size() > kMaxLinkBytes) return false;
    // The host hands the link on as it is: a NUL would cut it short there, and control bytes
    // have no place in an address.
    for (unsigned char c : link) {
        // Read as unsigned, the bytes of non-ASCII UTF-8 text are 0x80 or more and pass; as signed
        // chars they could be negative and be refused.
        if (c < 0x20 || c == 0x7f) return false;
    }
    return startsWithNoCase(link, "http://") || startsWithNoCase(link, "https://") ||
           startsWithNoCase(link, "market:");
}
