/*
 * Checks the easing curves as plain functions from progress to eased progress, with no node or
 * action involved. One table of named curves feeds the tests that hold for the whole family: exact
 * ends, and a steady rise for the curves that don't overshoot. Separate tests pin single values,
 * the size of the overshoot and the elastic period.
 */
#include "engine/action/EaseCurves.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The name is more than a label for failures: the monotonic test skips curves whose name starts
// with "back" or "elastic", so a new overshooting curve needs such a prefix.
struct Curve {
    std::string name;
    std::function<float(float)> f;
};

// elasticOut is wrapped in a lambda because its default period is lost when the function is stored
// directly; the rate curves are wrapped to fix their second argument.
std::vector<Curve> allCurves() {
    return {
        {"in2", [](float t) { return ease::in(t, 2.f); }},
        {"in0.5", [](float t) { return ease::in(t, 0.5f); }},
        {"out2", [](float t) { return ease::out(t, 2.f); }},
        {"out3", [](float t) { return ease::out(t, 3.f); }},
        {"inOut2", [](float t) { return ease::inOut(t, 2.f); }},
        {"inOut3", [](float t) { return ease::inOut(t, 3.f); }},
        {"backIn", ease::backIn},
        {"backOut", ease::backOut},
        {"elasticOut", [](float t) { return ease::elasticOut(t); }},
        {"elasticOut0.45", [](float t) { return ease::elasticOut(t, 0.45f); }},
        {"exponentialOut", ease::exponentialOut},
        {"sineInOut", ease::sineInOut},
    };
}

} // namespace

TEST(EaseCurves, EveryCurveStartsAndEndsExactly) {
    for (const Curve& c : allCurves()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.f(0.f), 0.f);
        // Exact on purpose. The formula behind exponentialOut, 1 - 2^(-10t), gives only 0.99902 at
        // t = 1, so the end has to be set apart from it or an action would stop short of its
        // target.
        EXPECT_EQ(c.f(1.f), 1.f);
        // Progress outside 0..1 (a late frame) pins to the ends instead of running off the curve.
        EXPECT_EQ(c.f(-0.25f), 0.f);
        EXPECT_EQ(c.f(1.5f), 1.f);
    }
}

TEST(EaseCurves, KeyValues) {
    struct Case {
        const char* name;
        float value;
        float expected;
    };
    // The rate curves are powers: out(0.25, 2) is 0.25^(1/2) = 0.5, and inOut(0.75, 2) mirrors the
    // first half, 1 - 0.5 * 0.5^2 = 0.875. sineInOut(0.25) is (1 - cos 45 degrees) / 2.
    const Case cases[] = {
        {"in(0.5, 2)", ease::in(0.5f, 2.f), 0.25f},
        {"out(0.25, 2)", ease::out(0.25f, 2.f), 0.5f},
        {"inOut(0.25, 2)", ease::inOut(0.25f, 2.f), 0.125f},
        {"inOut(0.5, 2)", ease::inOut(0.5f, 2.f), 0.5f},
        {"inOut(0.75, 2)", ease::inOut(0.75f, 2.f), 0.875f},
        // 0.25 * (2.70158 * 0.5 - 1.70158)
        {"backIn(0.5)", ease::backIn(0.5f), -0.0876975f},
        {"backOut(0.5)", ease::backOut(0.5f), 1.0876975f},
        // 2^-5 * sin(150 degrees) + 1
        {"elasticOut(0.5)", ease::elasticOut(0.5f), 1.015625f},
        {"exponentialOut(0.1)", ease::exponentialOut(0.1f), 0.5f},
        {"sineInOut(0.5)", ease::sineInOut(0.5f), 0.5f},
        {"sineInOut(0.25)", ease::sineInOut(0.25f), 0.1464466f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.value, c.expected, 1e-5f);
    }
}

TEST(EaseCurves, BackAndElasticOvershootOnTheRightSide) {
    float lowestBackIn = 0.f, highestBackOut = 1.f, highestElastic = 1.f, lowestElastic = 1.f;
    for (int i = 1; i < 100; ++i) {
        const float t = static_cast<float>(i) / 100.f;
        lowestBackIn = std::min(lowestBackIn, ease::backIn(t));
        highestBackOut = std::max(highestBackOut, ease::backOut(t));
        highestElastic = std::max(highestElastic, ease::elasticOut(t));
        lowestElastic = std::min(lowestElastic, ease::elasticOut(t));
        EXPECT_LE(ease::backIn(t), 1.f);
        EXPECT_GE(ease::backOut(t), 0.f);
    }
    // Back in pulls back about 10% below the start; back out goes about 10% past the end.
    EXPECT_NEAR(lowestBackIn, -0.1f, 0.005f);
    EXPECT_NEAR(highestBackOut, 1.1f, 0.005f);
    // Elastic swings past the end and back below it.
    EXPECT_GT(highestElastic, 1.3f);
    EXPECT_LT(lowestElastic, 1.f);
}

TEST(EaseCurves, ElasticPeriodShapesTheSwingAndBadPeriodFallsBack) {
    EXPECT_NE(ease::elasticOut(0.5f, 0.45f), ease::elasticOut(0.5f, 0.3f));
    // The period is a divisor in the sine's phase, so zero or a negative value gives exactly the
    // default period's result.
    EXPECT_EQ(ease::elasticOut(0.5f, 0.f), ease::elasticOut(0.5f));
    EXPECT_EQ(ease::elasticOut(0.5f, -1.f), ease::elasticOut(0.5f));
}

TEST(EaseCurves, RateCurvesRiseMonotonically) {
    for (const Curve& c : allCurves()) {
        if (c.name.rfind("back", 0) == 0 || c.name.rfind("elastic", 0) == 0) continue;
        SCOPED_TRACE(c.name);
        float previous = 0.f;
        for (int i = 1; i <= 60; ++i) {
            const float v = c.f(static_cast<float>(i) / 60.f);
            // Equal neighbours are allowed; only a step back fails. The last sample, 60/60, is
            // exactly 1.
            EXPECT_GE(v, previous);
            previous = v;
        }
    }
}
