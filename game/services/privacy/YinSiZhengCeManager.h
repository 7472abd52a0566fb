#pragma once

#include "framework/MoxiSingleton.h"
#include "services/PromoHttp.h"

#include <string>
#include <vector>

namespace engine {
class HttpClient;
struct HttpResponse;
} // namespace engine

/// The privacy policy, fetched from the promotion server and turned from its simple HTML into
/// plain lines; kept in memory for the run (never saved). At most one request is in flight, and
/// after a failure (no answer, an error, a reply that is not the expected JSON) the next one
/// waits 1 s, doubling up to 60 s, however often the policy box asks. Main thread only.
class YinSiZhengCeManager {
public:
    static constexpr const char* kRequestTag = "http_yinsizhengce";
    static constexpr const char* kPath = "/port/api/protocal?p_type=1";

    static YinSiZhengCeManager& getInstance();
    virtual ~YinSiZhengCeManager() = default;

    virtual std::string getYinSiNeiRong() const { return text_; }
    virtual void setYinSiNeiRong(const std::string& text) { text_ = text; }

    /// Sends the request, unless one is still in flight or the last failure is being waited out.
    void addYinSiHttp();
    bool isRequestInFlight() const { return inFlight_; }
    void onResponseCallback(engine::HttpClient* client, const engine::HttpResponse& response);

    /// The policy's HTML as lines, each ended by "\n"; stored as the text.
    void decodeNeiRong(const std::string& html);
    /// The pieces between occurrences of `delimiter` (a last empty piece is dropped; no piece at
    /// all gives the whole text).
    static std::vector<std::string> decodeNeiRongQie(const std::string& text, const std::string& delimiter);
    /// The piece without its tags ("<" through the next ">") and with each entity ("&" through
    /// the next ";") turned into one space; an unclosed "<" or "&" is kept with what follows.
    static std::string decodeNeiRongQu(const std::string& piece);

private:
    friend class MoxiInstance<YinSiZhengCeManager>;
    YinSiZhengCeManager() = default;

    void failed(const std::string& why);

    std::string text_;
    bool inFlight_ = false;
    promohttp::Backoff backoff_;
    double notBefore_ = 0.0;
    promohttp::Lifetime alive_ = promohttp::makeLifetime();
};
