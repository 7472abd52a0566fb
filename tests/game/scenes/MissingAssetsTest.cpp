/*
 * Builds five views with their assets absent and runs each through time, touches and removal, to
 * show that missing layouts do not keep a view from being created or taken down.
 */
#include "game/framework/ViewFixture.h"

#include "scenes/collection/CollectionView.h"
#include "scenes/home/HomeView.h"
#include "scenes/map/MapView.h"
#include "scenes/printscreen/PrintScreenView.h"
#include "scenes/trophy/TrophyView.h"

#include "support/TouchInjector.h"

#include <functional>
#include <string>

namespace {

/// Only the frame's pictures: every layout, picture and particle list of these views is missing.
class MissingAssetsTest : public fctest::ViewFixture {};

TEST_F(MissingAssetsTest, ViewsWithoutTheirLayoutsBuildPlayAndGoAway) {
    addLayers();
    const std::pair<const char*, std::function<MoxiBaseView*()>> views[] = {
        {"title", [] { return HomeView::create(); }},          {"map", [] { return MapView::create(); }},
        {"trophy room", [] { return TrophyView::create(); }},  {"album", [] { return CollectionView::create(); }},
        {"picture", [] { return PrintScreenView::create(); }},
    };
    fctest::TouchInjector touches;
    for (const auto& [what, make] : views) {
        SCOPED_TRACE(what);
        MoxiBaseView* view = make();
        ASSERT_NE(view, nullptr);
        MoxiMainLayer::getInstance()->addChild(view);
        advance(2.5);
        touches.tap({500.f, 1000.f});
        const int id = touches.down({100.f, 100.f});
        // A long drag across the screen follows the tap, so moving and lifting a finger get their
        // turn too.
        touches.move(id, {900.f, 1900.f});
        touches.up(id);
        advance(1.0);
        MoxiMainLayer::getInstance()->removeAllChildren(true);
        frames(1);
    }
    // The picture view comes last in the list and keeps the effect layer hidden while it is open,
    // so its removal has to bring the layer back.
    EXPECT_TRUE(MoxiEffectLayer::getInstance()->isVisible());
}

} // namespace
