#pragma once

#include "framework/MoxiSingleton.h"
#include "services/PromoHttp.h"

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class HttpClient;
class Node;
class Texture2D;
struct HttpResponse;
} // namespace engine

/// A promoted app's icon: one texture, shared by every app it was downloaded for and every tile
/// that shows it, at most 256 pixels a side. An empty texture stands for an icon the panels show
/// no picture for: one that cannot be had (a body that did not decode, an address that is not
/// http or https, the bound on all icons reached), never asked for again, or one the server
/// answered with an HTTP error, which the icon loop asks for again on its backoff.
using AppIcon = engine::RefPtr<engine::Texture2D>;

/// One promoted app, as the promotion server lists it.
struct APP_TYPE {
    int32_t app_id = 0;
    std::string app_name;
    /// Handed to the host when the app is tapped; the text after its first '=' is the package.
    std::string app_link;
    /// Where its icon is downloaded from.
    std::string app_image;
    std::string ac_image2;
    std::string ac_image1;
    /// Null until the icon has been downloaded (or given up on); then kept for the run (an icon
    /// that failed with an HTTP error may still be replaced by the real one).
    AppIcon app_icon;
};

/// The three lists of promoted apps (exit, new, hot), fetched once per run from the promotion
/// server, without the apps already installed, each app once, at most 200 a list; then every
/// listed app's icon, downloaded one after the other by a loop that looks every 0.02 s, the exit
/// list from last to first, then the new list, then the hot list. The views read the lists and
/// may ask for the icon of the tile they fill first.
///
/// Replies are untrusted: anything that is not the expected JSON reads as no app, an element or
/// member of the wrong kind is skipped or read as empty, an app without name, link and icon is
/// dropped, and a reply without any app left is a failure. A failed request is tried again after
/// 1 s, doubling up to 60 s, reset by a success; so is each failed icon, and the loop itself
/// waits out the same backoff after each failure of its own and sends at most one request every
/// 0.2 s. Icons are decoded to at most 256 x 256 and all of them together are kept within 32 MiB.
/// Main thread only.
class AppManager {
public:
    static constexpr const char* kTuiChuTag = "http_tuichu_app";
    static constexpr const char* kXinTag = "http_xin_app";
    static constexpr const char* kHuoBaoTag = "http_huobao_app";
    static constexpr const char* kTuiChuIconPrefix = "tuichu_";
    static constexpr const char* kXinIconPrefix = "xin_";
    static constexpr const char* kHuoBaoIconPrefix = "huobao_";
    /// The icon loop's timer.
    static constexpr const char* kLoopNodeName = "http_request_node";
    static constexpr float kIconTick = 0.02f;
    /// What getNotGoodIndex answers when the badge entries are well spaced.
    static constexpr int kGoodIndex = 666;

    static AppManager& getInstance();
    virtual ~AppManager();

    virtual bool getisFirst() const { return isFirst; }
    virtual void setisFirst(bool first) { isFirst = first; }

    /// Ask for one list, unless it is in flight, already received or waiting out a failure.
    void addXinAppHttp();
    void addHuoBaoAppHttp();
    void addTuiChuAppHttp();
    /// The reply handler of the three list requests.
    void onResponseCallback(engine::HttpClient* client, const engine::HttpResponse& response);

    /// Ask for the icon of the app at `index` of XinList / TuiChuList / HuoBaoList; nothing for a
    /// position outside the list, an app that has its icon, an icon in flight or waiting out a
    /// failure.
    void addPngHttp(int index);
    void addPngHttp2(int index);
    void addPngHttp3(int index);
    /// The reply handler of the icon requests.
    void onResponseCallbackApp(engine::HttpClient* client, const engine::HttpResponse& response);

    /// Sorts Bottom_New and answers the entry to draw again when two lie closer than 2, or 666.
    int getNotGoodIndex();

    static bool ishadValueFromVector(const std::vector<std::string>& list, const std::string& value);
    /// Whether the list holds an app with the same link.
    static bool ishadValueFromVector(const std::vector<APP_TYPE>& list, const APP_TYPE& value);

    /// The apps of a list reply body, in order: elements that are not objects and apps without
    /// name, link and icon address are skipped, members missing or of another kind read as empty
    /// (0 for "app_id"). Empty for a body that is not a JSON object with an object "data" holding
    /// an array "apps".
    static std::vector<APP_TYPE> readAppList(const uint8_t* data, std::size_t size);
    /// The package of a link: the text after its first '=', or the whole link without one.
    static std::string packageOf(const std::string& link);

    /// The icon loop's step.
    void onIconTick();
    /// Whether the icon loop runs (from the reply that completes the third list on).
    bool isIconLoopRunning() const { return iconLoop_; }
    /// Bytes of all the icon pictures kept.
    std::size_t iconBytes() const { return iconBytes_; }

    bool IsTuiChu = false;
    bool IsXin = false;
    bool IsHuoBao = false;
    int NewRow = 0;
    std::array<int, 6> Bottom_New{{1, 6, 10, 20, 30, 40}};
    std::vector<APP_TYPE> TuiChuList;
    std::vector<APP_TYPE> XinList;
    std::vector<APP_TYPE> HuoBaoList;
    std::vector<std::string> PngTags;
    std::vector<std::string> HttpTags;
    bool isFirst = true;

private:
    friend class MoxiInstance<AppManager>;
    AppManager();

    enum List { Exit = 0, New = 1, Hot = 2 };
    struct Retry {
        promohttp::Backoff backoff;
        double notBefore = 0.0;
    };

    static List listOfTag(const std::string& tag, bool& known);
    std::vector<APP_TYPE>& apps(List list);
    bool& received(List list);
    void requestList(List list);
    /// The failure path of a list request: asked again on its backoff.
    void listFailed(List list, const std::string& why);
    void requestIcon(List list, int index);
    /// The decoded icon of a reply body, or the empty one when it is not a picture or the bound
    /// on all icons is reached.
    AppIcon decodeIcon(const engine::HttpResponse& response);
    /// The apps of every list whose icon tag is `tag` and that still want their icon.
    std::vector<std::pair<List, APP_TYPE*>> waitingFor(const std::string& tag);
    /// Whether the app still wants its icon: none yet, or one that failed with an HTTP error.
    bool wantsIcon(const APP_TYPE& app) const { return !app.app_icon || app.app_icon == failedIcon_; }
    void drawBottomNew();
    void startIconLoop();
    static double now();

    promohttp::Lifetime alive_ = promohttp::makeLifetime();
    std::array<Retry, 3> listRetry_{};
    std::map<std::string, Retry> iconRetry_;
    // The loop's own request, so it keeps one at a time in flight; its reply clears it.
    std::string loopTag_;
    // When the loop may send again: kIconLoopGap after each request, its backoff after a failure.
    double loopNotBefore_ = 0.0;
    promohttp::Backoff loopBackoff_;
    // Shown for icons that cannot be had, and for those that failed with an HTTP error.
    AppIcon noIcon_;
    AppIcon failedIcon_;
    std::size_t iconBytes_ = 0;
    bool iconBoundReached_ = false;
    // Carries the retry timers of the lists and the icon loop.
    engine::RefPtr<engine::Node> retryTimer_;
    bool iconLoop_ = false;
};

/// Tells the promotion server that an app was downloaded (nothing calls it).
void addTongJi(int app_id);
