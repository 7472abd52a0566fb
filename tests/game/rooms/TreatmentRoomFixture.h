#pragma once

#include "game/rooms/RoomFixture.h"

#include "rooms/intestines/IntestinesToolView.h"
#include "rooms/intestines/IntestinesView.h"
#include "rooms/skin/SkinListView.h"
#include "rooms/skin/SkinToolView.h"
#include "rooms/skin/SkinView.h"

#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiData.h"
#include "framework/MoxiEffectLayer.h"

#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/MenuItem.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fctest {

/// The skin and intestines rooms reached as the player reaches them: the map, the hospital, the
/// check-up drawing the room's illness, its door. Room nodes are found by name paths from the
/// room's layout; fingers are held across frames to drive the tools move by move.
class TreatmentRoomFixture : public RoomFixture {
protected:
    static constexpr int kSkin = 2;
    static constexpr int kIntestines = 3;

    SkinView* skin = nullptr;
    IntestinesView* intestines = nullptr;

    /// Through the check-up's door `illness` with pet `pet`; the room is built and one frame has
    /// passed.
    void enterTreatment(int illness, int pet) {
        // The map's rating prompt is no part of these rooms.
        engine::KeyValueStore::getInstance().setBoolForKey("has_pingfen", true);
        startAt(3);
        MoxiData::getInstance().setPet(pet);
        std::srand(seedFor(illness));
        MoxiScreenManager::getInstance().changeScene(6, false);
        frames(1);
        playCheckUpToDoors();
        tap("men#" + std::to_string(illness));
        advance(1.0);
        frames(1);
    }
    SkinView* enterSkin(int pet = 2) {
        enterTreatment(kSkin, pet);
        skin = roomOf<SkinView>();
        EXPECT_NE(skin, nullptr) << "the right door led into no skin room";
        return skin;
    }
    IntestinesView* enterIntestines(int pet = 2) {
        enterTreatment(kIntestines, pet);
        intestines = roomOf<IntestinesView>();
        EXPECT_NE(intestines, nullptr) << "the right door led into no intestines room";
        return intestines;
    }

    /// A node below `root` by names, one level at a time; fails the test when a step is missing.
    static engine::Node* node(engine::Node* root, std::initializer_list<const char*> names) {
        engine::Node* n = root;
        std::string walked;
        for (const char* name : names) {
            walked += std::string("/") + name;
            n = n ? n->getChildByName(name) : nullptr;
            if (!n) {
                ADD_FAILURE() << "no node " << walked;
                return nullptr;
            }
        }
        return n;
    }

    /// The centre of a node in window pixels.
    static engine::Vec2 centre(const engine::Node* n) { return n ? centreOf(n) : engine::Vec2{}; }

    /// A finger held down across frames.
    struct Finger {
        TreatmentRoomFixture* f;
        int id;
        engine::Vec2 at;
        /// Moves the finger there and lets `framesAfter` frames pass.
        void move(const engine::Vec2& p, int framesAfter = 1) {
            at = p;
            f->touches().move(id, p);
            f->frames(framesAfter);
        }
        void up() { f->touches().up(id, at); }
    };
    /// A finger down at `p`; one frame follows.
    Finger press(const engine::Vec2& p) {
        Finger finger{this, touches().down(p), p};
        frames(1);
        return finger;
    }

    /// The dragged copy on the effect layer, or null.
    static engine::Sprite* dragCopy() {
        return dynamic_cast<engine::Sprite*>(MoxiEffectLayer::getInstance()->getChildByName("drop_view"));
    }
    /// Where the finger must be so that the copy's working point, `a` picture pixels right of its
    /// left edge and `b` below its top edge, lies on `target` (the target itself without a copy).
    static engine::Vec2 fingerForTip(const engine::Vec2& target, float a, float b) {
        engine::Sprite* copy = dragCopy();
        if (!copy) return target;
        const engine::Size s = copy->getContentSize();
        return {target.x + (s.width / 2.f - a) * copy->getScaleX(),
                target.y - (s.height / 2.f - b) * copy->getScaleY()};
    }
    /// `moves` moves, one a frame, each putting the working point a little left or right of
    /// `target` in turn.
    void rubAt(Finger& finger, const engine::Vec2& target, float a, float b, int moves) {
        for (int i = 0; i < moves; ++i) finger.move(fingerForTip(target + engine::Vec2{i % 2 ? 6.f : -6.f, 0.f}, a, b));
    }

    // --- The skin room ------------------------------------------------------------------

