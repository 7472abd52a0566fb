/*
 * Emits, moves and draws particles as a ParticleConfig describes. Setup through initWithConfig()
 * ends in resetSystem(), which schedules update(). Each update ages and moves the live particles,
 * then emits new ones while active_ is set; draw() turns them into textured quads. active_ governs
 * emission alone, so particles already out live on after stopSystem(). Once isFinished() holds,
 * finishIfDone() ends the updates and may remove the node. Random values come from rng_, so the
 * same seed and the same steps repeat the same draws.
 */
#include "engine/particle/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace engine {

namespace {

// Absorbs the rounding of summed frame times (ten steps of 0.1 s make one second).
constexpr double kTimeTolerance = 1e-6;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// splitMix() advances this for each system set up, so systems differ from one another while a run
// with the same creation order repeats.
uint64_t gNextSeed = 0x5eed5eedULL;

// Changes state as well as returning a value. The mixing makes neighbouring seeds give unrelated
// results.
uint64_t splitMix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Non-finite channels become 0 first, since std::clamp would let NaN through. Infinity therefore
// ends as 0, not 1.
Color4F clamp01(const Color4F& c) {
    auto f = [](float v) { return std::clamp(finiteOr(v, 0.f), 0.f, 1.f); };
    return {f(c.r), f(c.g), f(c.b), f(c.a)};
}

bool knownFactor(uint32_t v) {
    switch (v) {
    case 0: case 1: case 0x0300: case 0x0301: case 0x0302: case 0x0303:
    case 0x0304: case 0x0305: case 0x0306: case 0x0307:
        return true;
    default:
        return false;
    }
}

// One unknown factor replaces the pair, so a value outside knownFactor() is never cast to
// BlendFactor.
BlendFunc blendOf(const ParticleConfig& c, const std::string& name) {
    if (!knownFactor(c.blendSource) || !knownFactor(c.blendDestination)) {
        FC_LOGW("particle", "%s: unknown blend factors %u / %u, drawing with alpha blending", name.c_str(),
                c.blendSource, c.blendDestination);
        return BlendFunc::alphaNonPremultiplied();
    }
    return {static_cast<BlendFactor>(c.blendSource), static_cast<BlendFactor>(c.blendDestination)};
}

/// The design's picture: the embedded one, else the named file beside the design, else the named
/// file through the search paths. Null (logged) when there is none.
Texture2D* textureOf(const ParticleConfig& c, const std::string& name) {
    TextureCache& cache = TextureCache::getInstance();
    if (c.embeddedImage && !c.embeddedImage->empty()) {
        // Without a source path there is nothing to build a shared key from, so each such system
        // gets its own texture.
        if (c.sourcePath.empty()) return Texture2D::create(*c.embeddedImage);
        // Systems made from one file share the decoded picture.
        const std::string key = c.sourcePath + "#" + c.textureFileName;
        if (Texture2D* t = cache.getTextureForKey(key)) return t;
        return cache.addImage(*c.embeddedImage, key);
    }
    if (c.textureFileName.empty()) {
        FC_LOGE("particle", "%s: no picture named or embedded; particles stay invisible", name.c_str());
        return nullptr;
    }
    if (!c.sourcePath.empty()) {
        const std::filesystem::path beside = std::filesystem::path(c.sourcePath).parent_path() / c.textureFileName;
        std::error_code ec;
        // The error_code form returns false for a missing or unreachable path instead of throwing.
        // A file that exists but does not load falls through to the search paths.
        if (std::filesystem::is_regular_file(beside, ec)) {
            if (Texture2D* t = cache.addImage(beside.string())) return t;
        }
    }
    Texture2D* t = cache.addImage(c.textureFileName);
    if (!t) FC_LOGE("particle", "%s: picture %s missing; particles stay invisible", name.c_str(), c.textureFileName.c_str());
    return t;
}

} // namespace

