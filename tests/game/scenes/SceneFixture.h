#pragma once

#include "game/GameFixture.h"

#include "framework/MoxiBaseView.h"
#include "framework/MoxiEffectLayer.h"
#include "framework/MoxiMainLayer.h"
#include "framework/MoxiUiLayer.h"

#include "engine/particle/ParticleSystem.h"

#include <new>
#include <string>
#include <vector>

namespace fctest {

/// A stand-in for another part's view, named so a test can find it.
class StandInView : public MoxiBaseView {
public:
    static StandInView* create(const std::string& name) {
        StandInView* view = finishCreate(new (std::nothrow) StandInView());
        if (view) view->setName(name);
        return view;
    }

protected:
    StandInView() = default;
};

/// The real game with helpers to reach the views of the scenes.
class SceneFixture : public GameFixture {
protected:
    using GameFixture::GameFixture;

    /// The first child of `layer` of type V, or null.
    template <class V>
    static V* childOf(engine::Node* layer) {
        if (!layer) return nullptr;
        for (engine::Node* n : layer->getChildren())
            if (auto* v = dynamic_cast<V*>(n)) return v;
        return nullptr;
    }
    /// The scene's view on the main layer, when it is a V.
    template <class V>
    static V* sceneView() {
        return childOf<V>(MoxiMainLayer::getInstance());
    }
    /// The particle systems on the effect layer made from a list of `count` particles (each
    /// burst of the pack has its own count).
    static int burstsOnEffectLayer(int count) {
        int found = 0;
        for (engine::Node* n : MoxiEffectLayer::getInstance()->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(n); p && p->getTotalParticles() == count) ++found;
        return found;
    }
    /// A point in window pixels of a node's centre (see GameFixture::centreOf).
    static engine::Vec2 at(const engine::Node* n) { return centreOf(n); }

    int hostCallsTo(const std::string& method) const {
        int n = 0;
        for (const auto& c : hostCalls())
            if (c.method == method) ++n;
        return n;
    }
};

} // namespace fctest
