#include "services/privacy/YinSiZhengCeManager.h"

#include "services/PromoSettings.h"

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"

#include <rapidjson/document.h>

#include <string_view>

namespace {

constexpr const char* kTag = "YinSiZhengCe";

// Removes every run from `open` through the next `close` (replaced by `with`, when given),
// left to right, in one pass: an unclosed `open` is kept with everything after it.
std::string removeRuns(const std::string& text, char open, char close, const char* with) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = text.find(open, pos);
        if (start == std::string::npos) break;
        const std::size_t end = text.find(close, start + 1);
        if (end == std::string::npos) break;
        out.append(text, pos, start - pos);
        if (with) out.append(with);
        pos = end + 1;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

double now() { return engine::Director::getInstance().getTotalTime(); }

// The string "p_content" of the object "data" of a body that is one JSON object, or null.
const rapidjson::Value* policyOf(rapidjson::Document& doc, std::string_view body) {
    if (body.empty() || !engine::json::parseWhole<rapidjson::kParseIterativeFlag>(doc, body).empty() || !doc.IsObject())
        return nullptr;
    auto data = doc.FindMember("data");
    if (data == doc.MemberEnd() || !data->value.IsObject()) return nullptr;
    auto content = data->value.FindMember("p_content");
    if (content == data->value.MemberEnd() || !content->value.IsString()) return nullptr;
    return &content->value;
}

} // namespace

YinSiZhengCeManager& YinSiZhengCeManager::getInstance() { return MoxiInstance<YinSiZhengCeManager>::get(); }

void YinSiZhengCeManager::addYinSiHttp() {
    // Against a server that never answers, one request a box tick would pile up.
    if (inFlight_) return;
    // Offline, the box's looks every 0.5 s would each send one.
    if (now() < notBefore_) return;
    engine::HttpRequest request;
    request.url = PromoSettings::getInstance().getBaseUrl() + kPath;
    request.tag = kRequestTag;
    request.maxBodyBytes = promohttp::kListBodyCap;
    promohttp::LifetimeWatch watch = alive_;
    engine::HttpClient::getInstance().send(std::move(request), [this, watch](const engine::HttpResponse& response) {
        if (watch.expired()) return;
        onResponseCallback(&engine::HttpClient::getInstance(), response);
    });
    inFlight_ = true;
}

void YinSiZhengCeManager::onResponseCallback(engine::HttpClient*, const engine::HttpResponse& response) {
    inFlight_ = false;
    if (!response.succeed) {
        FC_LOGW(kTag, "http fail: %s", response.error.c_str());
        failed(response.error);
        return;
    }
    if (response.tag != kRequestTag) return;
    rapidjson::Document doc;
    const std::string_view body(reinterpret_cast<const char*>(response.body.data()), response.body.size());
    const rapidjson::Value* content = policyOf(doc, body);
    if (!content) {
        failed("the reply holds no policy text");
        return;
    }
    backoff_.succeed();
    notBefore_ = 0.0;
    const std::string html(content->GetString(), content->GetStringLength());
    FC_LOGD(kTag, "http yinsizhengce neirong:%s", html.c_str());
    decodeNeiRong(html);
}

void YinSiZhengCeManager::failed(const std::string& why) {
    const double delay = backoff_.fail();
    notBefore_ = now() + delay;
    FC_LOGW(kTag, "privacy policy: %s; asked again in %g s at the earliest", why.c_str(), delay);
}

void YinSiZhengCeManager::decodeNeiRong(const std::string& html) {
    std::string text;
    for (const std::string& paragraph : decodeNeiRongQie(html, "</p>")) {
        for (const std::string& line : decodeNeiRongQie(paragraph, "<br/>")) {
            text += decodeNeiRongQu(line);
            text += '\n';
        }
    }
    setYinSiNeiRong(text);
}

std::vector<std::string> YinSiZhengCeManager::decodeNeiRongQie(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) return {text};
    std::size_t pos = 0;
    for (std::size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, pos)) {
        pieces.push_back(text.substr(pos, at - pos));
        pos = at + delimiter.size();
    }
    if (pos < text.size()) pieces.push_back(text.substr(pos));
    if (pieces.empty()) pieces.push_back(text);
    return pieces;
}

std::string YinSiZhengCeManager::decodeNeiRongQu(const std::string& piece) {
    // One pass each: erasing tag by tag from the front takes quadratic time on a long reply.
    return removeRuns(removeRuns(piece, '<', '>', nullptr), '&', ';', " ");
}