// Returns a node even when the design cannot be loaded: it is then built from a default
// ParticleConfig, and callers need no null check for that case.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    std::optional<ParticleConfig> config = ParticleConfig::loadFile(plistFile);
    if (!config) {
        FC_LOGE("particle", "particle design %s unusable; the effect is left out", plistFile.c_str());
        config = ParticleConfig{};
    }
    return createWithConfig(*config);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* system = new ParticleSystem();
    system->init();
    system->initWithConfig(config);
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    config_ = config;
    rng_ = splitMix(gNextSeed);
    const std::string name = config.sourcePath.empty() ? std::string("particle design") : config.sourcePath;
    // Clamped again because a config can be built in code without passing through parse().
    total_ = std::clamp(config.maxParticles, 0, ParticleConfig::kMaxParticles);
    particles_.reserve(static_cast<size_t>(total_));
    duration_ = finiteOr(config.duration, 0.f);
    if (duration_ < 0.f) duration_ = DURATION_INFINITY;
    const float life = finiteOr(config.lifespan, 0.f);
    // The rate at which births balance deaths when the system is full: 100 particles living 2
    // seconds need 50 per second. Without a positive life the rate is 0, which also avoids
    // dividing by zero.
    emissionRate_ = life > 0.f ? static_cast<float>(total_) / life : 0.f;
    if (total_ > 0 && life <= 0.f)
        FC_LOGW("particle", "%s: particles without a life span; nothing is emitted", name.c_str());
    blend_ = blendOf(config, name);
    setPosition(Vec2{finiteOr(config.sourcePosition.x, 0.f), finiteOr(config.sourcePosition.y, 0.f)});
    // An empty design skips the lookup, so it loads no picture and logs no missing one.
    if (total_ > 0) texture_ = textureOf(config, name);
    if (total_ > 0) {
        resetSystem();
    } else {
        active_ = false;
    }
    return true;
}

// Non-finite input becomes 0 seconds and any negative value becomes endless. Elsewhere duration_
// >= 0 is the test for a timed system.
void ParticleSystem::setDuration(float duration) {
    duration_ = !std::isfinite(duration) ? 0.f : (duration < 0.f ? DURATION_INFINITY : duration);
}

void ParticleSystem::setEmissionRate(float rate) { emissionRate_ = std::isfinite(rate) && rate > 0.f ? rate : 0.f; }

void ParticleSystem::setBlendAdditive(bool additive) {
    blend_ = additive ? BlendFunc::additive() : BlendFunc::alphaNonPremultiplied();
}

// Works on a copy because splitMix() changes its argument. gNextSeed is untouched, so other
// systems keep their seeds, and draws already made stay as they are.
void ParticleSystem::setRandomSeed(uint64_t seed) {
    uint64_t s = seed;
    rng_ = splitMix(s);
}

void ParticleSystem::setDefaultSeed(uint64_t seed) { gNextSeed = seed; }

float ParticleSystem::random01() {
    // xorshift64*: small, fast and the same on every platform.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    const uint64_t out = rng_ * 0x2545f4914f6cdd1dULL;
    // The shift leaves 24 bits, which a float holds exactly, so the result runs from 0 to
    // 16777215/16777216 and never reaches 1.
    return static_cast<float>(out >> 40) * (1.f / 16777216.f);
}

// Drops live particles and restarts the clock, but keeps rng_ where it is, so a replay differs
// from the first run unless setRandomSeed() is called before it.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.0;
    emitOwed_ = 0.0;
    particles_.clear();
    if (rng_ == 0) rng_ = 1; // xorshift never leaves zero
    // Asked of the scheduler, not remembered: a clean-up may have dropped the update.
    if (!isUpdateScheduled()) scheduleUpdate();
}

// Ends emission but leaves live particles to run out. A timed system has its clock moved to the
// end, and the owed fraction is dropped so it cannot leak into later emission.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitOwed_ = 0.0;
    if (duration_ >= 0.f) elapsed_ = duration_;
}

