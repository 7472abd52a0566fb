/*
 * Checks how a popup opens and closes on its host: when its nodes start and stop scaling, when the
 * completion callback runs and when the popup object is freed. A test builds a popup with a chosen
 * number of children, hands it to addSUINode with an opening type, steps time through frames() or
 * advance(), and in the closing tests calls removeSUINode. Expected times are compared with a
 * tolerance of a frame or two. Weak pointers show whether the popup still exists, while strong
 * ones keep its nodes readable after it has gone.
 */
#include "ViewFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using engine::Node;

/// A popup whose UI node holds `children` nodes of distinct scales, on a grey sheet.
class Popup : public MoxiBaseView {
public:
    // Both settings are stored before finishCreate, so they are in place whenever onRun reads them
    // to build the nodes.
    static Popup* create(int children, bool sheet = true) {
        auto* p = new (std::nothrow) Popup();
        if (p) {
            p->children_ = children;
            p->sheet_ = sheet;
        }
        return finishCreate(p);
    }
    void onRun() override {
        if (sheet_) addGrayLayer();
        auto* ui = Node::create();
        // A scale other than 1 lets the tests tell an animation that returns to the node's own
        // scale from one that ends at a fixed 1.
        ui->setScale(0.8f);
        for (int k = 0; k < children_; ++k) {
            auto* child = Node::create();
            // Four children get 1, 1.25, 1.5 and 1.75, so a child restored to a sibling's scale
            // would be noticed.
            child->setScale(1.f + 0.25f * static_cast<float>(k));
            ui->addChild(child);
        }
        addChild(ui);
        setUINode(ui);
    }

private:
    int children_ = 0;
    bool sheet_ = true;
};

class PopupTest : public fctest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        addLayers();
        host = MoxiUiLayer::getInstance();
    }

    /// Steps frames for `seconds` and, per watched node, the time of the first frame on which
    /// its scale differs from `from` (-1 when it never did).
    std::vector<double> firstChange(const std::vector<Node*>& nodes, const std::vector<float>& from, double seconds) {
        // -1 doubles as the marker for "not changed yet", so later changes do not overwrite a
        // node's first time.
        std::vector<double> at(nodes.size(), -1.0);
        const double start = elapsed();
        // The small margin keeps rounding in the summed frame times from adding an extra frame
        // when `seconds` is a whole number of frames.
        while (elapsed() - start < seconds - 1e-9) {
            frames(1);
            // `nodes` and `from` must have the same length, and the nodes must outlive the watch,
            // since they are raw pointers read after each frame.
            for (size_t i = 0; i < nodes.size(); ++i)
                if (at[i] < 0 && nodes[i]->getScale() != from[i]) at[i] = elapsed() - start;
        }
        return at;
    }

    // Not owned here; SetUp looks it up again for each test.
    MoxiBaseView* host = nullptr;
};

// Margins are written in frames because a change can be seen only once the frame that made it has
// been stepped.
constexpr double kFrame = 1.0 / 60.0;

