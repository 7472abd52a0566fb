#pragma once

#include "game/GameFixture.h"

#include "rooms/checkup/CheckUpView.h"
#include "rooms/hospital/HospitalView.h"
#include "rooms/maternity/MaternityListView.h"
#include "rooms/maternity/MaternityToolView.h"
#include "rooms/maternity/MaternityView.h"

#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiData.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiMainLayer.h"
#include "framework/StepEndView.h"

#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace fctest {

/// The real game on its way through the hospital: the map first (as the player comes), then
/// scene 6 with a chosen illness, and helpers that play the check-up and the maternity tray the
/// way a finger would. Node paths are the runner's (front-most visible match).
class RoomFixture : public GameFixture {
protected:
    static constexpr float kUnit = 1080.f / 680.f; // design unit in window pixels at 1080 x 1920

    /// A seed under which the next draw of rand() % 3 + 1 gives `illness`.
    static unsigned seedFor(int illness) {
        for (unsigned seed = 1;; ++seed) {
            std::srand(seed);
            if (std::rand() % 3 + 1 == illness) return seed;
        }
    }

    /// The map, then the hospital with the check-up drawing `illness`; one frame follows.
    void enterHospital(int illness = 1) {
        // A player who has rated: no rating prompt over every third map these tests pass.
        engine::KeyValueStore::getInstance().setBoolForKey("has_pingfen", true);
        startAt(3);
        std::srand(seedFor(illness));
        MoxiScreenManager::getInstance().changeScene(6, false);
        frames(1);
    }
    /// Again from the map, as the player comes back (the game keeps running).
    void reenterHospital(int illness) {
        MoxiScreenManager::getInstance().changeScene(3, false);
        frames(1);
        std::srand(seedFor(illness));
        MoxiScreenManager::getInstance().changeScene(6, false);
        frames(1);
    }

    HospitalView* hospital() const { return dynamic_cast<HospitalView*>(MoxiMainLayer::getInstance()->getUINode()); }
    template <class Room>
    Room* roomOf() const {
        HospitalView* h = hospital();
        if (!h) return nullptr;
        for (engine::Node* c : h->getChildren())
            if (auto* r = dynamic_cast<Room*>(c)) return r;
        return nullptr;
    }
    CheckUpView* checkUp() const { return roomOf<CheckUpView>(); }
    MaternityView* maternity() const { return roomOf<MaternityView>(); }
    MaternityToolView* tray() const { return maternity() ? maternity()->getToolView() : nullptr; }

    /// Frames until the check-up opens its input (at most `limit`); -1 when it does not.
    int framesUntilOpen(int limit = 600) {
        for (int n = 0; n <= limit; ++n) {
            if (checkUp() && checkUp()->getIsTouchOn()) return n;
            frames(1);
        }
        return -1;
    }

    engine::Vec2 at(const std::string& path) {
        engine::Node* n = visible(path);
        return n ? centreOf(n) : engine::Vec2{};
    }
    /// Drags the stamp onto its place on the record and lifts the finger there.
    void stampRecord() { drag(at("yinzhang"), at("yinzhang_"), 0.25); }

    /// Plays the check-up from its building to the doors waiting.
    void playCheckUpToDoors() {
        ASSERT_GE(framesUntilOpen(), 0);
        tap("tingzhenqi");
        ASSERT_GE(framesUntilOpen(), 0);
        tap("xiangji");
        ASSERT_GE(framesUntilOpen(), 0);
        stampRecord();
        ASSERT_GE(framesUntilOpen(), 0);
        advance(0.6);
    }
    /// The check-up played through the right door into the maternity room.
    void enterMaternity() {
        enterHospital(1);
        playCheckUpToDoors();
        tap("men#1");
        advance(1.1);
        ASSERT_NE(maternity(), nullptr);
        advance(0.9); // the tray slides in
    }

    int pet() const { return MoxiData::getInstance().getPet(); }
    std::string petPath(const std::string& rest) const { return "pet/chongwu#" + std::to_string(pet()) + "/" + rest; }
    engine::Node* roomNode(const std::string& name) const {
        return maternity() ? maternity()->getUINode()->getChildByName(name) : nullptr;
    }
    engine::Node* petNode() const {
        engine::Node* pets = roomNode("pet");
        return pets ? pets->getChildByTag(pet()) : nullptr;
    }
    engine::Node* group(int baby) const {
        engine::Node* d = roomNode("jieshengyiqi");
        return d ? d->getChildByTag(baby) : nullptr;
    }
    std::string ringPath(int baby, int ring) const {
        return "jieshengyiqi/zu#" + std::to_string(baby) + "/xianquan" + std::to_string(ring);
    }

    /// A finger that picks up `tool`, goes to `finger` and moves `moves` times around it, one move a
    /// frame, then lifts; waits for the copy to fly back.
    void rub(const std::string& tool, engine::Vec2 finger, int moves) {
        const int id = touches().down(at(tool));
        frames(1);
        for (int i = 0; i < moves; ++i) {
            touches().move(id, finger + engine::Vec2{float(i % 5 * 4 - 8), float(i % 3 * 4 - 4)});
            frames(1);
        }
        touches().up(id);
        advance(0.4);
    }
    /// Where the finger goes so that the tool's working tip lies on `target`.
    static engine::Vec2 fingerFor(const std::string& tool, engine::Vec2 target) {
        const float s = kUnit;
        if (tool.find("guamaodao") != std::string::npos) return target + engine::Vec2{(150.f / 2 - 30.f) * s, 0.f};
        if (tool.find("xiaodushui") != std::string::npos)
            return target + engine::Vec2{(120.f / 2 - 10.f) * s, -(120.f / 2 - 10.f) * s};
        if (tool.find("BC") != std::string::npos) return target - engine::Vec2{0.f, 0.14999998f * 690.f * s};
        return target;
    }
    /// Rubs a tool's layer to its end (with the bar's first scale-in to spare) and waits for the
    /// hand-over.
    void rubDone(const std::string& tool, const std::string& target, int moves = 90) {
        rub(tool, fingerFor(tool, at(target)), moves);
        advance(0.2);
    }

