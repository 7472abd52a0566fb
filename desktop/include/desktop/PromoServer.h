#pragma once

#include <memory>
#include <string>

namespace desktop {

/// A small HTTP server on 127.0.0.1 that stands in for the promotion server.
///
/// It serves, from files in a folder of the asset pack (read at each request):
/// - `/port/api/appList?type=N` for N = 1, 2, 5: `applist_N.json`;
/// - `/port/api/protocal?p_type=1`: `protocal.json`;
/// - `/promo/icons/NAME.png`: `icons/NAME.png`.
/// In the JSON files the text `{base}` is replaced by the server's base address, so icon
/// addresses point back at it. Anything else is a 404 with a small JSON body.
class PromoServer {
public:
    /// `folder` holds the sample files (normally `<assets>/promo`).
    explicit PromoServer(std::string folder);
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    /// Binds a free port on 127.0.0.1 and serves on a thread; false (logged) when it cannot.
    bool start();
    /// Stops serving and joins the thread; idempotent.
    void stop();

    bool isRunning() const;
    int port() const;
    /// "http://127.0.0.1:PORT" while running, empty otherwise.
    std::string baseUrl() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace desktop