// The children leave from the last to the first; the popup goes when the first one has shrunk.
TEST_F(PopupTest, ClosingTimesPerTypeAndNumberOfChildren) {
    struct Case {
        int type, children;
        std::vector<double> childStarts; // per child in child order
        double removedAt;
    };
    // With ADD_UI_CHILDREN the popup goes after 0.5 + 0.15 * children: three children give 0.5 +
    // 0.45 = 0.95. From two children on, the first one starts at 0.15 * children, which leaves it
    // 0.5 s to shrink, and the others start 0.15 s apart, counted from the last. A single child
    // starts at once, although its popup stays for 0.65 s.
    const Case cases[] = {
        {ADD_UI_SCALE, 3, {}, 0.5},
        {ADD_UI_CHILDREN, 0, {}, 0.5},
        {ADD_UI_CHILDREN, 1, {0.0}, 0.65},
        {ADD_UI_CHILDREN, 2, {0.3, 0.0}, 0.8},
        {ADD_UI_CHILDREN, 3, {0.45, 0.15, 0.0}, 0.95},
        {ADD_UI_CHILDREN, 4, {0.6, 0.3, 0.15, 0.0}, 1.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.children) + " children");
        Popup* popup = Popup::create(c.children);
        host->addSUINode(popup, ADD_UI_NONE);
        frames(1);
        Node* ui = popup->getUINode();
        // Kept in child order, so index k matches childStarts[k]. The pointers are good only while
        // the popup lives, so they are not read after its removal.
        std::vector<Node*> watched(ui->getChildren().begin(), ui->getChildren().end());
        std::vector<float> from;
        for (Node* n : watched) from.push_back(n->getScale());
        engine::WeakPtr<Popup> weak(popup);
        int calls = 0;
        double calledAt = -1.0;
        bool presentWhenCalled = false;
        const double start = elapsed();
        host->removeSUINode(popup, c.type, [&] {
            ++calls;
            calledAt = elapsed() - start;
            // The parent is checked inside the callback, because afterwards the popup is gone and
            // the order of the two events could no longer be seen.
            presentWhenCalled = weak.get() && weak->getParent() == host;
        });
        EXPECT_TRUE(popup->getIsClose());

        // Stops two frames short of the expected removal, at about 0.917 s for 0.95 s, when the
        // popup must still be attached and the callback not yet made.
        const std::vector<double> starts = firstChange(watched, from, c.removedAt - 2 * kFrame);
        ASSERT_NE(weak.get(), nullptr);
        EXPECT_EQ(weak->getParent(), host) << "removed too early";
        EXPECT_EQ(calls, 0);
        for (size_t k = 0; k < c.childStarts.size(); ++k) {
            SCOPED_TRACE("child " + std::to_string(k));
            // A child that starts at time t shows its first changed scale one frame later, hence
            // the added frame.
            EXPECT_NEAR(starts[k], c.childStarts[k] + kFrame, 1.5 * kFrame);
        }
        if (c.type == ADD_UI_SCALE) {
            EXPECT_LT(ui->getScale(), 0.8f);
        }
        // Four frames from two before the expected time end about two after it, so the removal is
        // bounded from both sides.
        advance(4 * kFrame);
        frames(1); // the pool lets go of the removed popup
        EXPECT_EQ(weak.get(), nullptr) << "not removed in time";
        EXPECT_EQ(calls, 1);
        EXPECT_NEAR(calledAt, c.removedAt, 2 * kFrame);
        EXPECT_TRUE(presentWhenCalled) << "done runs before the popup goes";
    }
}

TEST_F(PopupTest, EveryChildEndsAtZeroAndTheFirstEndsAsThePopupGoes) {
    Popup* popup = Popup::create(3);
    host->addSUINode(popup, ADD_UI_NONE);
    frames(1);
    // Holding the UI node keeps it and its children readable at the end, when the popup itself has
    // been destroyed.
    engine::RefPtr<Node> ui(popup->getUINode());
    engine::WeakPtr<Popup> weak(popup);
    host->removeSUINode(popup, ADD_UI_CHILDREN, nullptr);
    advance(0.45 + 0.3);
    EXPECT_EQ(ui->getChildren()[2]->getScale(), 0.f); // at once, for 0.3 s
    EXPECT_EQ(ui->getChildren()[1]->getScale(), 0.f); // after 0.15 s, for 0.3 s
    EXPECT_NE(ui->getChildren()[0]->getScale(), 0.f); // after 0.45 s, for 0.5 s
    // Reaches 1.0 s, just past the first child's end at 0.45 + 0.5 = 0.95 s.
    advance(0.25);
    EXPECT_EQ(ui->getChildren()[0]->getScale(), 0.f);
    frames(1);
    EXPECT_EQ(weak.get(), nullptr); // the popup has gone
}

