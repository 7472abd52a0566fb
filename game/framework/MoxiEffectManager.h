#pragma once

#include "framework/MoxiSingleton.h"

#include <functional>

namespace engine {
class Node;
}

/// Small effects the views share: a press bounce, the sparkle of a dressed item and the burst of
/// a finished task (both with the chime "lingling.mp3"). Holds no state.
class MoxiEffectManager {
public:
    static constexpr const char* kChime = "lingling.mp3";

    /// The one manager, created on first use and never destroyed.
    static MoxiEffectManager& getInstance();

    /// Grows the node to 1.2 x its scale and back (0.2 s each, back-out); with a `done`, calls
    /// it 0.4 s after the start.
    virtual void playBigToSmall(engine::Node* node, std::function<void()> done);
    /// Squeezes the node's width to 0.8 x and back (0.2 s each, back-out).
    virtual void playFineToWide(engine::Node* node);
    /// One of "sanhua1.plist".."sanhua3.plist" at the node, and the chime.
    virtual void addDressUpPar(engine::Node* node);
    /// One of "wancheng1.plist".."wancheng4.plist" at the node, and the chime.
    virtual void addFinishedPar(engine::Node* node);
    /// "texiao1.plist" at the node, and the chime.
    virtual void addchushengPar(engine::Node* node);

    virtual ~MoxiEffectManager() = default;

private:
    friend class MoxiInstance<MoxiEffectManager>;
    MoxiEffectManager() = default;
};