// The order of the random11() calls is part of the result: adding or moving one changes the later
// values for a given seed. Braced lists keep that order fixed because they are evaluated left to
// right.
void ParticleSystem::emitOne(const Vec2& emitterWorld) {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.f, finiteOr(c.lifespan + c.lifespanVariance * random11(), 0.f));
    p.pos = {c.sourcePositionVariance.x * random11(), c.sourcePositionVariance.y * random11()};
    // The emitter's world position at birth, which draw() uses for particles that do not follow
    // the node.
    p.origin = emitterWorld;

    auto vary = [&](const Color4F& base, const Color4F& var) {
        return clamp01({base.r + var.r * random11(), base.g + var.g * random11(), base.b + var.b * random11(),
                        base.a + var.a * random11()});
    };
    const Color4F start = vary(c.startColor, c.startColorVariance);
    const Color4F end = vary(c.finishColor, c.finishColorVariance);
    // Turns a total change into a change per second: size 10 to 30 over 4 seconds gives inv 0.25
    // and deltaSize 5. A particle without life gets no change, and the next update removes it.
    const float inv = p.timeToLive > 0.f ? 1.f / p.timeToLive : 0.f;
    p.colour = start;
    p.deltaColour = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv, (end.a - start.a) * inv};

    p.size = std::max(0.f, finiteOr(c.startSize + c.startSizeVariance * random11(), 0.f));
    float endSize = p.size;
    // A finishSize of -1 means the particle keeps its start size; no random value is drawn then.
    if (c.finishSize != -1.f) endSize = std::max(0.f, finiteOr(c.finishSize + c.finishSizeVariance * random11(), 0.f));
    p.deltaSize = (endSize - p.size) * inv;

    p.rotation = finiteOr(c.rotationStart + c.rotationStartVariance * random11(), 0.f);
    const float endRotation = finiteOr(c.rotationEnd + c.rotationEndVariance * random11(), 0.f);
    p.deltaRotation = (endRotation - p.rotation) * inv;

    const float angle = finiteOr(c.angle + c.angleVariance * random11(), 0.f) * kDegToRad;
    if (c.emitterMode == ParticleConfig::EmitterMode::Gravity) {
        const float speed = finiteOr(c.speed + c.speedVariance * random11(), 0.f);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAccel = finiteOr(c.radialAcceleration + c.radialAccelVariance * random11(), 0.f);
        p.tangentialAccel = finiteOr(c.tangentialAcceleration + c.tangentialAccelVariance * random11(), 0.f);
    } else {
        p.angle = angle;
        p.radius = finiteOr(c.maxRadius + c.maxRadiusVariance * random11(), 0.f);
        p.deltaRadius = (finiteOr(c.minRadius, 0.f) - p.radius) * inv;
        p.angularSpeed = finiteOr(c.rotatePerSecond + c.rotatePerSecondVariance * random11(), 0.f) * kDegToRad;
        // pos is the random offset plus a point on the circle. update() relies on this sum to get
        // the offset back.
        p.pos += Vec2{std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
    }
    particles_.push_back(p);
}

