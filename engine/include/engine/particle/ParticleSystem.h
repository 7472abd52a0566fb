#pragma once

#include "engine/base/RefPtr.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/particle/ParticleConfig.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A particle emitter node driven by a `ParticleConfig` design.
///
/// The emitter sits at the node's content origin; particles are drawn through the node's
/// transform, so scaling the node scales the whole effect. The design's source position is
/// where the node starts (placing the node moves the emitter), and its source position variance
/// spreads particles around the emitter.
///
/// Emission: while active, the system emits `getEmissionRate()` particles a second (the
/// design's particle count over its life span) as long as fewer than `getTotalParticles()` are
/// alive; it stops emitting once `getDuration()` seconds have passed (never for -1). A step
/// first ages and moves the living particles, then emits the ones due. Particles live out
/// their life after emission stops; the system is finished when it is not active and has no
/// particles left. A finished system drops its per-frame update and draws nothing, so one that
/// stays in the tree costs almost nothing; with auto-remove it takes itself out of its parent.
///
/// Random values come from the system's own generator: the same seed and the same steps give the
/// same particles. Each new system takes the next seed of a process-wide sequence.
class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = -1.f;

    /// Where particles stay when the emitter moves.
    enum class PositionType {
        Free,    ///< where they were emitted, in world space
        Grouped, ///< with the emitter
    };

    /// One living particle. Positions are in the node's content space, relative to where the
    /// particle was emitted (free particles) or to the emitter (grouped ones).
    struct Particle {
        Vec2 pos;
        Vec2 origin; ///< world position of the emitter at emission (free particles)
        Color4F colour;
        Color4F deltaColour;
        float size = 0.f;
        float deltaSize = 0.f;
        float rotation = 0.f; ///< degrees, clockwise
        float deltaRotation = 0.f;
        float timeToLive = 0.f;
        // Gravity mode.
        Vec2 velocity;
        float radialAccel = 0.f;
        float tangentialAccel = 0.f;
        // Radius mode.
        float angle = 0.f; ///< radians
        float angularSpeed = 0.f; ///< radians per second
        float radius = 0.f;
        float deltaRadius = 0.f;
    };

    /// A running system from a particle property list found through the search paths. A missing or
    /// broken file is logged and gives a system that is finished at once (never null).
    static ParticleSystem* create(const std::string& plistFile);
    /// A running system from a design.
    static ParticleSystem* createWithConfig(const ParticleConfig& config);

    // --- Emission ------------------------------------------------------------------------
    /// Starts over: no particles, time zero, active.
    void resetSystem();
    /// Stops emitting; living particles live out their life.
    void stopSystem();
    bool isActive() const { return active_; }
    /// Not active and no particle alive.
    bool isFinished() const { return !active_ && particles_.empty(); }
    /// Remove the node from its parent once finished.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    int getTotalParticles() const { return total_; }
    /// Seconds of emission; -1 for ever.
    float getDuration() const { return duration_; }
    void setDuration(float duration);
    /// Particles a second.
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float rate);
    /// Seconds since the last reset.
    float getElapsed() const { return static_cast<float>(elapsed_); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    const ParticleConfig& getConfig() const { return config_; }

    PositionType getPositionType() const { return positionType_; }
    void setPositionType(PositionType type) { positionType_ = type; }

    // --- Look ----------------------------------------------------------------------------
    /// The picture every particle shows (centred, `size` points across); null draws nothing.
    void setTexture(Texture2D* texture) { texture_ = texture; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    /// Additive means the source is added to what is below (destination factor one).
    bool isBlendAdditive() const { return blend_.dst == BlendFactor::One; }
    void setBlendAdditive(bool additive);

    // --- Randomness ----------------------------------------------------------------------
    void setRandomSeed(uint64_t seed);
    /// Restarts the sequence of seeds new systems take.
    static void setDefaultSeed(uint64_t seed);

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    ParticleSystem() = default;
    bool initWithConfig(const ParticleConfig& config);

private:
    float random01();
    float random11() { return random01() * 2.f - 1.f; }
    void emitOne(const Vec2& emitterWorld);
    void finishIfDone();

    ParticleConfig config_;
    std::vector<Particle> particles_;
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
    PositionType positionType_ = PositionType::Free;
    int total_ = 0;
    float duration_ = 0.f;
    float emissionRate_ = 0.f;
    double elapsed_ = 0.0;
    double emitOwed_ = 0.0;
    bool active_ = false;
    bool autoRemove_ = false;
    uint64_t rng_ = 0;
};

} // namespace engine
