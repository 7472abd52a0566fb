// One frame of the skin room while its pattern is being cut into the fur (a painting move of the
// big scissors every frame) and of the intestines room at its busiest (the belly panel open with
// its tray, the things pulsing, the stomach flickering, the sprayer held with its mist and rubbed
// over the liquid every frame), at 1080 x 1920 on the real game: the step alone, and the step with
// the drawing of the whole scene, beside the renderer's plain full-window picture.
#include "GameBench.h"

#include "rooms/common/ToolTrayView.h"
#include "rooms/intestines/IntestinesToolView.h"
#include "rooms/intestines/IntestinesView.h"
#include "rooms/skin/SkinListView.h"
#include "rooms/skin/SkinToolView.h"
#include "rooms/skin/SkinView.h"

#include "framework/MoxiData.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiViewRegistry.h"

#include "engine/event/EventDispatcher.h"

namespace {

using engine::Node;
using engine::Vec2;

constexpr int kFinger = 0;

using fcbench::centreOf;
using fcbench::touches;

/// A room of the hospital put where the check-up's right door puts it.
template <class Room>
Room* enterRoom(fcbench::GameBench& game, MoxiView entry) {
    MoxiData::getInstance().setPet(2);
    game.startAt(6, 0.5);
    auto* room = dynamic_cast<Room*>(MoxiViewRegistry::getInstance().createView(entry));
    Node* hospital = MoxiMainLayer::getInstance()->getUINode();
    hospital->removeAllChildren();
    hospital->addChild(room);
    game.advance(2.0);
    return room;
}

/// Where the finger goes so that the dragged copy's point `a` right of its left edge and `b`
/// below its top edge lies on `target`.
Vec2 fingerForTip(MoxiDropView* view, const Vec2& target, float a, float b) {
    engine::Sprite* copy = view->getDropingView();
    if (!copy) return target;
    const engine::Size s = copy->getContentSize();
    return {target.x + (s.width / 2.f - a) * copy->getScaleX(), target.y - (s.height / 2.f - b) * copy->getScaleY()};
}

/// The skin room with the fur regrown, the patterns in the strip and the big scissors in hand.
struct SkinCut {
    explicit SkinCut(fcbench::GameBench& game) {
        room = enterRoom<SkinView>(game, MoxiView::SkinRoom);
        Node* ui = room->getUINode();
        // The state the tray leaves: spots gone, the skin's layers faded back to 1, the fur
        // regrown, the germs flicked away, the detector and the tray gone.
        Node* pet = room->getPetNode();
        pet->getChildByName("ban")->setOpacity(0);
        pet->getChildByName("mao")->setOpacity(255);
        for (Node* germ : ui->getChildByName(SkinView::kGermName)->getChildren()) germ->setVisible(false);
        ui->getChildByName("yiqi")->setOpacity(255);
        ui->getChildByName("yiqi")->setPosition(1341.f, 388.87f);
        SkinToolViewInstance->frame()->setPositionX(SkinToolView::kFrameAwayX);
        room->onAddList(SKIN_LIST_HUAWEN);
        Node* scissors = ui->getChildByName(SkinView::kScissorsName);
        scissors->setScale(1.f);
        game.advance(1.0);
        fur = centreOf(room->getPetNode()->getChildByName("mao"));
        touches().dispatchTouchBegan(kFinger, centreOf(scissors));
        game.step();
    }
    ~SkinCut() { touches().dispatchTouchEnded(kFinger, fur); }
    /// The next painting move: the blade's tip sweeps to and fro across the fur, 24 px a move.
    void move() {
        const float x = float(step % 16 - 8) * 24.f;
        ++step;
        const float h = room->getDropingView() ? room->getDropingView()->getContentSize().height : 0.f;
        touches().dispatchTouchMoved(kFinger,
                                     fingerForTip(room, fur + Vec2{x, float(step % 3) * 20.f}, 10.f, h - 30.f));
    }
    SkinView* room = nullptr;
    Vec2 fur;
    int step = 0;
};

/// The intestines room with its panel open, the things back in the belly pulsing, the stomach
/// flickering and the sprayer in hand over the liquid.
struct BellySpray {
    explicit BellySpray(fcbench::GameBench& game) {
        room = enterRoom<IntestinesView>(game, MoxiView::IntestinesRoom);
        tap(game, room->getUINode()->getChildByName("zuiba"));
        game.advance(0.6);
        tap(game, room->getCloseUp()->getChildByName("tishi"));
        touches().dispatchTouchBegan(kFinger, centreOf(room->getCloseUp()->getChildByName("shiwu_")));
        game.advance(0.6);
        const Vec2 bin = centreOf(room->getBin()->getChildByName("shiwu"));
        touches().dispatchTouchMoved(kFinger, bin);
        touches().dispatchTouchEnded(kFinger, bin);
        game.advance(1.6);
        const Vec2 belly = centreOf(room->getUINode()->getChildByName("chang_"));
        touches().dispatchTouchBegan(kFinger, belly);
        touches().dispatchTouchMoved(kFinger, belly + Vec2{0.f, -40.f});
        touches().dispatchTouchEnded(kFinger, belly + Vec2{0.f, -40.f});
        game.advance(1.6);
        // The pieces broken, as the tweezers and the taps leave them: the sprayer is the tool.
        for (Node* f : room->getSpeciesNode()->getChildByName("suikuai")->getChildren()) f->setScale(1.f);
        IntestinesToolView* tray = IntestinesToolViewInstance;
        ToolTrayView::setUsable(tray->tool("niezi"), false);
        ToolTrayView::setUsable(tray->tool("penshuiqi"), true);
        liquid = centreOf(room->getBelly()->getChildByName("yeti"));
        touches().dispatchTouchBegan(kFinger, centreOf(tray->tool("penshuiqi")));
        game.step();
        this->tray = tray;
    }
    ~BellySpray() { touches().dispatchTouchEnded(kFinger, liquid); }
    static void tap(fcbench::GameBench& game, Node* n) {
        touches().dispatchTouchBegan(kFinger, centreOf(n));
        touches().dispatchTouchEnded(kFinger, centreOf(n));
        game.step();
    }
    void move() {
        const float x = float(step % 10 - 5) * 30.f;
        ++step;
        touches().dispatchTouchMoved(kFinger, fingerForTip(tray, liquid + Vec2{x, 0.f}, 20.f, 20.f));
    }
    IntestinesView* room = nullptr;
    IntestinesToolView* tray = nullptr;
    Vec2 liquid;
    int step = 0;
};

template <class Scene>
void stepOnly(benchmark::State& state) {
    fcbench::GameBench game;
    Scene scene(game);
    for (auto _ : state) {
        scene.move();
        game.step();
    }
}

template <class Scene>
void stepAndRender(benchmark::State& state) {
    fcbench::CanvasThreads threads(state);
    fcbench::GameBench game;
    Scene scene(game);
    for (auto _ : state) {
        scene.move();
        game.stepAndRender();
    }
}

void BM_SkinCutStep(benchmark::State& state) { stepOnly<SkinCut>(state); }
void BM_SkinCutFrame(benchmark::State& state) { stepAndRender<SkinCut>(state); }
void BM_BellySprayStep(benchmark::State& state) { stepOnly<BellySpray>(state); }
void BM_BellySprayFrame(benchmark::State& state) { stepAndRender<BellySpray>(state); }

void BM_PlainFullWindowPicture(benchmark::State& state) { fcbench::plainFullWindowPictureOnThreads(state); }

} // namespace

BENCHMARK(BM_SkinCutStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BellySprayStep)->Unit(benchmark::kMicrosecond);
// Threads that composite: 1, and the default of a machine with 8 or more processors.
BENCHMARK(BM_SkinCutFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BellySprayFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFullWindowPicture)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
