/*
 * Checks when reference-counted objects die, using a counter that their destructor raises.
 * Ownership passes between the autorelease pool, RefPtr and WeakPtr, and draining the pool is the
 * step that gives up its share. A last test checks that long log messages arrive whole.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {
struct Counted : Ref {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    int* deaths_;
};
} // namespace

TEST(Ref, AutoreleaseKeepsObjectUntilDrain) {
    int deaths = 0;
    auto* c = new Counted(&deaths);
    c->autorelease();
    EXPECT_EQ(deaths, 0);
    AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, RefPtrSharesOwnershipWithPool) {
    int deaths = 0;
    RefPtr<Counted> held;
    {
        auto* c = new Counted(&deaths);
        c->autorelease();
        held = c;
    }
    AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 0);
    // The drain gave back the pool's reference, which leaves the one taken by held.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, WeakHandleTurnsNullWhenObjectDies) {
    int deaths = 0;
    WeakPtr<Counted> weak;
    WeakPtr<Counted> copy;
    {
        RefPtr<Counted> strong = makeRef<Counted>(&deaths);
        weak = strong.get();
        // The copy must follow the object by itself, so both handles are checked after the death.
        copy = weak;
        EXPECT_EQ(weak.get(), strong.get());
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_FALSE(weak.lock());
}

TEST(Log, FormatsLongMessagesWithoutTruncation) {
    LogCapture capture;
    std::string longText(10000, 'x');
    FC_LOGE("test", "%s|%d", longText.c_str(), 42);
    auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    // The 3 extra characters are "|42".
    EXPECT_EQ(records[0].message.size(), longText.size() + 3);
    EXPECT_EQ(records[0].tag, "test");
    EXPECT_TRUE(capture.contains("|42", LogLevel::Error));
}
