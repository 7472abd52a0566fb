/*
 * Serves sample promotion lists, a policy text and icons from a local folder over HTTP on
 * 127.0.0.1. start() registers the routes, binds a free port, builds the base address and then
 * runs the accept loop on its own thread. The handlers read files from the folder and put that
 * address into the JSON. stop() ends the loop and joins the thread, and a joinable thread is what
 * counts as running.
 */
#include "desktop/PromoServer.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <regex>
#include <thread>

namespace desktop {

namespace {

constexpr const char* kTag = "promo";

bool readFile(const std::filesystem::path& path, std::string& out) {
    auto bytes = engine::FileUtils::readFile(path.string());
    if (!bytes) return false;
    out.assign(bytes->begin(), bytes->end());
    return true;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, as an empty text matches at every position.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Answers 404 with a small JSON body. `why` may quote a request parameter, so quotes and
// backslashes are escaped to keep them from ending the JSON string early.
void notFound(httplib::Response& res, const std::string& why) {
    res.status = 404;
    std::string escaped;
    for (char c : why) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    res.set_content("{\"code\":404,\"msg\":\"" + escaped + "\"}", "application/json");
}

} // namespace

// The handlers capture a pointer to this object and run while the server listens, so it must stay
// in place until the thread has been joined.
struct PromoServer::Impl {
    std::filesystem::path folder;
    httplib::Server server;
    std::thread thread;
    std::atomic<int> port{0};
    std::string base;

    void serveJson(const std::string& file, httplib::Response& res) {
        std::string text;
        if (!readFile(folder / file, text)) {
            FC_LOGE(kTag, "sample file %s is missing from %s", file.c_str(), folder.c_str());
            notFound(res, "no sample file " + file);
            return;
        }
        // The port is known only after binding, so the sample files carry a "{base}" mark that is
        // filled in for each answer.
        replaceAll(text, "{base}", base);
        res.set_content(text, "application/json; charset=utf-8");
    }

    void routes() {
        server.Get("/port/api/appList", [this](const httplib::Request& req, httplib::Response& res) {
            std::string type = req.get_param_value("type");
            // The type becomes part of a file name, so only these three values get through. A
            // request without the parameter yields an empty text and ends here too.
            if (type != "1" && type != "2" && type != "5") {
                notFound(res, "no app list of type " + type);
                return;
            }
            serveJson("applist_" + type + ".json", res);
        });
        server.Get("/port/api/protocal", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.get_param_value("p_type") != "1") {
                notFound(res, "no policy of that p_type");
                return;
            }
            serveJson("protocal.json", res);
        });
        // Names are restricted so a request can never leave the icons folder.
        server.Get(R"(/promo/icons/([A-Za-z0-9_-]+\.png))", [this](const httplib::Request& req, httplib::Response& res) {
            // Group 1 is the file name alone; matches[0] would be the whole path.
            std::string name = req.matches[1];
            std::string bytes;
            if (!readFile(folder / "icons" / name, bytes)) {
                FC_LOGW(kTag, "icon %s is missing from the sample pack", name.c_str());
                notFound(res, "no icon " + name);
                return;
            }
            res.set_content(bytes, "image/png");
        });
        // The library also calls this for the 404 answers made by the routes. Those already have a
        // body, so the test keeps their more exact message.
        server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty()) notFound(res, "not served here");
        });
    }
};

PromoServer::PromoServer(std::string folder) : impl_(std::make_unique<Impl>()) {
    impl_->folder = std::move(folder);
}

PromoServer::~PromoServer() {
    // Destroying a std::thread that is still joinable terminates the program, so the thread is
    // joined first.
    stop();
}

bool PromoServer::start() {
    if (isRunning()) return true;
    if (!std::filesystem::is_directory(impl_->folder)) {
        FC_LOGE(kTag, "no sample folder %s; the promotion server is not started", impl_->folder.c_str());
        return false;
    }
    impl_->routes();
    // One request a connection: an idle kept-alive connection would hold stop() for seconds.
    impl_->server.set_keep_alive_max_count(1);
    int port = impl_->server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        FC_LOGE(kTag, "cannot bind a port on 127.0.0.1; the promotion server is not started");
        return false;
    }
    impl_->port = port;
    // Written before the thread starts and cleared only after it is joined, so the handlers can
    // read it without a lock.
    impl_->base = "http://127.0.0.1:" + std::to_string(port);
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // stop() is only reliable once the accept loop runs; wait for it briefly.
    for (int i = 0; i < 2000 && !impl_->server.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FC_LOGI(kTag, "serving sample promotions at %s", impl_->base.c_str());
    return true;
}

void PromoServer::stop() {
    // Makes a second call, or one without a successful start(), do nothing.
    if (!impl_->thread.joinable()) return;
    impl_->server.stop();
    impl_->thread.join();
    impl_->port = 0;
    impl_->base.clear();
}

bool PromoServer::isRunning() const {
    return impl_->thread.joinable();
}

int PromoServer::port() const {
    return impl_->port;
}

std::string PromoServer::baseUrl() const {
    // Empty while stopped, so callers can test the text itself.
    return isRunning() ? impl_->base : std::string();
}

} // namespace desktop
