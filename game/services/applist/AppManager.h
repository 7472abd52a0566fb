#pragma once

#include "framework/MoxiSingleton.h"
#include "services/PromoHttp.h"

#include "engine/base/RefPtr.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class HttpClient;
class Image;
class Node;
struct HttpResponse;
} // namespace engine

/// A promoted app's icon, shared by every app it was downloaded for. An empty picture stands for
/// an icon that cannot be had (a body that did not decode, an address that is not http or https):
/// it is never asked for again and the views draw nothing for it.
using AppIcon = std::shared_ptr<const engine::Image>;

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
    /// Null until the icon has been downloaded (or given up on); then kept for the run.
    AppIcon app_icon;
};

/// The three lists of promoted apps (exit, new, hot), fetched once per run from the promotion
/// server, without the apps already installed, each app once; then every listed app's icon,
/// downloaded one after the other by a loop that looks every 0.02 s, the exit list from last to first, then the new list, then the hot list. The views
/// read the lists and may ask for the icon of the tile they fill first.
///
/// Replies are untrusted: anything that is not the expected JSON reads as no app, an element or
/// member of the wrong kind is skipped or read as empty. A failed request is tried again after
/// 1 s, doubling up to 60 s, reset by a success. Main thread only.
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

    /// The apps of a list reply body, in order: elements that are not objects are skipped,
    /// members missing or of another kind read as empty (0 for "app_id"). Empty for a body that
    /// is not a JSON object with an object "data" holding an array "apps".
    static std::vector<APP_TYPE> readAppList(const uint8_t* data, std::size_t size);
    /// The package of a link: the text after its first '=', or the whole link without one.
    static std::string packageOf(const std::string& link);

    /// The icon loop's step.
    void onIconTick();
    /// Whether the icon loop runs (from the reply that completes the third list on).
    bool isIconLoopRunning() const { return iconLoop_; }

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
    void requestIcon(List list, int index);
    void drawBottomNew();
    void startIconLoop();
    static double now();

    promohttp::Lifetime alive_ = promohttp::makeLifetime();
    std::array<Retry, 3> listRetry_{};
    std::map<std::string, Retry> iconRetry_;
    // The loop's own request, so it keeps one at a time in flight; its reply clears it.
    std::string loopTag_;
    // Carries the retry timers of the lists and the icon loop.
    engine::RefPtr<engine::Node> retryTimer_;
    bool iconLoop_ = false;
};

/// Tells the promotion server that an app was downloaded (nothing calls it).
void addTongJi(int app_id);