    /// The whole tray up to the delivery device placed.
    void prepareBirth() {
        rubDone("kuang/tool1/maojin", "han");
        rubDone("kuang/tool1/guamaodao", petPath("pi"), 60);
        rubDone("kuang/tool1/xiaodushui", petPath("xiaodushui"), 60);
        drag("kuang/tool1/zhenguan", at(petPath("zhenguan/zhenguan")), 0.25);
        advance(1.0);
        tap(petPath("zhenguan/tuizhen"));
        advance(2.3);
        rubDone("kuang/tool2/ouheji", "5huai/ouheji", 60);
        rubDone("kuang/tool2/BC", "5huai/ouheji", 50);
        drag("kuang/tool2/yangqizhao", at("yangqizhao_"), 0.25);
        advance(0.8);
        drag("kuang/tool2/jieshengqi", at("jieshengyiqi"), 0.25);
        advance(1.0);
    }

    /// One finger through the given window points, `steps` moves (one a frame) between each two,
    /// then lifted unless `lift` is false; the finger's id.
    int strokeThrough(const std::vector<engine::Vec2>& p, int steps = 6, bool lift = true) {
        const int id = touches().down(p[0]);
        frames(1);
        for (size_t i = 1; i < p.size(); ++i) {
            for (int k = 1; k <= steps; ++k) {
                touches().move(id, p[i - 1] + (p[i] - p[i - 1]) * (float(k) / float(steps)));
                frames(1);
            }
        }
        if (lift) touches().up(id);
        return id;
    }
    /// The points of the rings of `baby`'s group, in the given order of ring numbers.
    std::vector<engine::Vec2> rings(int baby, std::initializer_list<int> order) {
        std::vector<engine::Vec2> p;
        for (int k : order) p.push_back(at(ringPath(baby, k)));
        return p;
    }
    /// Baby `baby`'s ring path, closed.
    void drawRings(int baby) { strokeThrough(baby == 1 ? rings(1, {1, 2, 3, 1}) : rings(baby, {1, 2, 3, 4, 1})); }
    /// The icon of nest `nest` in the strip (the strip's table holds it while it is on screen).
    MaternityListIconView* nestIcon(int nest) const {
        MaternityListView* list = maternity()->getListView();
        for (const auto& icon : list->getIcons())
            if (icon->getIconNum() == nest) return dynamic_cast<MaternityListIconView*>(icon.get());
        return nullptr;
    }
    /// Taps nest `nest` in the strip.
    void chooseNest(int nest) {
        MaternityListIconView* icon = nestIcon(nest);
        ASSERT_NE(icon, nullptr);
        tapAt(centreOf(icon));
        frames(1);
    }
    /// The newborn dragged into the spot of `baby`.
    void layBaby(int baby) {
        drag(at("5huai/wa"), at("pet_" + std::to_string(baby) + "/wa"), 0.25);
        advance(0.9);
    }
    /// Birth `baby` and lay it in nest `nest`.
    void deliver(int baby, int nest) {
        drawRings(baby);
        advance(1.3); // the group shrinks, the newborn pops in, the strip slides in and passes by
        chooseNest(nest);
        advance(0.3);
        layBaby(baby);
    }

    /// Whether the node is a sprite showing the picture of `file`.
    static bool showsPicture(engine::Node* node, const std::string& file) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        return sprite && sprite->getTexture() == engine::TextureCache::getInstance().addImage(file);
    }

    bool effectPlayed(const std::string& file) const {
        const auto e = effects();
        return std::find(e.begin(), e.end(), file) != e.end();
    }
    size_t effectCount(const std::string& file) const {
        const auto e = effects();
        return size_t(std::count(e.begin(), e.end(), file));
    }
    /// The hint hands on the effect layer (tapping, rubbing, sliding hand and arrow), by name.
    static std::vector<std::string> hintsShown() {
        std::vector<std::string> names;
        for (engine::Node* c : MoxiEffectLayer::getInstance()->getChildren()) {
            const std::string& n = c->getName();
            if (n == "click_head" || n == "circle_head" || n == "move_head" || n == "instruct_head") names.push_back(n);
        }
        return names;
    }
    static engine::Node* hintHand(const char* name) { return MoxiEffectLayer::getInstance()->getChildByName(name); }
    /// A node's own point (its position) in window pixels.
    static engine::Vec2 pointOf(const engine::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    /// Where the sliding hand shown now goes: it starts where it is and is halfway after 0.5 s
    /// of its 1 s slide. Lets that half second pass.
    engine::Vec2 slideEnd() {
        engine::Node* hand = hintHand("move_head");
        if (!hand) return {};
        const engine::Vec2 from = hand->getPosition();
        frames(30);
        return from + (hand->getPosition() - from) * 2.f;
    }
    static size_t dragCopies() {
        size_t n = 0;
        for (engine::Node* c : MoxiEffectLayer::getInstance()->getChildren()) n += c->getName() == "drop_view";
        return n;
    }
};

} // namespace fctest