TEST_F(PopupTest, ASecondCloseChangesNothing) {
    Popup* popup = Popup::create(2);
    host->addSUINode(popup, ADD_UI_NONE);
    frames(1);
    int first = 0, second = 0;
    host->removeSUINode(popup, ADD_UI_SCALE, [&] { ++first; });
    // Six frames, about 0.1 s, place the next two calls in the middle of the first close, which
    // takes 0.5 s.
    frames(6);
    const size_t running = popup->getUINode()->getNumberOfRunningActions();
    host->removeSUINode(popup, ADD_UI_SCALE, [&] { ++second; });
    host->removeSUINode(popup, ADD_UI_CHILDREN, [&] { ++second; });
    EXPECT_EQ(popup->getUINode()->getNumberOfRunningActions(), running);
    EXPECT_EQ(popup->getNumberOfRunningActions(), 0u);
    // Long enough for a close child by child as well (0.8 s for two), so a second close that was
    // accepted would have made its callback by now.
    advance(1.5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(host->getChildrenCount(), 0u);
}

TEST_F(PopupTest, ClosingFadesBothGreySheets) {
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        // The popup hangs on a view with a sheet of its own instead of directly on the host, so
        // the owner's sheet and the popup's can be watched together.
        MoxiBaseView* owner = MoxiBaseView::create();
        owner->addGrayLayer();
        host->addChild(owner);
        Popup* popup = Popup::create(2);
        owner->addSUINode(popup, ADD_UI_NONE);
        frames(1);
        // Strong references, since the popup may be freed before its sheet is read for the last
        // time.
        engine::RefPtr<Node> ownSheet(owner->getChildByName("grayLayer"));
        engine::RefPtr<Node> popupSheet(popup->getChildByName("grayLayer"));
        owner->removeSUINode(popup, type, nullptr);
        advance(0.25);
        EXPECT_GT(ownSheet->getOpacity(), 0);
        EXPECT_LT(ownSheet->getOpacity(), 255);
        EXPECT_LT(popupSheet->getOpacity(), 255);
        advance(0.3);
        EXPECT_EQ(ownSheet->getOpacity(), 0);
        // With type 1 the popup leaves with its sheet still fading.
        if (type != 1) {
            EXPECT_EQ(popupSheet->getOpacity(), 0);
        }
        owner->removeFromParent(true);
    }
}

TEST_F(PopupTest, ClosingWithTypeNoneOnlyMarksThePopup) {
    Popup* popup = Popup::create(1);
    host->addSUINode(popup, ADD_UI_NONE);
    int calls = 0;
    host->removeSUINode(popup, ADD_UI_NONE, [&] { ++calls; });
    // Two seconds exceed the longest close in the table above, 1.1 s, so a late removal or
    // callback would be noticed.
    advance(2.0);
    EXPECT_TRUE(popup->getIsClose());
    EXPECT_EQ(popup->getParent(), host);
    EXPECT_EQ(calls, 0);
}

TEST_F(PopupTest, ADoneThatRemovesThePopupItselfIsSafe) {
    Popup* popup = Popup::create(1);
    host->addSUINode(popup, ADD_UI_NONE);
    engine::WeakPtr<Popup> weak(popup);
    // The weak pointer is captured by value, so the callback does not keep the popup alive and can
    // test whether it still exists. It runs before the closing code has removed the popup, so that
    // code then meets a popup that has already left its parent.
    host->removeSUINode(popup, ADD_UI_SCALE, [weak] {
        if (weak) weak->removeFromParent(true);
    });
    advance(0.6);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(host->getChildrenCount(), 0u);
}

