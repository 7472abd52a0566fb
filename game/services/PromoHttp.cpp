#include "services/PromoHttp.h"

#include <algorithm>
#include <utility>

namespace promohttp {

void send(engine::HttpRequest request, std::size_t cap, engine::HttpClient::Callback callback) {
    engine::HttpClient& client = engine::HttpClient::getInstance();
    // The client copies its settings into a request as it is sent.
    const std::size_t usual = client.options().maxBodyBytes;
    client.setMaxBodyBytes(std::min(usual, cap));
    client.send(std::move(request), std::move(callback));
    client.setMaxBodyBytes(usual);
}

double Backoff::fail() {
    double delay = kFirstDelay;
    for (int i = 0; i < failures_ && delay < kLongestDelay; ++i) delay *= 2.0;
    ++failures_;
    return std::min(delay, kLongestDelay);
}

} // namespace promohttp
