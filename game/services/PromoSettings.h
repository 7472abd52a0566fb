#pragma once

#include "framework/MoxiSingleton.h"

#include <string>
#include <string_view>

/// Where the promotion server lives: the one setting of the game, the base address (scheme and
/// host, optionally a port) that the app lists, their statistics and the privacy policy are
/// fetched from. Read once, on first use: the environment variable FC_PROMO_BASE_URL overrides
/// the built-in address (the desktop runner points the game at its stand-in server with it);
/// tests set it directly. Only http and https addresses are taken. Main thread only.
class PromoSettings {
public:
    static constexpr const char* kDefaultBaseUrl = "https://promo.fluffyclinic.example";
    static constexpr const char* kEnvironmentVariable = "FC_PROMO_BASE_URL";

    static PromoSettings& getInstance();

    /// The base address without a trailing '/'.
    const std::string& getBaseUrl() const { return baseUrl_; }
    /// Replaces the base address; one that is not http or https is logged and ignored (false).
    bool setBaseUrl(std::string_view url);

    /// Whether `url` is an http or https address with something after the scheme.
    static bool isHttpAddress(std::string_view url);

private:
    friend class MoxiInstance<PromoSettings>;
    PromoSettings();

    std::string baseUrl_ = kDefaultBaseUrl;
};
