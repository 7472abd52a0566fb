#pragma once

#include "game/GameFixture.h"

#include "services/PromoSettings.h"

#include "engine/net/HttpClient.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fctest {

/// A promotion server on 127.0.0.1 with scripted answers, by request target ("/port/api/appList?
/// type=1"). Unscripted targets are answered 404. A target marked as hanging holds its answer
/// until the server is stopped, like a server that never answers.
class PromoTestServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string type = "application/json";
        bool hang = false;
    };

    PromoTestServer() {
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            Reply reply;
            bool found = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                hits_.push_back(req.target);
                auto it = replies_.find(req.target);
                if (it != replies_.end()) {
                    reply = it->second;
                    found = true;
                }
            }
            if (reply.hang) {
                std::unique_lock<std::mutex> lock(mutex_);
                released_.wait_for(lock, std::chrono::seconds(20), [this] { return stopping_; });
            }
            res.status = found ? reply.status : 404;
            res.set_content(found ? reply.body : std::string("{}"), reply.type.c_str());
        });
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~PromoTestServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void answer(const std::string& target, Reply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_[target] = std::move(reply);
    }
    void answer(const std::string& target, int status, std::string body) { answer(target, Reply{status, std::move(body)}); }
    void hang(const std::string& target) {
        Reply r;
        r.hang = true;
        answer(target, r);
    }

    /// Lets every held answer go (later requests to hanging targets are answered at once).
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
    }

    /// Waits (in real time, at most 3 s) until `target` was asked for `n` times.
    bool waitForHits(const std::string& target, int n) const {
        for (int i = 0; i < 3000; ++i) {
            if (hits(target) >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    /// Requests received so far for `target`.
    int hits(const std::string& target) const {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const auto& h : hits_) n += h == target;
        return n;
    }
    std::vector<std::string> allHits() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> hits_;
};

/// The list targets of the promotion server.
inline const std::string kExitList = "/port/api/appList?type=1";
inline const std::string kNewList = "/port/api/appList?type=2";
inline const std::string kHotList = "/port/api/appList?type=5";
inline const std::string kPolicy = "/port/api/protocal?p_type=1";

/// A small PNG of w x h (one colour).
inline std::string pngBody(unsigned w, unsigned h) {
    engine::Image image(w, h, 0x3366ccffu);
    const auto bytes = image.encodePng();
    return std::string(bytes.begin(), bytes.end());
}

/// A list reply of `n` apps named `prefix0`.., links "market://details?id=org.test.<prefix><i>",
/// icons at `<base>/icon/<prefix><i>.png`.
inline std::string appList(const std::string& base, const std::string& prefix, int n) {
    std::string apps;
    for (int i = 0; i < n; ++i) {
        const std::string name = prefix + std::to_string(i);
        if (i) apps += ",";
        apps += "{\"app_id\":" + std::to_string(i) + ",\"app_name\":\"" + name +
                "\",\"app_link\":\"market://details?id=org.test." + name + "\",\"app_image\":\"" + base + "/icon/" +
                name + ".png\",\"ac_image1\":\"\",\"ac_image2\":\"\"}";
    }
    return "{\"code\":200,\"data\":{\"apps\":[" + apps + "]}}";
}

/// The real game against a promotion server of the test's own.
class PromoFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        PromoSettings::getInstance().setBaseUrl(server.base());
    }

    /// Resets the game for a fresh start on the fixture's window, with a notch of `topInset` px
    /// (the safe area set) when it is not 0; the promotion address is set again.
    void resetForStart(float topInset) {
        MoxiGame::resetForTesting();
        engine::Director::getInstance().reset();
        engine::Director::getInstance().setWinSize(window());
        if (topInset != 0.f) {
            const engine::Size w = window();
            engine::Director::getInstance().setSafeAreaRect({0.f, 0.f, w.width, w.height - topInset});
        }
        PromoSettings::getInstance().setBaseUrl(server.base());
    }

    /// Serves `n` apps on each list with their icons (sizes vary by position).
    void serveLists(int exit, int fresh, int hot) {
        server.answer(kExitList, 200, appList(server.base(), "exit", exit));
        server.answer(kNewList, 200, appList(server.base(), "new", fresh));
        server.answer(kHotList, 200, appList(server.base(), "hot", hot));
        for (auto [prefix, n] : {std::pair<const char*, int>{"exit", exit}, {"new", fresh}, {"hot", hot}}) {
            for (int i = 0; i < n; ++i) {
                PromoTestServer::Reply icon;
                icon.body = pngBody(40u + unsigned(i), 30u + unsigned(i));
                icon.type = "image/png";
                server.answer("/icon/" + std::string(prefix) + std::to_string(i) + ".png", icon);
            }
        }
    }

    /// Waits (in real time, at most 5 s) until every request in flight has its reply ready, so
    /// replies arrive on the same frame every run, as the headless runner steps them.
    static void waitForReplies() {
        auto& http = engine::HttpClient::getInstance();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (http.readyReplyCount() < http.inFlightCount() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    void pump(int count) {
        for (int i = 0; i < count; ++i) {
            waitForReplies();
            frames(1);
        }
    }
    void pumpSeconds(double seconds) { pump(std::max(1, int(seconds * 60.0 + 0.5))); }

    PromoTestServer server;
};

} // namespace fctest
