/*
 * Tests the shared engine fixture itself: its window and running scene, its fixed clock, its
 * lookup of nodes by path and its temporary folders. The tests build small node trees below the
 * fixture's scene and move time on with advance(), which turns seconds into whole frames.
 */
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "support/EngineFixture.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace engine;

namespace {

// Passes the base a window size that differs from the director's default of 1080x1920, so the size
// checks fail if the choice is not applied.
class SmallWindow : public fctest::EngineFixture {
protected:
    SmallWindow() : EngineFixture({720.f, 1280.f}) {}

    // The parent keeps the new node. The returned pointer is borrowed and lasts while the node
    // stays in the tree.
    Node* add(Node* parent, const std::string& name) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n);
        return n;
    }
};

} // namespace

TEST_F(SmallWindow, StartsWithTheChosenWindowAndARunningScene) {
    EXPECT_EQ(Director::getInstance().getWinSize(), Size(720.f, 1280.f));
    ASSERT_NE(scene(), nullptr);
    EXPECT_TRUE(scene()->isRunning());
    EXPECT_EQ(scene()->getContentSize(), Size(720.f, 1280.f));
}

TEST_F(SmallWindow, AdvanceStepsWholeFrames) {
    struct Case {
        double seconds;
        uint64_t frames;
    };
    // A started frame counts as a whole one, so 0.01 s gives 1. Whole products must not gain a
    // frame through rounding: 0.05 * 60 is 3 and 5.1 * 60 is 306. Zero and negative times step
    // nothing.
    const Case cases[] = {{0.0, 0}, {-1.0, 0}, {0.01, 1}, {1.0 / 60.0, 1}, {0.05, 3}, {1.0, 60}, {5.1, 306}};
    for (const Case& c : cases) {
        const uint64_t before = frameCount();
        advance(c.seconds);
        EXPECT_EQ(frameCount() - before, c.frames) << c.seconds << " s";
    }
}

TEST_F(SmallWindow, TimersFollowTheFixedClock) {
    int fired = 0;
    scene()->scheduleOnce([&](float) { ++fired; }, 2.f, "t");
    // 1.98 * 60 = 118.8, rounded up to 119 frames or about 1.983 s. The next call adds frame 120,
    // which reaches the 2 s delay.
    advance(1.98); // 119 frames
    EXPECT_EQ(fired, 0);
    advance(0.01);
    EXPECT_EQ(fired, 1);
}

TEST_F(SmallWindow, NodesByNamePath) {
    Node* popup = add(scene(), "popup");
    Node* list = add(popup, "list");
    Node* slot0 = add(list, "slot");
    // Placed between the two slots so that "#1" has to count nodes of the same name and not child
    // positions.
    add(list, "other");
    Node* slot1 = add(list, "slot");
    Node* icon = add(slot1, "icon");
    struct Case {
        const char* path;
        Node* expected;
    };
    const Case cases[] = {
        {"popup", popup},          {"popup/list/slot", slot0},    {"popup/list/slot#0", slot0},
        {"popup/list/slot#1", slot1}, {"popup/list/slot#1/icon", icon}, {"/popup/list/", list},
        {"", scene()},             {"popup/list/slot#2", nullptr}, {"popup/missing", nullptr},
        {"popup/list/slot#x", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(fctest::findNodeByPath(scene(), c.path), c.expected) << c.path;
    EXPECT_EQ(node("popup/list/slot#1/icon"), icon);
}

TEST_F(SmallWindow, MissingNodeFailsTheTestWithWhatWasThere) {
    add(add(scene(), "popup"), "list");
    // The search gets as far as "popup", so the message lists the children found there. The macro
    // catches the expected failure and checks that its text contains this part.
    EXPECT_NONFATAL_FAILURE(node("popup/lst"), "its children: list");
}

TEST_F(SmallWindow, FilesGoToTemporaryFolders) {
    auto& files = FileUtils::getInstance();
    // rfind() with start position 0 can match only at the very beginning, so a result of 0 means
    // the path starts with the temporary folder.
    EXPECT_EQ(files.getWritablePath().rfind(writableDir().str(), 0), 0u);
    searchRoot().write("pics/a.txt", "hello");
    EXPECT_EQ(files.getString("pics/a.txt").value_or(""), "hello");
    KeyValueStore::getInstance().setIntegerForKey("coins", 7);
    // Flushed before the folder is read, as the check below looks for a regular file on disk.
    KeyValueStore::getInstance().flush();
    bool found = false;
    for (auto& entry : std::filesystem::directory_iterator(writableDir().path())) found |= entry.is_regular_file();
    EXPECT_TRUE(found);
}
