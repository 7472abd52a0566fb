// The icon memory bound against the case that once took the game to 2 GB: 120 promoted apps whose
// 20 KB icons would each decode to 2048 x 2048 (16 MiB). A stand-in promotion server on loopback
// serves the lists and the icons; the game on the title screen fetches every icon through its
// icon loop, then the app wall shows all 120 and is drawn. Reported as counters, against the game's
// own footprint on the title before any promotion arrived (measured in the same run):
//   heap_peak_MiB   the most heap in use above it at any frame,
//   rss_peak_MiB    the growth of the process's peak resident size,
//   icons_MiB       the bytes the kept icons hold.
// The goal: both peaks within 64 MiB.
#include "GameBench.h"

#include "services/applist/AppManager.h"
#include "services/appwall/AppView.h"

#include "engine/net/HttpClient.h"

#include <httplib.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int kApps = 120;
constexpr double kMiB = 1024.0 * 1024.0;

double heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

/// The process's peak resident size so far (VmHWM), in bytes.
double peakResident() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib * 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0.0;
}

/// The lists (failing until `open` is set, so the title's own footprint can be measured first)
/// and one icon body for every app.
class StandInServer {
public:
    StandInServer() {
        const engine::Image big(2048, 2048, 0x3366ccffu);
        const std::vector<uint8_t> png = big.encodePng();
        icon_.assign(png.begin(), png.end());
        server_.Get(R"(/port/api/appList.*)", [this](const httplib::Request& req, httplib::Response& res) {
            if (!open) {
                res.status = 503;
                return;
            }
            const std::string type = req.get_param_value("type");
            const int n = type == "5" ? kApps : 1;
            std::string apps;
            for (int i = 0; i < n; ++i) {
                const std::string name = "t" + type + "_" + std::to_string(i);
                apps += std::string(i ? "," : "") + "{\"app_name\":\"" + name + "\",\"app_link\":\"market://details?id=" +
                        name + "\",\"app_image\":\"" + base() + "/icon/" + name + ".png\"}";
            }
            res.set_content("{\"data\":{\"apps\":[" + apps + "]}}", "application/json");
        });
        server_.Get(R"(/icon/.*)", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(icon_, "image/png");
        });
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StandInServer() {
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::size_t iconBytes() const { return icon_.size(); }

    std::atomic<bool> open{false};

private:
    httplib::Server server_;
    std::thread thread_;
    std::string icon_;
    int port_ = 0;
};

/// One frame as the headless runner steps it: the replies in flight are ready first.
void frame(fcbench::GameBench& game) {
    auto& http = engine::HttpClient::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (http.readyReplyCount() < http.inFlightCount() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    game.step();
}

void BM_IconMemoryWithHugeIcons(benchmark::State& state) {
    for (auto _ : state) {
        StandInServer server;
        fcbench::GameBench game;
        PromoSettings::getInstance().setBaseUrl(server.base());
        game.startAt(SCENE_HOME);
        game.render();
        const double heapBase = heapInUse();
        const double rssBase = peakResident();
        double heapPeak = heapBase;

        server.open = true;
        AppManager& apps = AppManager::getInstance();
        auto allIcons = [&] {
            if (apps.HuoBaoList.size() < std::size_t(kApps)) return false;
            return std::all_of(apps.HuoBaoList.begin(), apps.HuoBaoList.end(), [](const APP_TYPE& a) { return bool(a.app_icon); });
        };
        // The lists come on their backoff, then the loop fetches one icon every 0.2 s.
        for (int f = 0; f < 60 * 120 && !allIcons(); ++f) {
            frame(game);
            heapPeak = std::max(heapPeak, heapInUse());
        }
        auto* scene = engine::Director::getInstance().getRunningScene();
        scene->addChild(AppView::create());
        for (int f = 0; f < 60 * 8; ++f) {
            frame(game);
            if (f % 20 == 0) game.render();
            heapPeak = std::max(heapPeak, heapInUse());
        }
        game.render();
        heapPeak = std::max(heapPeak, heapInUse());

        state.counters["heap_peak_MiB"] = (heapPeak - heapBase) / kMiB;
        state.counters["rss_peak_MiB"] = (peakResident() - rssBase) / kMiB;
        state.counters["icons_MiB"] = double(apps.iconBytes()) / kMiB;
        state.counters["icons_fetched"] = double(std::count_if(apps.HuoBaoList.begin(), apps.HuoBaoList.end(),
                                                               [](const APP_TYPE& a) { return a.app_icon && !a.app_icon->empty(); }));
        state.counters["icon_file_KiB"] = double(server.iconBytes()) / 1024.0;
    }
}

} // namespace

BENCHMARK(BM_IconMemoryWithHugeIcons)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
