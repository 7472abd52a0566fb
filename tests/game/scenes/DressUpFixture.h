#pragma once

#include "game/scenes/SceneFixture.h"

#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiData.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiScreenManager.h"
#include "scenes/trophy/TrophyManager.h"

#include "engine/particle/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/ArmatureDisplay.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/MenuItem.h"

#include <algorithm>
#include <string>

namespace fctest {

/// The real game for the costume scenes: started, passed through the map (which hides "next" as
/// play does) and then switched without the curtain to the scene under test. Trophy awards are
/// recorded without their popup, so one test can go from room to room.
class DressUpFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // A player who has rated: no rating prompt over every third map these tests pass.
        engine::KeyValueStore::getInstance().setBoolForKey("has_pingfen", true);
        start(true);
        // The button bar folds its fan 0.3 s after it is built; until then it takes every touch.
        advance(0.5);
        TrophyManager::getInstance().setOpenTrophyPopup([] { return false; });
    }

    /// Switches to `scene` at once from the map, then one frame.
    void open(int scene) {
        MoxiScreenManager::getInstance().changeScene(SCENE_MAP, false);
        frames(1);
        MoxiScreenManager::getInstance().changeScene(scene, false);
        frames(1);
    }

    static MoxiData& data() { return MoxiData::getInstance(); }

    /// The file a sprite shows, relative to the pack ("2/1/toufa3.png"), or "" for none.
    static std::string pictureOf(const engine::Node* node) {
        auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        if (!sprite || !sprite->getTexture()) return "";
        const std::string path = sprite->getTexture()->getPath();
        const std::string pack = std::string(FC_BINARY_DIR) + "/assets/";
        return path.rfind(pack, 0) == 0 ? path.substr(pack.size()) : path;
    }

    /// What a slot shows: "" when empty, the picture of a single sprite, or "skeleton NAME" for a
    /// skeletal view (its armature's name); several children are joined with '+'.
    static std::string contentOf(const engine::Node* slot) {
        if (!slot) return "<no slot>";
        std::string out;
        for (engine::Node* c : slot->getChildren()) {
            if (!out.empty()) out += "+";
            const engine::ArmatureDisplay* armature =
                c->getChildrenCount() == 1 ? dynamic_cast<engine::ArmatureDisplay*>(c->getChildren()[0]) : nullptr;
            out += armature ? "skeleton " + armature->getArmatureData().name : pictureOf(c);
        }
        return out;
    }

    /// Particle systems on the effect layer (bursts and sparkles).
    static size_t particles() {
        size_t n = 0;
        for (engine::Node* c : MoxiEffectLayer::getInstance()->getChildren())
            n += dynamic_cast<engine::ParticleSystem*>(c) != nullptr;
        return n;
    }
    size_t effectCount(const std::string& file) const {
        const auto all = effects();
        return size_t(std::count(all.begin(), all.end(), file));
    }
    static bool nextShown() { return MoxiButtonLayer::getInstance()->getNextBtn()->isVisible(); }
    static bool won(int trophy) { return TrophyManager::getInstance().getTrophy(trophy).open; }
};

} // namespace fctest