    /// The room's tray, read through its handle only while it is the room's child.
    SkinToolView* skinTray() const {
        for (engine::Node* c : skin->getChildren())
            if (c == SkinToolViewInstance) return SkinToolViewInstance;
        return nullptr;
    }
    engine::Node* skinTool(const char* name) const { return skinTray()->tool(name); }
    engine::Node* skinLayer(const char* name) const { return skin->getPetNode()->getChildByName(name); }
    engine::Node* skinNode(const char* name) const { return skin->getUINode()->getChildByName(name); }
    engine::Node* germ(int tag) const { return skinNode("xijun")->getChildByTag(tag); }
    /// The working point of each rubbing tool of the skin tray: right of the copy's left edge,
    /// below its top edge, in picture pixels.
    static engine::Vec2 skinTip(const std::string& tool) {
        if (tool == "tixudao") return {20.f, 20.f};
        if (tool == "jiguang") return {70.f, 60.f};
        return {10.f, 10.f};
    }
    /// Picks up `tool`, makes `moves` moves with its tip over the pet's `layer`, then lifts the
    /// finger unless `lift` is false and waits for the copy to fly back and the hand-over.
    Finger rubSkin(const char* tool, const char* layer, int moves, bool lift = true) {
        Finger f = press(centre(skinTool(tool)));
        const engine::Vec2 tip = skinTip(tool);
        rubAt(f, centre(skinLayer(layer)), tip.x, tip.y, moves);
        if (lift) {
            f.up();
            advance(0.6);
        }
        return f;
    }
    /// The detector's one move: the germs come out.
    void revealGerms() {
        Finger f = press(centre(skinTool("yiqi")));
        f.move(f.at + engine::Vec2{-40.f, 0.f});
        f.up();
        advance(0.4);
    }
    /// A germ dragged by `by` from its centre, one move, and released; waits out its removal.
    void flickGerm(int tag, engine::Vec2 by = {-30.f, 0.f}) {
        Finger f = press(centre(germ(tag)));
        f.move(f.at + by);
        f.up();
        advance(0.6);
    }
    /// The tray from its start until `stop` is the usable tool (the germs flicked on the way).
    void playSkinTrayUntil(const std::string& stop) {
        const std::vector<std::pair<const char*, const char*>> rubbing = {
            {"tixudao", "pi"}, {"yiqi", nullptr}, {"jiguang", "ban"}, {"yaogao", "yaogao"}, {"shengfaji", "mao"}};
        for (const auto& [tool, layer] : rubbing) {
            if (stop == tool) return;
            if (!layer) {
                revealGerms();
                for (int tag = 1; tag <= SkinView::kGermCount; ++tag) flickGerm(tag);
                advance(1.5); // the detector leaves, the laser turns usable
                continue;
            }
            rubSkin(tool, layer, 90);
        }
    }

    // --- The intestines room ------------------------------------------------------------

    engine::Node* bellyNode(const char* name) const { return intestines->getUINode()->getChildByName(name); }
    engine::Node* closeUpNode(const char* name) const { return intestines->getCloseUp()->getChildByName(name); }
    engine::Node* inside(const char* name) const { return intestines->getBelly()->getChildByName(name); }
    engine::Node* speciesNode(const char* name) const { return intestines->getSpeciesNode()->getChildByName(name); }
    engine::Node* thing(int tag) const { return speciesNode("shiwu")->getChildByTag(tag); }
    engine::Node* piece(int tag) const { return speciesNode("zhengkuai")->getChildByTag(tag); }
    engine::Node* binSlot() const { return intestines->getBin()->getChildByName("shiwu"); }
    size_t binned() const { return intestines->getBinHolder()->getChildrenCount(); }
    /// The room's tray, read through its handle only while it is the room's child.
    IntestinesToolView* bellyTray() const {
        for (engine::Node* c : intestines->getChildren())
            if (c == IntestinesToolViewInstance) return IntestinesToolViewInstance;
        return nullptr;
    }
    engine::Node* bellyTool(const char* name) const { return bellyTray()->tool(name); }

    /// The mouth tapped open once the room takes touches: its close-up comes, the mouth opens.
    void openMouth() {
        for (int i = 0; i < 60 && !intestines->getIsTouchOn(); ++i) frames(1);
        tap("zuiba");
        advance(0.6);
        tapAt(centre(closeUpNode("tishi")));
        frames(1);
    }
    /// The thing pulled out of the open mouth into the bin, then the wait for the swipe.
    void binTheThing() {
        Finger f = press(centre(closeUpNode("shiwu_")));
        advance(0.6); // the bin comes in
        f.move(centre(binSlot()));
        f.up();
        advance(1.6);
    }
    /// A swipe down over the belly; the panel opens and the tray slides in.
    void openPanel() {
        Finger f = press(centre(bellyNode("chang_")));
        f.move(f.at + engine::Vec2{0.f, -40.f});
        f.up();
        advance(1.6);
    }
    /// The tweezers' tip, 10 right of the copy's left edge and 10 above its bottom, on `target`.
    void tweezersAt(Finger& f, const engine::Vec2& target) {
        f.move(fingerForTip(target, 10.f, dragCopy()->getContentSize().height - 10.f));
    }
    /// Thing `tag` picked with the tweezers and dropped into the bin; waits for the copy to fly back.
    void carryToBin(int tag) {
        Finger f = press(centre(bellyTool("niezi")));
        tweezersAt(f, centre(thing(tag)));
        advance(intestines->getBin()->getPositionX() > 700.f ? 0.6 : 0.3); // closing, and the bin's first way in
        tweezersAt(f, centre(intestines->getBin()));
        f.up();
        advance(0.4);
    }
    /// From the door to the panel open with its tray in.
    void playToThePanel() {
        openMouth();
        binTheThing();
        openPanel();
    }

    static bool nextShown() {
        MoxiButtonLayer* bar = MoxiButtonLayer::getInstance();
        return bar && bar->getNextBtn() && bar->getNextBtn()->isVisible();
    }
    /// Taps the button bar's "next" by its name and plays on to the map: the celebration, and,
    /// when the treatment trophy is new, its award and the trophy room, left by the bar's map
    /// button.
    void tapNextToMap() {
        tap("mainbtn_next");
        for (int i = 0; i < 120 && currentScene() != 3 && currentScene() != 9; ++i) advance(0.1);
        if (currentScene() == 9) {
            advance(3.0); // the curtain breaks up
            tap("mainbtn_map");
            for (int i = 0; i < 60 && currentScene() != 3; ++i) advance(0.1);
        }
    }
};

} // namespace fctest
