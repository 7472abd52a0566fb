// One frame of the hospital at 1080 x 1920: the check-up while the stethoscope waits (the pet,
// its sweat, the girl's blink and the tapping hand running) and while the doors wait, and the
// maternity room at its
// busiest, three babies in their nests while the fourth one's ring path is drawn under a held
// finger (guide line, pulsing rings) with bursts kept going. Step alone and step + render, beside
// the renderer's plain full-window picture in the same run.
#include "GameBench.h"

#include "framework/MoxiData.h"
#include "framework/MoxiEffectManager.h"
#include "framework/MoxiMainLayer.h"
#include "platform/MoxiSDKManager.h"
#include "rooms/checkup/CheckUpView.h"
#include "rooms/hospital/HospitalView.h"
#include "rooms/maternity/MaternityListView.h"
#include "rooms/maternity/MaternityView.h"

#include "engine/event/EventDispatcher.h"
#include "engine/math/Rect.h"
#include "engine/scene/NodePath.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::Vec2;

/// Plays the hospital with one finger, the way the tests' fixture does.
class Player {
public:
    explicit Player(fcbench::GameBench& game) : game_(game) {}

    Node* find(const std::string& path) const {
        std::string error;
        auto steps = engine::parseNodePath(path, error);
        return steps ? engine::findVisibleNode(engine::Director::getInstance().getRunningScene(), *steps) : nullptr;
    }
    Vec2 at(const std::string& path) const {
        Node* n = find(path);
        return n ? fcbench::centreOf(n) : Vec2{};
    }
    static engine::EventDispatcher& touches() { return fcbench::touches(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game_.step();
    }
    void tap(const std::string& path) {
        const Vec2 p = at(path);
        touches().dispatchTouchBegan(0, p);
        touches().dispatchTouchEnded(0, p);
    }
    /// Down at `from`, one move a frame along the line for `moves` frames, up at `to`.
    void drag(Vec2 from, Vec2 to, int moves = 15) {
        touches().dispatchTouchBegan(0, from);
        for (int i = 1; i <= moves; ++i) {
            frames(1);
            touches().dispatchTouchMoved(0, from + (to - from) * (float(i) / float(moves)));
        }
        touches().dispatchTouchEnded(0, to);
    }
    /// Picks up a tool and rubs `moves` times on the point, then lets the copy fly back.
    void rub(const std::string& tool, Vec2 finger, int moves) {
        touches().dispatchTouchBegan(0, at(tool));
        frames(1);
        for (int i = 0; i < moves; ++i) {
            touches().dispatchTouchMoved(0, finger + Vec2{float(i % 5 * 4 - 8), float(i % 3 * 4 - 4)});
            frames(1);
        }
        touches().dispatchTouchEnded(0, finger);
        game_.advance(0.6);
    }
    /// A stroke through the points, `steps` moves between two; the finger stays down.
    void stroke(const std::vector<Vec2>& p, int steps = 6) {
        touches().dispatchTouchBegan(0, p[0]);
        frames(1);
        for (size_t i = 1; i < p.size(); ++i) {
            for (int k = 1; k <= steps; ++k) {
                touches().dispatchTouchMoved(0, p[i - 1] + (p[i] - p[i - 1]) * (float(k) / float(steps)));
                frames(1);
            }
        }
    }
    std::vector<Vec2> rings(int baby, std::vector<int> order) const {
        std::vector<Vec2> p;
        for (int k : order) p.push_back(at("jieshengyiqi/zu#" + std::to_string(baby) + "/xianquan" + std::to_string(k)));
        return p;
    }

    CheckUpView* checkUp() const { return roomOf<CheckUpView>(); }
    MaternityView* maternity() const { return roomOf<MaternityView>(); }
    void waitUntilOpen() {
        for (int n = 0; n < 600 && !(checkUp() && checkUp()->getIsTouchOn()); ++n) frames(1);
    }

    void enterHospital() {
        game_.startAt(3, 0.1);
        for (unsigned seed = 1;; ++seed) {
            std::srand(seed);
            if (std::rand() % 3 + 1 == 1) {
                std::srand(seed);
                break;
            }
        }
        MoxiScreenManager::getInstance().changeScene(6, false);
        MoxiSDKManager::onBannerSuccess(); // the banner the hospital asks for lifts the main layer
        frames(1);
    }
    void playCheckUp() {
        waitUntilOpen();
        tap("tingzhenqi");
        waitUntilOpen();
        tap("xiangji");
        waitUntilOpen();
        drag(at("yinzhang"), at("yinzhang_"));
        waitUntilOpen();
        game_.advance(0.6);
        tap("men#1");
        game_.advance(2.0);
    }
    void prepareBirth() {
        const float s = float(fcbench::kWidth) / 680.f;
        rub("kuang/tool1/maojin", at("han"), 90);
        rub("kuang/tool1/guamaodao", at("pet/chongwu/pi") + Vec2{45.f * s, 0.f}, 60);
        rub("kuang/tool1/xiaodushui", at("pet/chongwu/xiaodushui") + Vec2{50.f * s, -50.f * s}, 60);
        drag(at("kuang/tool1/zhenguan"), at("pet/chongwu/zhenguan/zhenguan"));
        game_.advance(1.0);
        tap("pet/chongwu/zhenguan/tuizhen");
        game_.advance(2.3);
        rub("kuang/tool2/ouheji", at("5huai/ouheji"), 60);
        rub("kuang/tool2/BC", at("5huai/ouheji") - Vec2{0.f, 0.15f * 690.f * s}, 50);
        drag(at("kuang/tool2/yangqizhao"), at("yangqizhao_"));
        game_.advance(0.8);
        drag(at("kuang/tool2/jieshengqi"), at("jieshengyiqi"));
        game_.advance(1.0);
    }
    void deliver(int baby) {
        std::vector<int> order = baby == 1 ? std::vector<int>{1, 2, 3, 1} : std::vector<int>{1, 2, 3, 4, 1};
        stroke(rings(baby, order));
        touches().dispatchTouchEnded(0, rings(baby, {1})[0]);
        game_.advance(1.3);
        MaternityListView* list = maternity()->getListView();
        tapAt(fcbench::centreOf(list->getIcons()[size_t(baby)].get()));
        game_.advance(0.3);
        drag(at("5huai/wa"), at("pet_" + std::to_string(baby) + "/wa"));
        game_.advance(0.9);
    }
    void tapAt(Vec2 p) {
        touches().dispatchTouchBegan(0, p);
        touches().dispatchTouchEnded(0, p);
    }

private:
    template <class Room>
    Room* roomOf() const {
        auto* hospital = dynamic_cast<HospitalView*>(MoxiMainLayer::getInstance()->getUINode());
        if (!hospital) return nullptr;
        for (Node* c : hospital->getChildren())
            if (auto* r = dynamic_cast<Room*>(c)) return r;
        return nullptr;
    }
    fcbench::GameBench& game_;
};

void checkUpWaiting(fcbench::GameBench& game) {
    Player player(game);
    player.enterHospital();
    player.waitUntilOpen(); // the stethoscope waits for its tap
    game.advance(1.0);
}

void BM_CheckUpStep(benchmark::State& state) {
    fcbench::GameBench game;
    checkUpWaiting(game);
    if (!Player(game).checkUp()) state.SkipWithError("the hospital did not open its check-up");
    for (auto _ : state) game.step();
}
BENCHMARK(BM_CheckUpStep)->Unit(benchmark::kMicrosecond);

void BM_CheckUpStepAndRender(benchmark::State& state) {
    fcbench::CanvasThreads threads(state);
    fcbench::GameBench game;
    checkUpWaiting(game);
    for (auto _ : state) game.stepAndRender();
}
BENCHMARK(BM_CheckUpStepAndRender)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

/// The doors waiting: the record aside, the hands tapping over the doors, and the dimmer, grown
/// over the whole window for the record, faded to opacity 1 and still drawn.
void checkUpDoors(fcbench::GameBench& game) {
    Player player(game);
    player.enterHospital();
    player.waitUntilOpen();
    player.tap("tingzhenqi");
    player.waitUntilOpen();
    player.tap("xiangji");
    player.waitUntilOpen();
    player.drag(player.at("yinzhang"), player.at("yinzhang_"));
    player.waitUntilOpen();
    game.advance(1.0);
}

void BM_CheckUpDoorsStep(benchmark::State& state) {
    fcbench::GameBench game;
    checkUpDoors(game);
    if (!Player(game).checkUp() || !Player(game).checkUp()->getIsDoorOn()) state.SkipWithError("no doors");
    for (auto _ : state) game.step();
}
BENCHMARK(BM_CheckUpDoorsStep)->Unit(benchmark::kMicrosecond);

void BM_CheckUpDoorsStepAndRender(benchmark::State& state) {
    fcbench::CanvasThreads threads(state);
    fcbench::GameBench game;
    checkUpDoors(game);
    if (!Player(game).checkUp() || !Player(game).checkUp()->getIsDoorOn()) state.SkipWithError("no doors");
    for (auto _ : state) game.stepAndRender();
}
BENCHMARK(BM_CheckUpDoorsStepAndRender)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

/// The maternity room with three babies in their nests and the fourth one's ring path held half
/// drawn, so the guide line is up and rings pulse; a burst on the nests and birth particles on
/// the newborn are started again every half second so particles are always in flight.
class BusyMaternity {
public:
    explicit BusyMaternity(fcbench::GameBench& game) : game_(game), player_(game) {
        player_.enterHospital();
        player_.playCheckUp();
        player_.prepareBirth();
        for (int baby = 1; baby <= 3; ++baby) player_.deliver(baby);
        player_.stroke(player_.rings(4, {1, 2, 3}));
        player_.touches().dispatchTouchMoved(0, player_.at("jieshengyiqi/zu#4/xianquan3") + Vec2{-140.f, 60.f});
        room_ = player_.maternity();
    }
    void frame() {
        if (++frames_ % 30 == 0 && room_) {
            MoxiEffectManager::getInstance().addFinishedPar(room_->getUINode()->getChildByName("pet_3"));
            room_->addchushengPar(room_->getUINode()->getChildByName("wa"));
        }
        game_.step();
    }
    bool ready() const { return room_ && room_->getLineNode() && MoxiData::getInstance().getPetWa() == 4; }

private:
    fcbench::GameBench& game_;
    Player player_;
    MaternityView* room_ = nullptr;
    int frames_ = 0;
};

void BM_MaternityBusiestStep(benchmark::State& state) {
    fcbench::GameBench game;
    BusyMaternity room(game);
    if (!room.ready()) state.SkipWithError("the maternity room did not reach its fourth ring path");
    for (auto _ : state) room.frame();
}
BENCHMARK(BM_MaternityBusiestStep)->Unit(benchmark::kMicrosecond);

void BM_MaternityBusiestStepAndRender(benchmark::State& state) {
    fcbench::CanvasThreads threads(state);
    fcbench::GameBench game;
    BusyMaternity room(game);
    if (!room.ready()) state.SkipWithError("the maternity room did not reach its fourth ring path");
    for (auto _ : state) {
        room.frame();
        game.render();
        benchmark::DoNotOptimize(game.renderer().picture());
    }
}
BENCHMARK(BM_MaternityBusiestStepAndRender)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Threads that composite: 1, and the default of a machine with 8 or more processors.
BENCHMARK(fcbench::plainFullWindowPictureOnThreads)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
