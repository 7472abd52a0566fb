#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// The reply to one `HttpRequest`, delivered on the main thread.
///
/// `succeed` is true only for a transfer without error that ended with a 2xx status. A non-2xx
/// answer still carries its status and body; `error` then says why it is not a success.
struct HttpResponse {
    std::string url;          ///< as requested (before any redirect)
    std::string tag;          ///< the request's tag
    std::any userData;        ///< the request's user data, handed back
    bool succeed = false;
    long statusCode = 0;      ///< last HTTP status seen; 0 when no HTTP answer came
    std::vector<uint8_t> body;
    std::string error;        ///< empty on success

    /// The body as text (JSON replies).
    std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

} // namespace engine
