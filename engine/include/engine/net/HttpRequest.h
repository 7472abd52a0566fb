#pragma once

#include <any>
#include <string>

namespace engine {

/// One GET request for `HttpClient`: where to go, a tag to recognise the reply by and any value
/// the caller wants handed back with the reply. The user data stays on the main thread.
struct HttpRequest {
    std::string url;
    std::string tag;
    std::any userData;
};

} // namespace engine
