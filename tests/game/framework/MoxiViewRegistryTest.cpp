/*
 * Checks the registry that maps scene numbers, dialogs and hooks to functions supplied elsewhere.
 * An entry is filled with a function, asked for by key and then run; an unfilled one gives null or
 * false and leaves a debug line. The scene and dialog tables share one set of parameterised tests,
 * while hooks have their own because they return no view. The registry is a shared instance, so it
 * is emptied before and after each test.
 */
#include "framework/MoxiViewRegistry.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Factory = MoxiViewRegistry::ViewFactory;

// The registry never looks inside a view, so distinct addresses stand in for views here.
engine::Node* fakeView(int i) {
    // The array is static, so the same index gives the same address on each call and pointers can
    // be compared. An index has to be 0 to 7, and the result may be compared but not dereferenced.
    static char slots[8];
    return reinterpret_cast<engine::Node*>(&slots[i]);
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { MoxiViewRegistry::getInstance().clear(); }
    void TearDown() override { MoxiViewRegistry::getInstance().clear(); }
    static MoxiViewRegistry& registry() { return MoxiViewRegistry::getInstance(); }
};

/// The scene table and the dialog table behave alike; one case drives each through the same checks.
struct TableCase {
    const char* name;
    std::function<void(MoxiViewRegistry&, Factory)> fill;
    std::function<bool(const MoxiViewRegistry&)> has;
    std::function<engine::Node*(const MoxiViewRegistry&)> create;
    std::function<engine::Node*(const MoxiViewRegistry&)> createNeighbour;  // a different key
    const char* logged;                                                     // how the key shows in the log
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of TableCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class ViewTableTest : public RegistryTest, public ::testing::WithParamInterface<TableCase> {};

// An empty entry is normal, so it is logged for debugging only; a warning is kept for a factory
// that ran and returned null.
TEST_P(ViewTableTest, UnfilledEntryBuildsNothingWithADebugLine) {
    engine::LogCapture log;
    EXPECT_FALSE(GetParam().has(registry()));
    EXPECT_EQ(GetParam().create(registry()), nullptr);
    EXPECT_TRUE(log.contains(GetParam().logged, engine::LogLevel::Debug));
    EXPECT_FALSE(log.contains(GetParam().logged, engine::LogLevel::Warning)) << "not filled yet is no fault";
}

// The counter moves once per build, so the two asks give views 0 and 1 and nothing is cached. The
// neighbour's key must find no factory, which leaves the count at 2.
TEST_P(ViewTableTest, FilledEntryBuildsANewViewOnEveryAsk) {
    int built = 0;
    GetParam().fill(registry(), [&] { return fakeView(built++); });
    EXPECT_TRUE(GetParam().has(registry()));
    EXPECT_EQ(GetParam().create(registry()), fakeView(0));
    EXPECT_EQ(GetParam().create(registry()), fakeView(1));
    EXPECT_EQ(GetParam().createNeighbour(registry()), nullptr);
    EXPECT_EQ(built, 2);
}

TEST_P(ViewTableTest, FactoryThatFailsGivesNullWithAWarning) {
    GetParam().fill(registry(), [] { return static_cast<engine::Node*>(nullptr); });
    // Capture starts after the fill, so the warning has to come from the create call.
    engine::LogCapture log;
    EXPECT_EQ(GetParam().create(registry()), nullptr);
    EXPECT_TRUE(log.contains(GetParam().logged, engine::LogLevel::Warning));
}

TEST_P(ViewTableTest, EmptyFactoryUnfillsTheEntry) {
    GetParam().fill(registry(), [] { return fakeView(0); });
    // Setting an empty function is how an entry is removed; it must then count as unfilled and
    // must not be called.
    GetParam().fill(registry(), Factory());
    EXPECT_FALSE(GetParam().has(registry()));
    EXPECT_EQ(GetParam().create(registry()), nullptr);
}

// A factory may replace its own entry while it runs (a part re-registering itself); the call in
// flight must not use the destroyed function or its captures.
TEST_P(ViewTableTest, FactoryMayReplaceItsOwnEntry) {
    std::vector<int> captured(100, 7);
    // The vector is captured by value, so its elements are freed when the stored function is
    // destroyed. The return line reads one after the replacement: 7 - 6 = 1 gives fakeView(1),
    // provided the running function was kept alive. The next ask uses the new factory and gives
    // fakeView(2).
    GetParam().fill(registry(), [this, captured] {
        GetParam().fill(registry(), [] { return fakeView(2); });
        return fakeView(captured[99] - 6);
    });
    EXPECT_EQ(GetParam().create(registry()), fakeView(1));
    EXPECT_EQ(GetParam().create(registry()), fakeView(2));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ViewTableTest,
    ::testing::Values(
        TableCase{"Scene", [](MoxiViewRegistry& r, Factory f) { r.setSceneView(4, std::move(f)); },
                  [](const MoxiViewRegistry& r) { return r.hasSceneView(4); },
                  [](const MoxiViewRegistry& r) { return r.createSceneView(4); },
                  [](const MoxiViewRegistry& r) { return r.createSceneView(5); }, "scene 4"},
        TableCase{"View", [](MoxiViewRegistry& r, Factory f) { r.setView(MoxiView::ExitDialog, std::move(f)); },
                  [](const MoxiViewRegistry& r) { return r.hasView(MoxiView::ExitDialog); },
                  [](const MoxiViewRegistry& r) { return r.createView(MoxiView::ExitDialog); },
                  [](const MoxiViewRegistry& r) { return r.createView(MoxiView::PrivacyConsent); }, "TuiChuView"}),
    [](const auto& info) { return std::string(info.param.name); });

// callHook returns whether a function was run, so a caller can tell a skipped hook from one that
// ran.
TEST_F(RegistryTest, HooksRunWhenFilledAndAreSkippedOtherwise) {
    engine::LogCapture log;
    EXPECT_FALSE(registry().callHook(MoxiHook::RatingCheck));
    EXPECT_TRUE(log.contains("PingFenManager::check_add_pingfen", engine::LogLevel::Debug));

    std::vector<std::string> calls;
    registry().setHook(MoxiHook::RequestNewApps, [&] { calls.push_back("new"); });
    registry().setHook(MoxiHook::RequestHotApps, [&] { calls.push_back("hot"); });
    EXPECT_TRUE(registry().callHook(MoxiHook::RequestHotApps));
    EXPECT_TRUE(registry().callHook(MoxiHook::RequestNewApps));
    EXPECT_FALSE(registry().callHook(MoxiHook::RequestExitApps));
    // The order is that of the calls, hot before new, and not the order in which the hooks were
    // set.
    EXPECT_EQ(calls, (std::vector<std::string>{"hot", "new"}));

    registry().setHook(MoxiHook::RequestHotApps, MoxiViewRegistry::Hook());
    EXPECT_FALSE(registry().hasHook(MoxiHook::RequestHotApps));
    EXPECT_FALSE(registry().callHook(MoxiHook::RequestHotApps));
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(RegistryTest, HookMayUnfillItselfWhileRunning) {
    std::vector<int> captured(100, 1);
    int sum = 0;
    // The hook empties its own entry and then reads its capture, so it too must outlive its
    // removal. The second call finds nothing, which leaves sum at 1.
    registry().setHook(MoxiHook::RatingCheck, [&sum, captured] {
        MoxiViewRegistry::getInstance().setHook(MoxiHook::RatingCheck, MoxiViewRegistry::Hook());
        sum += captured[99];
    });
    EXPECT_TRUE(registry().callHook(MoxiHook::RatingCheck));
    EXPECT_FALSE(registry().callHook(MoxiHook::RatingCheck));
    EXPECT_EQ(sum, 1);
}

TEST_F(RegistryTest, ClearEmptiesEveryTable) {
    registry().setSceneView(2, [] { return fakeView(0); });
    registry().setView(MoxiView::Album, [] { return fakeView(1); });
    registry().setHook(MoxiHook::PetDressStory, [] {});
    registry().clear();
    EXPECT_FALSE(registry().hasSceneView(2));
    EXPECT_FALSE(registry().hasView(MoxiView::Album));
    EXPECT_FALSE(registry().hasHook(MoxiHook::PetDressStory));
}

// Every entry has its own slot and its own name in the log, so no two entries can be mixed up.
TEST_F(RegistryTest, EveryEntryHasItsOwnSlotAndName) {
    // Views and hooks share this set, so a hook with the name of a view fails as well.
    std::set<std::string> names;
    for (int i = 0; i < int(MoxiView::Count); ++i) {
        const auto view = MoxiView(i);
        // The modulo keeps the index within the eight addresses, so entry 9 builds fakeView(1).
        registry().setView(view, [i] { return fakeView(i % 8); });
        EXPECT_TRUE(names.insert(moxiViewName(view)).second) << moxiViewName(view);
        EXPECT_STRNE(moxiViewName(view), "?");
    }
    // Reading starts only after the last entry is filled, so a fill that overwrote another entry's
    // slot shows up here.
    for (int i = 0; i < int(MoxiView::Count); ++i) EXPECT_EQ(registry().createView(MoxiView(i)), fakeView(i % 8));
    for (int i = 0; i < int(MoxiHook::Count); ++i) {
        EXPECT_TRUE(names.insert(moxiHookName(MoxiHook(i))).second) << moxiHookName(MoxiHook(i));
        EXPECT_STRNE(moxiHookName(MoxiHook(i)), "?");
    }
}

} // namespace
