/*
 * Checks particle systems from the parsed design to the drawn pixel: how many particles live at a
 * given time, how they move and change, and how their picture is found and blended. Designs are
 * either filled in directly as a config or written as property-list text, which also exercises the
 * parser and the file lookup. Most tests call update by hand with fixed steps; those about removal
 * and scheduling let the director step a running scene. In a step that emits, the new particles
 * are not moved or aged yet, so the expected values count from the following step.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/image/Image.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/AssetFolderFixture.h"
#include "support/RenderCapture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using fctest::worldPixel;

namespace {

/// A design that emits `total` particles over `life` seconds, each living exactly `life`.
ParticleConfig steadyDesign(int total, float life, float duration) {
    // Unless a test overrides it, the emission rate follows from these numbers as total / life:
    // 100 particles over 10 s give 10 a second. Equal start and finish values keep size and colour
    // constant, so a test sees only the change it adds itself.
    ParticleConfig c;
    c.maxParticles = total;
    c.lifespan = life;
    c.duration = duration;
    c.startSize = 4.f;
    c.finishSize = 4.f;
    c.startColor = {1.f, 1.f, 1.f, 1.f};
    c.finishColor = {1.f, 1.f, 1.f, 1.f};
    return c;
}

/// An opaque w x h picture of one colour (RGBA bytes as 0xRRGGBBAA).
Image solidImage(uint32_t w, uint32_t h, uint32_t rgba) {
    Image image(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) image.setPixel(x, y, rgba);
    return image;
}

// Packs the bytes in gzip format, the form in which the embedded-picture test puts a picture into
// a design.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& in) {
    z_stream zs{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
    // own.
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the worst-case size, so a single deflate call can finish the whole input.
    std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(in.size())) + 32);
    // zlib declares its input pointer without const by default, but deflate only reads from it.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    // Z_STREAM_END proves that everything was written; a buffer that was too small would give
    // another result.
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Cuts the worst-case buffer down to the bytes really produced; this has to happen before
    // `out` is returned, or the encoded text would carry trailing zeros.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Turns three bytes at a time into four characters of six bits and fills a short last group with
// '='. The single byte 0x4D gives v = 0x4D0000, whose top groups are 19 and 16, so the result is
// "TQ==".
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? abc[v & 63] : '=';
    }
    return out;
}

// The body is inserted as it is, so callers must pass well-formed elements and escape special
// characters themselves.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + body + "</dict></plist>\n";
}

// Writes whole numbers as <real> too: maxParticles 1 becomes "1.000000", so the parser has to
// accept a real where it needs an integer.
std::string num(const std::string& key, double v) {
    return "<key>" + key + "</key><real>" + std::to_string(v) + "</real>\n";
}

/// One particle, standing still in the middle of the emitter, `size` across, for pixel tests.
std::string oneStillParticle(double size, double red, double alpha) {
    // A finish size of -1 keeps the start size, and a duration of -1 emits for ever. The design's
    // own rate is only 1 / 100 a second, so tests raise it by hand to get the particle in the
    // first step. Green and blue are left out here; a test that needs them adds its own keys.
    return num("maxParticles", 1) + num("duration", -1) + num("particleLifespan", 100) + num("startParticleSize", size) +
           num("finishParticleSize", -1) + num("startColorRed", red) + num("startColorAlpha", alpha) +
           num("finishColorRed", red) + num("finishColorAlpha", alpha);
}

// Gives the tests a temporary asset folder and the same random seed at the start, so variances
// give the same values in repeated runs.
class ParticleSystemTest : public fctest::AssetFolderFixture {
protected:
    void SetUp() override {
        AssetFolderFixture::SetUp();
        ParticleSystem::setDefaultSeed(7);
    }

    /// A system whose first step emits all its particles at once.
    static RefPtr<ParticleSystem> burst(const ParticleConfig& c) {
        RefPtr<ParticleSystem> s = ParticleSystem::createWithConfig(c);
        // "At once" holds while 1000 x dt is at least the capacity: a step of 0.1 s would emit
        // 100, and a design for one particle stops at 1.
        s->setEmissionRate(1000.f);
        return s;
    }
    static RefPtr<ParticleSystem> burst(const std::string& xml) {
        auto config = ParticleConfig::parse(xml, "test.plist");
        EXPECT_TRUE(config);
        // If parsing failed, the expectation above has already reported it; the empty config lets
        // the test go on without reading an empty result.
        return burst(config ? *config : ParticleConfig{});
    }

    static void run(ParticleSystem* system, float dt, int steps) {
        for (int i = 0; i < steps; ++i) system->update(dt);
    }

};

// One design and the living particles expected after successive steps of `dt`. The length of
// `counts` also sets how many steps are run.
struct CountCase {
    const char* name;
    int total;
    float life;
    float duration;
    float rate; ///< 0 keeps the design's rate
    float dt;
    std::vector<int> counts; ///< after each step
    bool finishedAtEnd;
};

TEST_F(ParticleSystemTest, ParticleCountsFollowRateLifeDurationAndCapacity) {
    const std::vector<CountCase> cases = {
        // 10 a second, long lives: floor(rate * time) particles.
        {"for ever", 100, 10.f, -1.f, 0.f, 0.125f, {1, 2, 3, 5, 6, 7, 8, 10}, false},
        {"stops after half a second", 100, 10.f, 0.5f, 0.f, 0.125f, {1, 2, 3, 5, 5, 5, 5, 5}, false},
        // The duration ends inside a step: only the part before it emits.
        {"duration ends mid-step", 100, 10.f, 0.3f, 0.f, 0.25f, {2, 3, 3}, false},
        // 200 a second, lives of 0.5 s: emission stops at 0.25 s, the particles die 0.5 s after birth.
        {"particles die after emission", 100, 0.5f, 0.25f, 0.f, 0.125f, {25, 50, 50, 50, 25, 0}, true},
        // 8 a second overriding the design, lives of 1 s: rate x life particles in the steady state.
        {"rate set by hand", 100, 1.f, -1.f, 8.f, 0.125f, {1, 2, 3, 4, 5, 6, 7, 8, 8, 8}, false},
        // Capacity: 40 a second but never more than 5 alive.
        {"capacity caps the count", 5, 0.125f, -1.f, 40.f, 0.125f, {5, 5, 5}, false},
        {"no duration emits nothing", 100, 1.f, 0.f, 0.f, 0.125f, {0, 0}, true},
        {"no particles", 0, 1.f, -1.f, 0.f, 0.125f, {0, 0}, true},
        {"no life span emits nothing", 10, 0.f, -1.f, 0.f, 0.125f, {0, 0}, false},
    };
    // In the first row the products of rate and time are 1.25, 2.5, 3.75, 5, 6.25, 7.5, 8.75 and
    // 10, and the fractions carry over, hence the jump from 3 to 5. In the mid-step row 0.25 s
    // give 2.5 particles, and the 0.05 s left of the duration complete the third.
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<ParticleSystem> system = ParticleSystem::createWithConfig(steadyDesign(c.total, c.life, c.duration));
        // Set before the first update, so no step runs at the design's rate.
        if (c.rate > 0.f) system->setEmissionRate(c.rate);
        std::vector<int> counts;
        for (size_t i = 0; i < c.counts.size(); ++i) {
            system->update(c.dt);
            counts.push_back(system->getParticleCount());
        }
        EXPECT_EQ(counts, c.counts);
        // Finished means more than having no living particles. A system without capacity counts as
        // finished even with an endless duration, while one with a zero life span and an endless
        // duration does not.
        EXPECT_EQ(system->isFinished(), c.finishedAtEnd);
    }
}

TEST_F(ParticleSystemTest, FrameTimesThatDoNotAddUpExactlyStillEmitOnTime) {
    // Ten steps of 0.1 s make one second: ten particles, and the duration is over.
    RefPtr<ParticleSystem> system = ParticleSystem::createWithConfig(steadyDesign(100, 10.f, 1.f));
    // 0.1 has no exact float form, so the summed time only comes close to 1. Without some
    // tolerance the tenth particle or the end of the duration could slip into the next step.
    run(system.get(), 0.1f, 10);
    EXPECT_EQ(system->getParticleCount(), 10);
    EXPECT_FALSE(system->isActive());
}

TEST_F(ParticleSystemTest, StopResetAndFinishedState) {
    RefPtr<ParticleSystem> system = ParticleSystem::createWithConfig(steadyDesign(100, 0.5f, -1.f));
    EXPECT_TRUE(system->isActive());
    // 100 particles over 0.5 s are 200 a second, so four steps fill the capacity just before the
    // first particles die.
    run(system.get(), 0.125f, 4); // 25 a step
    ASSERT_EQ(system->getParticleCount(), 100);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    EXPECT_FALSE(system->isFinished()); // the living particles live on
    system->update(0.125f); // the first 25 are 0.5 s old now
    EXPECT_EQ(system->getParticleCount(), 75);
    // The remaining three groups of 25 die one step apart, and nothing replaces them because the
    // system is stopped.
    run(system.get(), 0.125f, 3);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_TRUE(system->isFinished());
    // Further updates must not wake a finished system; only a reset does.
    run(system.get(), 0.125f, 3);
    EXPECT_TRUE(system->isFinished());

    // The reset has to undo the stop as well as clear the elapsed time, otherwise the next update
    // would emit nothing.
    system->resetSystem();
    EXPECT_FALSE(system->isFinished());
    EXPECT_EQ(system->getElapsed(), 0.f);
    system->update(0.125f);
    EXPECT_EQ(system->getParticleCount(), 25);
    system->resetSystem(); // drops the living particles
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, FinishedSystemsInASceneStayOrRemoveThemselvesAndCanRestart) {
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    ParticleSystem* kept = ParticleSystem::createWithConfig(steadyDesign(10, 0.25f, 0.25f));
    ParticleSystem* removed = ParticleSystem::createWithConfig(steadyDesign(10, 0.25f, 0.25f));
    removed->setAutoRemoveOnFinish(true);
    scene->addChild(kept);
    scene->addChild(removed);
    // A weak handle reads null once the object is destroyed, so the test can check for that
    // without touching the raw pointer `removed`, which must not be used after the loop.
    WeakPtr<ParticleSystem> removedHandle(removed);
    // One second in all. Emission ends at 0.25 s and the last particles die about 0.25 s later, so
    // both systems finish well before the loop does.
    for (int i = 0; i < 8; ++i) Director::getInstance().step(0.125f);
    EXPECT_TRUE(kept->isFinished());
    EXPECT_EQ(kept->getParent(), scene);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // The scene held the last lasting reference, so removal from it also destroys the system.
    EXPECT_EQ(removedHandle.get(), nullptr);

    // A finished system left in the tree starts again on reset (its update comes back).
    kept->resetSystem();
    Director::getInstance().step(0.125f);
    Director::getInstance().step(0.125f);
    // The rate is 10 / 0.25 = 40 a second, so these two steps have room for several new particles.
    EXPECT_GT(kept->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
    ParticleConfig c = steadyDesign(50, 1.f, -1.f);
    c.lifespanVariance = 0.5f;
    c.speed = 30.f;
    c.speedVariance = 20.f;
    c.angleVariance = 180.f;
    c.startColorVariance = {0.5f, 0.5f, 0.5f, 0.f};
    c.sourcePositionVariance = {10.f, 5.f};
    // Runs a new system from the given seed and flattens the state of its living particles into
    // one list, so a single comparison covers position, colour and remaining life.
    auto positions = [&](uint64_t seed) {
        RefPtr<ParticleSystem> s = ParticleSystem::createWithConfig(c);
        // Must come before the first update, since emission is what draws the random values.
        s->setRandomSeed(seed);
        // 40 steps are about 1.33 s. Lives range from 0.5 to 1.5 s, so some particles have died
        // and been replaced, and the order after removals has to repeat too.
        run(s.get(), 1.f / 30.f, 40);
        std::vector<float> out;
        for (const auto& p : s->getParticles()) {
            out.push_back(p.pos.x);
            out.push_back(p.pos.y);
            out.push_back(p.colour.r);
            out.push_back(p.timeToLive);
        }
        return out;
    };
    const std::vector<float> first = positions(42);
    // Two empty lists would also be equal, so this keeps the comparison below from passing without
    // any particles.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, positions(42));
    EXPECT_NE(first, positions(43));
}

TEST_F(ParticleSystemTest, VariancesStayWithinTheirRanges) {
    ParticleConfig c = steadyDesign(200, 2.f, -1.f);
    c.lifespanVariance = 0.5f;
    c.startSize = 10.f;
    c.startSizeVariance = 20.f; // sizes below zero are clamped
    c.startColor = {0.5f, 0.9f, 0.1f, 1.f};
    c.startColorVariance = {0.25f, 0.5f, 0.5f, 0.f};
    c.sourcePositionVariance = {8.f, 3.f};
    RefPtr<ParticleSystem> s = ParticleSystem::createWithConfig(c);
    // The rate is 200 / 2 = 100 a second. The new particles are not aged in this step, so the
    // remaining life still equals the drawn life span of 2 plus or minus 0.5.
    s->update(1.f); // 100 particles, none moved yet
    ASSERT_EQ(s->getParticleCount(), 100);
    // Starting from the opposite ends lets the first particle replace both values.
    float minR = 1.f, maxR = 0.f;
    for (const auto& p : s->getParticles()) {
        EXPECT_GE(p.timeToLive, 1.5f);
        EXPECT_LE(p.timeToLive, 2.5f);
        // 10 plus or minus 20 would reach from -10 to 30; the lower part is cut at 0. Colours are
        // limited in the same way: green could reach 1.4 and blue -0.4. Red, from 0.25 to 0.75,
        // needs no limit.
        EXPECT_GE(p.size, 0.f);
        EXPECT_LE(p.size, 30.f);
        EXPECT_LE(std::fabs(p.pos.x), 8.f);
        EXPECT_LE(std::fabs(p.pos.y), 3.f);
        EXPECT_GE(p.colour.r, 0.25f);
        EXPECT_LE(p.colour.r, 0.75f);
        EXPECT_LE(p.colour.g, 1.f);
        EXPECT_GE(p.colour.b, 0.f);
        minR = std::min(minR, p.colour.r);
        maxR = std::max(maxR, p.colour.r);
    }
    // 100 draws over a range of 0.5 should come within 0.1 of both ends, and the fixed seed keeps
    // the outcome the same from run to run.
    EXPECT_LT(minR, 0.35f); // the variance is used, not ignored
    EXPECT_GT(maxR, 0.65f);
}

TEST_F(ParticleSystemTest, GravityModeMovesByVelocityAndAcceleration) {
    ParticleConfig c = steadyDesign(1, 10.f, -1.f);
    c.angle = 90.f; // straight up
    c.speed = 20.f;
    c.gravity = {4.f, 0.f};
    // The design alone would emit 1 / 10 a second, so the raised rate is needed to have the
    // particle in the first step.
    RefPtr<ParticleSystem> s = burst(c);
    s->update(0.5f); // emitted this step, not yet moved
    ASSERT_EQ(s->getParticleCount(), 1);
    EXPECT_NEAR(s->getParticles()[0].pos.y, 0.f, 1e-4f);
    run(s.get(), 0.5f, 2);
    // Per step: velocity += g * dt, then position += velocity * dt.
    const auto& p = s->getParticles()[0];
    // The first moving step gives a velocity of 2 and x = 1, the second a velocity of 4 and x = 1
    // + 2 = 3. Moving before accelerating would give only 0 + 1 = 1, so this line fixes the order
    // of the two.
    EXPECT_NEAR(p.pos.x, 2.f * 0.5f + 4.f * 0.5f, 1e-3f);
    EXPECT_NEAR(p.pos.y, 20.f, 1e-3f);
    EXPECT_NEAR(p.velocity.x, 4.f, 1e-4f);
}

TEST_F(ParticleSystemTest, RadialAndTangentialAccelerationPushAlongAndAcrossTheRadius) {
    ParticleConfig c = steadyDesign(1, 10.f, -1.f);
    c.sourcePositionVariance = {0.f, 0.f};
    c.angle = 0.f;
    c.speed = 10.f;
    c.radialAcceleration = 100.f;
    RefPtr<ParticleSystem> s = burst(c);
    // The first step only emits, so the particle moves twice. Speed alone would carry it 2 x 0.1 x
    // 10 = 2 units, and anything beyond that comes from the radial push.
    run(s.get(), 0.1f, 3);
    // Copied, not referenced, because `s` is given a new system below and the old particles go
    // away with the old one.
    const Vec2 radialOnly = s->getParticles()[0].pos;
    EXPECT_GT(radialOnly.x, 2.f); // 10 per second plus the push outwards
    EXPECT_NEAR(radialOnly.y, 0.f, 1e-4f);

    c.radialAcceleration = 0.f;
    c.tangentialAcceleration = 100.f;
    s = burst(c);
    run(s.get(), 0.1f, 3);
    // The particle flies along +x, so a counter-clockwise push across the radius points to +y.
    EXPECT_GT(s->getParticles()[0].pos.y, 0.5f); // turned counter-clockwise
}

TEST_F(ParticleSystemTest, RadiusModeCirclesAndShrinksTowardsTheMinimum) {
    ParticleConfig c = steadyDesign(1, 2.f, -1.f);
    c.emitterMode = ParticleConfig::EmitterMode::Radius;
    c.angle = 90.f;
    c.maxRadius = 40.f;
    c.minRadius = 20.f;
    c.rotatePerSecond = 90.f;
    RefPtr<ParticleSystem> s = burst(c);
    s->update(0.5f);
    ASSERT_EQ(s->getParticleCount(), 1);
    // At angle 90 and the full radius of 40 the particle starts at (0, 40).
    EXPECT_NEAR(s->getParticles()[0].pos.x, 0.f, 1e-3f);
    EXPECT_NEAR(s->getParticles()[0].pos.y, 40.f, 1e-3f);
    run(s.get(), 0.5f, 2); // one second: a quarter turn, half-way to the minimum radius
    const auto& p = s->getParticles()[0];
    // The radius goes from 40 to 20 in 2 s, so it is 30 after one; the angle is 90 + 90 = 180
    // degrees, which puts the particle at (-30, 0).
    EXPECT_NEAR(p.pos.x, -30.f, 1e-3f);
    EXPECT_NEAR(p.pos.y, 0.f, 1e-3f);
}

TEST_F(ParticleSystemTest, ColourSizeAndRotationMoveFromStartToFinishOverTheLife) {
    ParticleConfig c = steadyDesign(1, 2.f, -1.f);
    c.startColor = {1.f, 0.f, 0.2f, 1.f};
    c.finishColor = {0.f, 1.f, 0.2f, 0.f};
    c.startSize = 10.f;
    c.finishSize = 30.f;
    c.rotationStart = 0.f;
    c.rotationEnd = 90.f;
    RefPtr<ParticleSystem> s = burst(c);
    // One second of a two-second life is half-way: red goes from 1 to 0.5, size from 10 to 20 and
    // rotation from 0 to 45. Blue starts and ends at 0.2 and must not drift.
    run(s.get(), 0.5f, 3); // emitted in the first step, one second old
    const auto& p = s->getParticles()[0];
    EXPECT_NEAR(p.colour.r, 0.5f, 1e-4f);
    EXPECT_NEAR(p.colour.g, 0.5f, 1e-4f);
    EXPECT_NEAR(p.colour.b, 0.2f, 1e-4f);
    EXPECT_NEAR(p.colour.a, 0.5f, 1e-4f);
    EXPECT_NEAR(p.size, 20.f, 1e-3f);
    EXPECT_NEAR(p.rotation, 45.f, 1e-3f);

    c.finishSize = -1.f; // keeps the start size
    s = burst(c);
    run(s.get(), 0.5f, 3);
    EXPECT_NEAR(s->getParticles()[0].size, 10.f, 1e-4f);
}

TEST_F(ParticleSystemTest, FreeParticlesStayWhereTheyWereEmittedGroupedOnesFollow) {
    ParticleConfig c = steadyDesign(1, 10.f, -1.f);
    c.startSize = 4.f;
    TextureCache::getInstance().addImage(solidImage(2, 2, 0xffffffffu), "white");
    for (auto type : {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Grouped}) {
        RefPtr<ParticleSystem> s = burst(c);
        s->setTexture(TextureCache::getInstance().getTextureForKey("white"));
        s->setPositionType(type);
        s->setPosition(10.f, 10.f);
        s->update(0.5f);
        // No update follows the move, so the difference between the two types has to show in
        // drawing alone: the free particle stays at x 10, the grouped one appears at x 30.
        s->setPosition(30.f, 10.f);
        Image image = fctest::renderNode(s.get(), 40, 20);
        const bool free = type == ParticleSystem::PositionType::Free;
        EXPECT_EQ(worldPixel(image, 10, 10).r, free ? 255 : 0);
        EXPECT_EQ(worldPixel(image, 30, 10).r, free ? 0 : 255);
    }
}

TEST_F(ParticleSystemTest, AdditiveBlendingAddsToWhatIsBelow) {
    struct Case {
        const char* name;
        uint32_t dst; // blendFuncDestination
        uint8_t expectedRed;
    };
    // A half-red particle over a background of red 100.
    for (const Case& k : {Case{"additive", 1, 228}, Case{"alpha", 771, 128}}) {
        SCOPED_TRACE(k.name);
        RefPtr<ParticleSystem> s = burst(
            plist(oneStillParticle(8, 0.5, 1) + num("blendFuncSource", 770) + num("blendFuncDestination", k.dst)));
        EXPECT_EQ(s->isBlendAdditive(), k.dst == 1);
        // A white picture leaves the particle's own colour unchanged, so the expected values
        // follow from the design.
        s->setTexture(Texture2D::create(solidImage(4, 4, 0xffffffffu)));
        s->setPosition(10.f, 10.f);
        s->update(0.1f);
        Image image = fctest::renderNode(s.get(), 20, 20, {100, 0, 0, 255});
        EXPECT_NEAR(worldPixel(image, 10, 10).r, k.expectedRed, 1);
        // The particle spans 6 to 14 around its centre, so this corner must still show the plain
        // background.
        EXPECT_EQ(worldPixel(image, 1, 1).r, 100);
    }
}

TEST_F(ParticleSystemTest, EmbeddedPictureIsDrawnAndSharedBetweenSystemsOfOneFile) {
    // The picture is green and the particle's tint is white, so green in the result can only come
    // from the picture.
    const std::vector<uint8_t> png = solidImage(4, 4, 0x00ff00ffu).encodePng();
    const std::string body = oneStillParticle(8, 1, 1) + "<key>finishColorGreen</key><real>1</real>" +
                             "<key>startColorGreen</key><real>1</real><key>startColorBlue</key><real>1</real>" +
                             "<key>finishColorBlue</key><real>1</real>" +
                             "<key>textureFileName</key><string>spark.png</string>" +
                             "<key>textureImageData</key><string>" + base64(gzip(png)) + "</string>";
    // No spark.png is written to the folder, so the texture has to come from the embedded data:
    // base64 first, then gzip, then PNG.
    dir_.write("fx/embedded.plist", plist(body));
    RefPtr<ParticleSystem> a = ParticleSystem::create("fx/embedded.plist");
    RefPtr<ParticleSystem> b = ParticleSystem::create("fx/embedded.plist");
    ASSERT_NE(a->getTexture(), nullptr);
    // Compares pointers: the second system must reuse the first one's texture, not decode an equal
    // copy.
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 4);
    a->setPosition(10.f, 10.f);
    a->setEmissionRate(1000.f);
    a->update(0.1f);
    Image image = fctest::renderNode(a.get(), 20, 20);
    EXPECT_EQ(worldPixel(image, 10, 10), (Color4B{0, 255, 0, 255}));

    // A changed picture shows at once.
    a->setTexture(Texture2D::create(solidImage(4, 4, 0x0000ffffu)));
    image = fctest::renderNode(a.get(), 20, 20);
    EXPECT_EQ(worldPixel(image, 10, 10), (Color4B{0, 0, 255, 255}));
}

TEST_F(ParticleSystemTest, NamedPictureIsFoundBesideTheDesign) {
    // The folder has to exist before savePng writes into it.
    std::filesystem::create_directories(dir_.path() / "fx");
    ASSERT_TRUE(solidImage(2, 2, 0xff0000ffu).savePng(dir_.str() + "/fx/dot.png"));
    dir_.write("fx/named.plist", plist(oneStillParticle(4, 1, 1) + "<key>textureFileName</key><string>dot.png</string>"));
    // The design names just "dot.png", while the file lies in "fx", so the name must be resolved
    // from the design's own folder.
    RefPtr<ParticleSystem> s = ParticleSystem::create("fx/named.plist");
    ASSERT_NE(s->getTexture(), nullptr);
    s->setPosition(10.f, 10.f);
    s->setEmissionRate(1000.f);
    s->update(0.1f);
    EXPECT_EQ(worldPixel(fctest::renderNode(s.get(), 20, 20), 10, 10), (Color4B{255, 0, 0, 255}));
}

TEST_F(ParticleSystemTest, BrokenOrMissingDesignsAndPicturesAreLoggedAndHarmless) {
    dir_.write("broken.plist", "<plist><dict><key>maxParticles</key>");
    dir_.write("nopic.plist", plist(oneStillParticle(4, 1, 1) + "<key>textureFileName</key><string>gone.png</string>"));
    for (const char* file : {"missing.plist", "broken.plist"}) {
        SCOPED_TRACE(file);
        // Created anew for each file, so a message about the first file cannot satisfy the check
        // for the second.
        LogCapture log;
        RefPtr<ParticleSystem> s = ParticleSystem::create(file);
        // Callers get a system even when the design cannot be read; it is empty and already
        // finished, so it can be used without a null check.
        ASSERT_NE(s.get(), nullptr);
        EXPECT_TRUE(s->isFinished());
        EXPECT_TRUE(log.contains(file, LogLevel::Error));
        s->update(0.1f);
        EXPECT_EQ(s->getParticleCount(), 0);
    }
    LogCapture log;
    RefPtr<ParticleSystem> s = ParticleSystem::create("nopic.plist");
    EXPECT_TRUE(log.contains("gone.png", LogLevel::Error));
    // A missing picture leaves the texture null but does not discard the design, unlike the cases
    // above.
    EXPECT_EQ(s->getTexture(), nullptr);
    s->setPosition(10.f, 10.f);
    s->setEmissionRate(1000.f);
    s->update(0.1f);
    EXPECT_EQ(s->getParticleCount(), 1); // it runs, it just shows nothing
    EXPECT_EQ(worldPixel(fctest::renderNode(s.get(), 20, 20), 10, 10), (Color4B{0, 0, 0, 255}));
}

TEST_F(ParticleSystemTest, NodeScaleScalesTheEffect) {
    ParticleConfig c = steadyDesign(1, 10.f, -1.f);
    c.startSize = 4.f;
    c.finishSize = -1.f;
    RefPtr<ParticleSystem> s = burst(c);
    s->setTexture(Texture2D::create(solidImage(2, 2, 0xffffffffu)));
    s->setPosition(20.f, 20.f);
    s->setScale(3.f); // 12 pixels across
    s->update(0.5f);
    Image image = fctest::renderNode(s.get(), 40, 40);
    // 4 x 3 = 12 pixels centred on 20 cover 14 to 26, so 15 and 24 lie inside and 27 outside.
    // Unscaled, the particle would cover only 18 to 22.
    EXPECT_EQ(worldPixel(image, 15, 20).r, 255);
    EXPECT_EQ(worldPixel(image, 24, 24).r, 255);
    EXPECT_EQ(worldPixel(image, 27, 20).r, 0);
}

} // namespace

namespace {

// A finished system that stays in the tree must give up its per-frame update, so that many old
// effects cost nothing per frame.
TEST_F(ParticleSystemTest, FinishedSystemsLeftInTheTreeHaveNoFrameWork) {
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    std::vector<ParticleSystem*> finished;
    for (int i = 0; i < 200; ++i) {
        finished.push_back(ParticleSystem::createWithConfig(steadyDesign(10, 0.25f, 0.25f)));
        // The scene keeps the systems alive. Automatic removal is not switched on, so the raw
        // pointers in `finished` remain valid after the steps.
        scene->addChild(finished.back());
    }
    // The endless system is the counter-check: it shows that updates are still scheduled for a
    // system that has work to do.
    ParticleSystem* live = ParticleSystem::createWithConfig(steadyDesign(10, 0.25f, -1.f));
    scene->addChild(live);
    for (int i = 0; i < 8; ++i) Director::getInstance().step(0.125f);
    for (ParticleSystem* s : finished) {
        ASSERT_TRUE(s->isFinished());
        EXPECT_FALSE(s->isUpdateScheduled());
    }
    EXPECT_TRUE(live->isUpdateScheduled());
    // 200 finished systems and the live one: losing the update must not take a system out of the
    // tree.
    EXPECT_EQ(scene->getChildrenCount(), 201u);
}

TEST_F(ParticleSystemTest, SystemCleanedUpAndAddedAgainRunsAfterAReset) {
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    // Held by a RefPtr because the test takes the system out of the scene and goes on using it.
    RefPtr<ParticleSystem> system = ParticleSystem::createWithConfig(steadyDesign(10, 0.5f, -1.f));
    scene->addChild(system.get());
    Director::getInstance().step(0.125f);
    ASSERT_GT(system->getParticleCount(), 0);
    system->removeFromParent(true); // the clean-up drops its per-frame update
    EXPECT_FALSE(system->isUpdateScheduled());
    scene->addChild(system.get());
    // Called once the system is back in the scene; this is what brings back the update that the
    // clean-up dropped, as adding the node alone is not what is tested here.
    system->resetSystem();
    Director::getInstance().step(0.125f);
    Director::getInstance().step(0.125f);
    // At 10 / 0.5 = 20 a second, two steps of 0.125 s allow about five particles, so 0 would mean
    // that the update did not come back.
    EXPECT_GT(system->getParticleCount(), 0);
}

} // namespace
