/*
 * Holds the promotion server's address and decides which addresses are acceptable. The built-in
 * address is in place before the constructor looks at the environment, so an absent, empty or
 * refused override leaves it standing. The environment and later callers both go through
 * setBaseUrl.
 */
#include "services/PromoSettings.h"

#include "engine/base/Log.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr const char* kTag = "PromoSettings";

// `prefix` must be lower case: only the characters of `text` are lowered.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

} // namespace

PromoSettings& PromoSettings::getInstance() { return MoxiInstance<PromoSettings>::get(); }

PromoSettings::PromoSettings() {
    const char* fromEnvironment = std::getenv(kEnvironmentVariable);
    if (fromEnvironment && *fromEnvironment) {
        if (setBaseUrl(fromEnvironment)) FC_LOGI(kTag, "promotion server %s (from %s)", baseUrl_.c_str(), kEnvironmentVariable);
    }
}

bool PromoSettings::setBaseUrl(std::string_view url) {
    if (!isHttpAddress(url)) {
        FC_LOGE(kTag, "promotion server address \"%.*s\" is not http or https; keeping %s", static_cast<int>(url.size()),
                url.data(), baseUrl_.c_str());
        return false;
    }
    while (!url.empty() && url.back() == '/') url.remove_suffix(1);
    baseUrl_ = std::string(url);
    return true;
}

bool PromoSettings::isHttpAddress(std::string_view url) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (startsWithNoCase(url, scheme) && url.size() > scheme.size() && url[scheme.size()] != '/') {
            // No blanks or control bytes: the address goes to the client as it is.
            for (unsigned char c : url) {
                if (c <= 0x20 || c == 0x7f) return false;
            }
            return true;
        }
    }
    return false;
}
