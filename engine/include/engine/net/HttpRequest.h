#pragma once

#include <any>
#include <cstddef>
#include <string>

namespace engine {

/// One GET request for `HttpClient`: where to go, a tag to recognise the reply by, any value
/// the caller wants handed back with the reply, and optionally a body limit of its own. The user
/// data stays on the main thread.
struct HttpRequest {
    std::string url;
    std::string tag;
    std::any userData;
    /// Largest body taken for this request when below the client's limit; 0 keeps the client's.
    std::size_t maxBodyBytes = 0;
};

} // namespace engine