// Live particles move before new ones are emitted, so a newborn is not aged in the step that made
// it. A bad or negative dt counts as 0.
void ParticleSystem::update(float dt) {
    if (isFinished()) {
        finishIfDone();
        return;
    }
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;

    const bool gravity = config_.emitterMode == ParticleConfig::EmitterMode::Gravity;
    const Vec2 g{finiteOr(config_.gravity.x, 0.f), finiteOr(config_.gravity.y, 0.f)};
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= kTimeTolerance) {
            // The last particle fills the gap, and i stays put so that one is handled in this same
            // pass. Removal is cheap but does not keep the drawing order.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (gravity) {
            const Vec2 radial = p.pos.normalized();
            // The radial direction turned by 90 degrees: (1, 0) becomes (0, 1). pos is relative to
            // the emitter, so both directions refer to its centre.
            const Vec2 tangential{-radial.y, radial.x};
            const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + g;
            p.velocity += accel * dt;
            p.pos += p.velocity * dt;
        } else {
            // Recovers the birth offset from the old angle and radius, so it must be computed
            // before they change below.
            const Vec2 spread = p.pos - Vec2{std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
            p.angle += p.angularSpeed * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = spread + Vec2{std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
        }
        p.colour = {p.colour.r + p.deltaColour.r * dt, p.colour.g + p.deltaColour.g * dt,
                    p.colour.b + p.deltaColour.b * dt, p.colour.a + p.deltaColour.a * dt};
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    if (active_) {
        double emitTime = dt;
        // Emits just for the time left: with duration 1, elapsed 0.95 and dt 0.1, emission covers
        // 0.05 seconds.
        if (duration_ >= 0.f) emitTime = std::clamp(static_cast<double>(duration_) - elapsed_, 0.0, emitTime);
        if (emissionRate_ > 0.f && particles_.size() < static_cast<size_t>(total_)) {
            // Carries fractions between frames. At 50 per second and 0.016 s steps, 0.8 is owed
            // and nothing appears; the next step makes it 1.6, so one is emitted and 0.6 stays.
            emitOwed_ += emitTime * emissionRate_;
            const Vec2 emitterWorld = getNodeToWorldTransform().apply(Vec2{0.f, 0.f});
            while (emitOwed_ >= 1.0 - kTimeTolerance && particles_.size() < static_cast<size_t>(total_)) {
                emitOne(emitterWorld);
                emitOwed_ -= 1.0;
            }
            // A full system emits again at the rate once room frees, without a burst of backlog.
            if (particles_.size() >= static_cast<size_t>(total_)) emitOwed_ -= std::floor(emitOwed_);
            // The tolerance above can emit slightly early and leave a tiny negative debt, which is
            // cleared here.
            emitOwed_ = std::max(0.0, emitOwed_);
        }
        elapsed_ += dt;
        if (duration_ >= 0.f && elapsed_ >= static_cast<double>(duration_) - kTimeTolerance) stopSystem();
    }
    finishIfDone();
}

// Removing the node may release this object, so it comes last, and update() touches no members
// after calling this.
void ParticleSystem::finishIfDone() {
    if (!isFinished()) return;
    if (isUpdateScheduled()) unscheduleUpdate();
    if (autoRemove_ && getParent()) removeFromParent(true);
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world) {
    if (particles_.empty() || !texture_ || texture_->empty()) return;
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    const Color3B tint = getDisplayedColor();
    const float w = static_cast<float>(texture_->getPixelsWide());
    const float h = static_cast<float>(texture_->getPixelsHigh());
    // The longer side is scaled to the particle size: a 64 by 32 picture at size 16 gets k = 0.25
    // and draws as 16 by 8.
    const float side = std::max(w, h);
    const AffineTransform centre = AffineTransform::translation(-w / 2.f, -h / 2.f);
    // The node's rotation and scale without its position. Free particles take these but stay where
    // they were born when the node moves.
    AffineTransform linear = world;
    linear.tx = linear.ty = 0.f;
    const bool free = positionType_ == PositionType::Free;

    QuadStyle style;
    style.blend = blend_.mode();
    for (const Particle& p : particles_) {
        if (p.size <= 0.f || p.colour.a <= 0.f) continue;
        const float k = p.size / side;
        // The steps must run in this order: centre the picture on the origin, scale, turn, then
        // move. Turning after the move would swing the particle around the emitter.
        AffineTransform local = centre.then(AffineTransform::scaling(k, k));
        if (p.rotation != 0.f) local = local.then(AffineTransform::rotation(-p.rotation * kDegToRad));
        local = local.then(AffineTransform::translation(p.pos.x, p.pos.y));
        AffineTransform toWorld;
        if (free) {
            toWorld = local.then(linear);
            // Added after the linear part, because origin is already in world space and must not
            // be rotated or scaled again.
            toWorld.tx += p.origin.x;
            toWorld.ty += p.origin.y;
        } else {
            toWorld = local.then(world);
        }
        const Color4F c = clamp01(p.colour);
        // Particle and node opacity multiply: 0.5 of 255 is 127.5, which rounds to 128. A product
        // that rounds to 0 is skipped before any draw call.
        style.opacity = static_cast<uint8_t>(std::lround(c.a * static_cast<float>(opacity)));
        if (style.opacity == 0) continue;
        style.tint = {static_cast<uint8_t>(std::lround(c.r * tint.r)), static_cast<uint8_t>(std::lround(c.g * tint.g)),
                      static_cast<uint8_t>(std::lround(c.b * tint.b))};
        renderer.drawTexture(*texture_, nullptr, toWorld, style);
    }
}

} // namespace engine
