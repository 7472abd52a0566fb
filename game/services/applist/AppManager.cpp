/*
 * Fetches three app lists and then their icons, keeping both for the panels. requestList sends a
 * list request and onResponseCallback filters the reply into the list; a failure goes through
 * listFailed, which books another try. Once all three lists are received, a repeating tick fetches
 * missing icons one at a time, while panels may ask for single icons through the same requestIcon.
 * HttpTags and PngTags hold the tags already asked for and so prevent double requests. Replies are
 * matched by tag, and callbacks check a weak flag before touching the manager.
 */
#include "services/applist/AppManager.h"

#include "framework/MoxiData.h"
#include "services/PromoSettings.h"

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Picture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

namespace {

constexpr const char* kTag = "AppList";

struct ListInfo {
    const char* tag;
    const char* query;
    const char* prefix;
    const char* name; // in log lines: "http tuichu_app name:..."
};

// The order must follow the values of AppManager::List: rows are indexed by that enum, and
// listOfTag turns a row number back into it.
constexpr ListInfo kLists[3] = {
    {AppManager::kTuiChuTag, "/port/api/appList?type=1", AppManager::kTuiChuIconPrefix, "tuichu_app"},
    {AppManager::kXinTag, "/port/api/appList?type=2", AppManager::kXinIconPrefix, "xin_app"},
    {AppManager::kHuoBaoTag, "/port/api/appList?type=5", AppManager::kHuoBaoIconPrefix, "huobao_app"},
};

// Deep nesting must not run the parser out of stack.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

// A missing member and one of another type both give an empty string, so a malformed field does
// not cost the whole app.
std::string stringMember(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return {};
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

void removeAll(std::vector<std::string>& tags, const std::string& tag) {
    // Walks from the back because erasing shifts the later elements down; no element is skipped.
    for (std::size_t i = tags.size(); i-- > 0;) {
        if (tags[i] == tag) tags.erase(tags.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

AppIcon emptyIcon() { return AppIcon(engine::Texture2D::create(engine::Picture())); }

} // namespace

AppManager& AppManager::getInstance() { return MoxiInstance<AppManager>::get(); }

// The two empty textures are separate objects on purpose: noIcon_ marks an icon given up for good,
// failedIcon_ one that the server refused for now. retryTimer_ is a bare node that serves as the
// scheduler's target for all timers here.
AppManager::AppManager()
    : NewRow(std::rand() % 6), noIcon_(emptyIcon()), failedIcon_(emptyIcon()), retryTimer_(engine::Node::create()) {}

AppManager::~AppManager() {
    // A reset game leaves no timer behind to call into the next one.
    if (retryTimer_) engine::Director::getInstance().getScheduler()->unscheduleAllForTarget(retryTimer_.get());
}

// Every `notBefore` time is on this clock, so they must be compared with this value and no other.
double AppManager::now() { return engine::Director::getInstance().getTotalTime(); }

// Exit is also the return value for an unknown tag, so `known` has to be checked before the result
// is used.
AppManager::List AppManager::listOfTag(const std::string& tag, bool& known) {
    known = true;
    for (int i = 0; i < 3; ++i) {
        if (tag == kLists[i].tag) return static_cast<List>(i);
    }
    known = false;
    return Exit;
}

std::vector<APP_TYPE>& AppManager::apps(List list) {
    switch (list) {
    case Exit: return TuiChuList;
    case New: return XinList;
    case Hot: break;
    }
    return HuoBaoList;
}

// Returns the flag itself, not a copy: the reply handler sets it through the reference.
bool& AppManager::received(List list) {
    switch (list) {
    case Exit: return IsTuiChu;
    case New: return IsXin;
    case Hot: break;
    }
    return IsHuoBao;
}

// --- Lists -----------------------------------------------------------------------------------

void AppManager::addXinAppHttp() { requestList(New); }
void AppManager::addHuoBaoAppHttp() { requestList(Hot); }
void AppManager::addTuiChuAppHttp() { requestList(Exit); }

void AppManager::requestList(List list) {
    const ListInfo& info = kLists[list];
    // The tag stays here after a good reply, so a list that arrived is not asked for again;
    // listFailed takes it out.
    if (ishadValueFromVector(HttpTags, info.tag)) return;
    // A failed list waits for its retry timer.
    if (now() < listRetry_[list].notBefore) return;

    engine::HttpRequest request;
    request.url = PromoSettings::getInstance().getBaseUrl() + info.query;
    request.tag = info.tag;
    request.maxBodyBytes = promohttp::kListBodyCap;
    // The callback can outlive the manager, so it captures a weak watch and tests it before using
    // `this`.
    promohttp::LifetimeWatch watch = alive_;
    engine::HttpClient::getInstance().send(std::move(request), [this, watch](const engine::HttpResponse& response) {
        if (watch.expired()) return;
        onResponseCallback(&engine::HttpClient::getInstance(), response);
    });
    HttpTags.push_back(info.tag);
}

// Takes what follows the first '=': "details?id=com.a.b" gives "com.a.b". A link without '=' is
// used whole.
std::string AppManager::packageOf(const std::string& link) {
    const std::size_t eq = link.find('=');
    return eq == std::string::npos ? link : link.substr(eq + 1);
}

std::vector<APP_TYPE> AppManager::readAppList(const uint8_t* data, std::size_t size) {
    std::vector<APP_TYPE> out;
    if (!data || size == 0) return out;
    rapidjson::Document doc;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // An empty result from the parser means no error. A broken reply returns an empty list, which
    // the caller treats as a failed request.
    if (!engine::json::parseWhole<kParseFlags>(doc, text).empty() || !doc.IsObject()) return out;
    auto dataIt = doc.FindMember("data");
    if (dataIt == doc.MemberEnd() || !dataIt->value.IsObject()) return out;
    auto appsIt = dataIt->value.FindMember("apps");
    if (appsIt == dataIt->value.MemberEnd() || !appsIt->value.IsArray()) return out;
    std::size_t skipped = 0;
    std::size_t empty = 0;
    for (const rapidjson::Value& element : appsIt->value.GetArray()) {
        if (!element.IsObject()) {
            ++skipped;
            continue;
        }
        APP_TYPE app;
        auto id = element.FindMember("app_id");
        // An id that is absent or not an int leaves the default of APP_TYPE in place; the app is
        // still kept.
        if (id != element.MemberEnd() && id->value.IsInt()) app.app_id = id->value.GetInt();
        app.app_name = stringMember(element, "app_name");
        app.app_link = stringMember(element, "app_link");
        app.app_image = stringMember(element, "app_image");
        app.ac_image1 = stringMember(element, "ac_image1");
        app.ac_image2 = stringMember(element, "ac_image2");
        // Nothing to show and nothing to open: a tile of it would be a lone badge over nothing.
        if (app.app_name.empty() && app.app_link.empty() && app.app_image.empty()) {
            ++empty;
            continue;
        }
        out.push_back(std::move(app));
    }
    // One line for them all: a reply within its limit can hold a quarter of a million.
    if (skipped > 0) FC_LOGW(kTag, "AppList : %zu elements of \"apps\" are not objects; skipped", skipped);
    if (empty > 0) FC_LOGW(kTag, "AppList : %zu apps have no name, link or icon; skipped", empty);
    return out;
}

void AppManager::onResponseCallback(engine::HttpClient*, const engine::HttpResponse& response) {
    const std::string& tag = response.tag;
    bool known = false;
    const List list = listOfTag(tag, known);
    if (!known) {
        FC_LOGW(kTag, "AppList : a reply with the unknown tag \"%s\" is ignored", tag.c_str());
        return;
    }

    if (!response.succeed) {
        FC_LOGD(kTag, "http fail: %s", response.error.c_str());
        listFailed(list, response.error);
        return;
    }

    bool& isReceived = received(list);
    // A second reply for a list already received is dropped, so the list is not filled twice; only
    // its retry state is reset.
    if (isReceived) {
        listRetry_[list] = Retry{};
        return;
    }

    std::vector<APP_TYPE> read = readAppList(response.body.data(), response.body.size());
    // A captive portal's page or an empty list would otherwise switch the list off for the run.
    if (read.empty()) {
        listFailed(list, "no usable app in the reply");
        return;
    }
    // Cleared only after the reply proved usable, so a run of useless replies keeps lengthening
    // the wait.
    listRetry_[list] = Retry{};

    const std::vector<std::string> installed = MoxiData::getInstance().getAppList();
    std::vector<APP_TYPE>& target = apps(list);
    const ListInfo& info = kLists[list];
    // The links listed so far, so a long reply is not searched once per app.
    std::unordered_set<std::string> links;
    // Starts from what the list already holds, so apps from before count as duplicates too.
    for (const APP_TYPE& app : target) links.insert(app.app_link);
    std::size_t overLimit = 0;
    for (APP_TYPE& app : read) {
        if (target.size() >= promohttp::kMaxAppsPerList) {
            ++overLimit;
            continue;
        }
        const std::string package = packageOf(app.app_link);
        if (ishadValueFromVector(installed, package)) {
            FC_LOGD(kTag, "AppList : package_name = %s is installed", package.c_str());
            // An installed app is left out but still marks the list as received. If all apps are
            // installed, the list stays empty, yet the icon loop does not wait for it.
            isReceived = true;
            continue;
        }
        FC_LOGD(kTag, "AppList : package_name = %s is not installed", package.c_str());
        // The insert doubles as the test: `second` is false when the link is already there, so the
        // first app with a link wins. It must precede the move of `app` into the list.
        if (!links.insert(app.app_link).second) continue;
        FC_LOGD(kTag, "AppList : %s", tag.c_str());
        isReceived = true;
        // An icon that cannot be fetched is given up at once, so the loop goes on past it.
        if (!PromoSettings::isHttpAddress(app.app_image)) {
            FC_LOGW(kTag, "AppList : %s has no http or https icon address; shown without icon", app.app_name.c_str());
            app.app_icon = noIcon_;
        }
        FC_LOGD(kTag, "http %s name:%s\niamge:%s\nimage1:%s\nimage2:%s", info.name, app.app_name.c_str(),
                app.app_image.c_str(), app.ac_image1.c_str(), app.ac_image2.c_str());
        target.push_back(std::move(app));
    }
    if (overLimit > 0) {
        FC_LOGW(kTag, "AppList : %s lists %zu apps more than the %zu kept; dropped", tag.c_str(), overLimit,
                promohttp::kMaxAppsPerList);
    }

    // Needs the final size of the hot list, so it comes after the loop that fills it.
    if (list == Hot) drawBottomNew();
    // The loop waits for all three lists. Whichever arrives last starts it, in any order of
    // arrival.
    if (IsTuiChu && IsXin && IsHuoBao) startIconLoop();
}

void AppManager::listFailed(List list, const std::string& why) {
    const std::string& tag = kLists[list].tag;
    // Without this the retry would find its own tag and return without sending.
    removeAll(HttpTags, tag);
    // Offline, this would go round as fast as the failures come back.
    Retry& retry = listRetry_[list];
    const double delay = retry.backoff.fail();
    // Also holds back requests from panels during the wait, not just the timer's own. The first
    // failure blocks for 1 s, the second in a row for 2 s, the third for 4 s.
    retry.notBefore = now() + delay;
    FC_LOGW(kTag, "AppList : %s failed (%s); asked again in %g s", tag.c_str(), why.c_str(), delay);
    promohttp::LifetimeWatch watch = alive_;
    // Interval 0 and repeat 0 with a delay make a timer that fires once after the wait. The tag is
    // its key, so the three lists have separate timers on the one target.
    engine::Director::getInstance().getScheduler()->schedule(
        [this, watch, list](float) {
            if (watch.expired()) return;
            // The timer is the wait; the clock's float steps may end it a hair early.
            listRetry_[list].notBefore = 0.0;
            requestList(list);
        },
        retryTimer_.get(), 0.f, 0, static_cast<float>(delay), false, tag);
}

// Picks positions for six places. Longer lists are redrawn until no two positions are equal or
// adjacent; lists of up to 14 apps may keep such neighbours.
void AppManager::drawBottomNew() {
    Bottom_New[0] = std::rand() % 4;
    const int n = static_cast<int>(HuoBaoList.size());
    if (n == 0) return;
    for (int i = 1; i < 6; ++i) Bottom_New[static_cast<std::size_t>(i)] = std::rand() % n;
    // Six positions at least two apart need 11 entries (0, 2, 4, 6, 8, 10), so beyond 14 such a
    // set exists and the redrawing can reach it.
    if (n <= 14) return;
    for (;;) {
        const int i = getNotGoodIndex();
        if (i == kGoodIndex) break;
        // The index refers to the order just sorted by getNotGoodIndex, so it has to be used
        // before the next sort.
        Bottom_New[static_cast<std::size_t>(i)] = std::rand() % n;
        FC_LOGD(kTag, "AppList : while (true)");
    }
}

// Sorts first, so that comparing neighbours is enough to find the closest pair. In 1, 4, 5, 9 the
// 4 and 5 are too close and index 2 is returned; for the equal pair in 1, 4, 4, 9 it is index 1.
int AppManager::getNotGoodIndex() {
    std::sort(Bottom_New.begin(), Bottom_New.end());
    for (std::size_t k = 0; k < Bottom_New.size(); ++k) FC_LOGD(kTag, "AppList : Bottom_New[%zu] = %d", k, Bottom_New[k]);
    for (std::size_t k = 0; k + 1 < Bottom_New.size(); ++k) {
        if (Bottom_New[k + 1] - Bottom_New[k] < 2) {
            return static_cast<int>(Bottom_New[k + 1] != Bottom_New[k] ? k + 1 : k);
        }
    }
    return kGoodIndex;
}

bool AppManager::ishadValueFromVector(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Two apps are the same when their links are equal; name and id are not looked at.
bool AppManager::ishadValueFromVector(const std::vector<APP_TYPE>& list, const APP_TYPE& value) {
    return std::any_of(list.begin(), list.end(), [&](const APP_TYPE& a) { return a.app_link == value.app_link; });
}

// --- Icons -----------------------------------------------------------------------------------

void AppManager::startIconLoop() {
    // The flag makes a second call harmless: there is one repeating timer for the manager.
    if (iconLoop_) return;
    iconLoop_ = true;
    // On the manager's own timer rather than a node of the running scene: a new scene (a second
    // start of the game) must not end the downloads.
    promohttp::LifetimeWatch watch = alive_;
    engine::Director::getInstance().getScheduler()->schedule(
        [this, watch](float) {
            if (!watch.expired()) onIconTick();
        },
        retryTimer_.get(), kIconTick, engine::Scheduler::REPEAT_FOREVER, 0.f, false, kLoopNodeName);
}

// Starts at most one request per tick, and none while the loop's previous one is open. Lists are
// taken in the order exit, new, hot, each from its last app to its first.
void AppManager::onIconTick() {
    if (!loopTag_.empty()) return; // still in flight
    const double t = now();
    if (t < loopNotBefore_) return;
    for (List list : {Exit, New, Hot}) {
        std::vector<APP_TYPE>& l = apps(list);
        for (std::size_t i = l.size(); i-- > 0;) {
            if (!wantsIcon(l[i])) continue;
            const std::string tag = kLists[list].prefix + l[i].app_name;
            auto retry = iconRetry_.find(tag);
            // One that failed a moment ago waits its turn; the next ones go first.
            if (retry != iconRetry_.end() && t < retry->second.notBefore) continue;
            // Returns and does not continue, so the loop starts nothing else until that fetch has
            // finished.
            if (ishadValueFromVector(PngTags, tag)) return; // a view is fetching it
            requestIcon(list, static_cast<int>(i));
            // requestIcon may give the icon up without sending anything. Then the tag is not
            // listed, loopTag_ stays empty and the next tick moves on; setting it regardless would
            // make the loop wait for a reply that never comes.
            if (ishadValueFromVector(PngTags, tag)) {
                loopTag_ = tag;
                loopNotBefore_ = t + promohttp::kIconLoopGap;
            }
            return;
        }
    }
}

// The suffixes do not follow the order of the lists: no suffix is the new list, 2 the exit list
// and 3 the hot list. `index` is a position in that list, not an app id.
void AppManager::addPngHttp(int index) { requestIcon(New, index); }
void AppManager::addPngHttp2(int index) { requestIcon(Exit, index); }
void AppManager::addPngHttp3(int index) { requestIcon(Hot, index); }

void AppManager::requestIcon(List list, int index) {
    std::vector<APP_TYPE>& l = apps(list);
    // An index outside the list is ignored, so a caller may pass one without checking it.
    if (index < 0 || static_cast<std::size_t>(index) >= l.size()) return;
    APP_TYPE& app = l[static_cast<std::size_t>(index)];
    if (!wantsIcon(app)) return;
    const std::string tag = kLists[list].prefix + app.app_name;
    if (ishadValueFromVector(PngTags, tag)) return;
    auto retry = iconRetry_.find(tag);
    // The wait applies to the panels as well as the loop, so repeated calls do not hammer a
    // failing address.
    if (retry != iconRetry_.end() && now() < retry->second.notBefore) return;
    if (!PromoSettings::isHttpAddress(app.app_image)) {
        app.app_icon = noIcon_;
        return;
    }

    engine::HttpRequest request;
    request.url = app.app_image;
    request.tag = tag;
    request.maxBodyBytes = promohttp::kIconBodyCap;
    promohttp::LifetimeWatch watch = alive_;
    engine::HttpClient::getInstance().send(std::move(request), [this, watch](const engine::HttpResponse& response) {
        if (watch.expired()) return;
        onResponseCallbackApp(&engine::HttpClient::getInstance(), response);
    });
    // Remains after a successful fetch; the failure branch of onResponseCallbackApp removes it to
    // allow another request.
    PngTags.push_back(tag);
}

// Finds the apps by tag and not by a remembered index, so apps of one list that share a name are
// served by one reply. The pointers lead into the lists and are valid only until a list grows, so
// use them at once.
std::vector<std::pair<AppManager::List, APP_TYPE*>> AppManager::waitingFor(const std::string& tag) {
    std::vector<std::pair<List, APP_TYPE*>> waiting;
    for (List list : {Exit, New, Hot}) {
        for (APP_TYPE& app : apps(list)) {
            if (wantsIcon(app) && kLists[list].prefix + app.app_name == tag) waiting.emplace_back(list, &app);
        }
    }
    return waiting;
}

void AppManager::onResponseCallbackApp(engine::HttpClient*, const engine::HttpResponse& response) {
    const std::string& tag = response.tag;
    // Must be read before loopTag_ is cleared, because the backoff below depends on who asked.
    const bool fromLoop = tag == loopTag_;
    // Cleared for success and failure alike; otherwise the loop would never start another request.
    if (fromLoop) loopTag_.clear();
    if (!response.succeed) {
        removeAll(PngTags, tag);
        FC_LOGD(kTag, "http fail: %s", response.error.c_str());
        // There are two waits: one for this icon and one for the loop as a whole. If three
        // different icons fail in a row for the loop, each waits 1 s itself, but the loop pauses
        // 1, 2 and then 4 s, so being offline does not send it racing through the lists.
        Retry& retry = iconRetry_[tag];
        const double delay = retry.backoff.fail();
        retry.notBefore = now() + delay;
        if (fromLoop) loopNotBefore_ = std::max(loopNotBefore_, now() + loopBackoff_.fail());
        FC_LOGW(kTag, "AppList : icon %s failed (%s); asked again in %g s at the earliest", tag.c_str(),
                response.error.c_str(), delay);
        // The server answered, with an error: the panels go on without it; the loop asks again.
        if (response.statusCode != 0) {
            for (auto& [list, app] : waitingFor(tag)) app->app_icon = failedIcon_;
        }
        return;
    }
    iconRetry_.erase(tag);
    if (fromLoop) loopBackoff_.succeed();
    const auto waiting = waitingFor(tag);
    // A picture no app takes is not even decoded.
    if (waiting.empty()) return;
    const AppIcon icon = decodeIcon(response);
    // All waiting apps share the one texture, which is decoded and counted against the memory
    // bound once.
    for (auto& [list, app] : waiting) {
        app->app_icon = icon;
        if (list == Exit) FC_LOGD(kTag, "http png success");
    }
}

AppIcon AppManager::decodeIcon(const engine::HttpResponse& response) {
    const std::string& tag = response.tag;
    // Once the bound was hit, later icons are refused before decoding, even small ones that would
    // still fit.
    if (iconBoundReached_) return noIcon_;
    engine::Image::Limits limits;
    limits.maxWidth = promohttp::kIconMaxSide;
    limits.maxHeight = promohttp::kIconMaxSide;
    // Room for four bytes per pixel at the largest side: 2048 x 2048 x 4 is 16 MiB.
    limits.maxBytes = std::size_t(promohttp::kIconMaxSide) * promohttp::kIconMaxSide * 4u;
    std::unique_ptr<engine::Image> decoded = engine::Image::decodePngToFit(
        response.body.data(), response.body.size(), limits, promohttp::kIconSide, promohttp::kIconSide);
    if (!decoded || decoded->empty()) {
        FC_LOGW(kTag, "AppList : icon %s is not a picture; shown without icon", tag.c_str());
        return noIcon_;
    }
    // Tested before adding, so iconBytes_ never passes the cap. At four bytes per pixel a 256 x
    // 256 icon takes 256 KiB, so 128 of them fill the 32 MiB.
    if (iconBytes_ + decoded->byteSize() > promohttp::kIconBytesCap) {
        FC_LOGW(kTag, "AppList : the icons kept reach %zu bytes, the bound is %zu; icon %s and any after it are shown "
                "without picture", iconBytes_, promohttp::kIconBytesCap, tag.c_str());
        iconBoundReached_ = true;
        return noIcon_;
    }
    iconBytes_ += decoded->byteSize();
    return AppIcon(engine::Texture2D::create(*decoded));
}

// Reports an app id to the server and forgets about it: with no callback, a failure is neither
// noticed nor repeated. The id is sent as unsigned, so -1 would go out as 4294967295.
void addTongJi(int app_id) {
    engine::HttpRequest request;
    request.url = PromoSettings::getInstance().getBaseUrl() + "/port/api/appDown?app_id=" +
                  std::to_string(static_cast<unsigned int>(app_id));
    request.maxBodyBytes = promohttp::kListBodyCap;
    engine::HttpClient::getInstance().send(std::move(request), nullptr);
}