TEST_F(PopupTest, OpeningScalesTheWholeUINodeFromZero) {
    Popup* popup = Popup::create(2);
    host->addSUINode(popup, ADD_UI_SCALE);
    EXPECT_EQ(popup->getParent(), host);
    EXPECT_EQ(popup->getLocalZOrder(), 100);
    Node* ui = popup->getUINode();
    // Zero before any frame has been stepped, so no frame shows the node at full size before it
    // grows.
    EXPECT_EQ(ui->getScale(), 0.f);
    advance(0.25);
    EXPECT_GT(ui->getScale(), 0.f);
    advance(0.3);
    EXPECT_FLOAT_EQ(ui->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(ui->getScaleY(), 0.8f);
}

TEST_F(PopupTest, OpeningChildrenOneAfterAnother) {
    Popup* popup = Popup::create(4);
    host->addSUINode(popup, ADD_UI_CHILDREN);
    Node* ui = popup->getUINode();
    EXPECT_FLOAT_EQ(ui->getScale(), 0.8f); // the node itself keeps its scale
    std::vector<Node*> children(ui->getChildren().begin(), ui->getChildren().end());
    for (Node* c : children) EXPECT_EQ(c->getScale(), 0.f);
    const std::vector<double> starts = firstChange(children, std::vector<float>(4, 0.f), 1.3);
    // The second child waits 0.5 s for the first, and the later ones follow 0.15 s apart. This is
    // not closing played backwards: there the gap of 0.3 s lies between the first two children.
    const double expected[] = {0.0, 0.5, 0.65, 0.8};
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(starts[k], expected[k] + kFrame, 1.5 * kFrame) << "child " << k;
    for (size_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(children[k]->getScale(), 1.f + 0.25f * static_cast<float>(k));
}

TEST_F(PopupTest, OpeningWithTypeNoneOrAnUnknownTypeAnimatesNothing) {
    for (int type : {0, 7, -1}) {
        Popup* popup = Popup::create(2);
        host->addSUINode(popup, type);
        // Checked without stepping a frame: the scales must be left alone from the start, not set
        // to 0 and restored later.
        EXPECT_FLOAT_EQ(popup->getUINode()->getScale(), 0.8f);
        EXPECT_EQ(popup->getUINode()->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(popup->getUINode()->getChildren()[0]->getScale(), 1.f);
    }
}

// Back-out overshoots the target on the way in; back-in first pulls out past the start and
// never goes below 0 on the way out.
TEST_F(PopupTest, OpeningOvershootsAndClosingPullsOutFirst) {
    struct Range {
        // The extremes are reversed, so the first sample replaces both.
        float low = 1e9f, high = -1e9f;
    };
    /// Per node, the lowest and highest scale over `seconds` of frames.
    auto sample = [this](const std::vector<Node*>& nodes, double seconds) {
        std::vector<Range> r(nodes.size());
        const double start = elapsed();
        while (elapsed() - start < seconds - 1e-9) {
            frames(1);
            for (size_t i = 0; i < nodes.size(); ++i) {
                r[i].low = std::min(r[i].low, nodes[i]->getScale());
                r[i].high = std::max(r[i].high, nodes[i]->getScale());
            }
        }
        return r;
    };
    struct Case {
        const char* what;
        bool closing;
        int type;
        double seconds; // how long to watch
    };
    // Opening is watched two frames past its end, so the final scale can be compared. Closing
    // stops one frame before the popup is due to go, and the final 0 is checked after a further
    // wait.
    const Case cases[] = {
        {"open, whole node", false, ADD_UI_SCALE, 0.5 + 2 * kFrame},
        {"open, child by child", false, ADD_UI_CHILDREN, 0.8 + 2 * kFrame},
        {"close, whole node", true, ADD_UI_SCALE, 0.5 - kFrame},
        {"close, child by child", true, ADD_UI_CHILDREN, 0.8 - kFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Popup* popup = Popup::create(2);
        host->addSUINode(popup, c.closing ? ADD_UI_NONE : c.type);
        // Keeps the watched nodes alive past the popup's removal, since they are read once more
        // after the closing has ended.
        engine::RefPtr<Node> ui(popup->getUINode());
        // The watched nodes and the scale each starts from (closing) or ends at (opening).
        std::vector<Node*> watched;
        std::vector<float> full;
        if (c.type == ADD_UI_SCALE) {
            watched = {ui.get()};
            full = {0.8f};
        } else {
            watched = {ui->getChildren()[0], ui->getChildren()[1]};
            full = {1.f, 1.25f};
        }
        if (c.closing) {
            frames(1);
            host->removeSUINode(popup, c.type, nullptr);
        }
        const std::vector<Range> r = sample(watched, c.seconds);
        for (size_t i = 0; i < watched.size(); ++i) {
            SCOPED_TRACE("node " + std::to_string(i));
            // Five percent above full scale, 0.84 for the UI node at 0.8, separates a real
            // overshoot from rounding.
            EXPECT_GT(r[i].high, full[i] * 1.05f);
            EXPECT_GE(r[i].low, 0.f);
            if (!c.closing) {
                EXPECT_FLOAT_EQ(watched[i]->getScale(), full[i]);
            }
        }
        if (c.closing) {
            advance(0.2);
            for (Node* n : watched) EXPECT_EQ(n->getScale(), 0.f);
        } else {
            popup->removeFromParent(true);
        }
    }
}

} // namespace
