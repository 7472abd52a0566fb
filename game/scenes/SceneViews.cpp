#include "scenes/SceneViews.h"

#include "framework/MoxiScreenManager.h"
#include "framework/MoxiViewRegistry.h"
#include "scenes/collection/CollectionView.h"
#include "scenes/home/HomeView.h"
#include "scenes/map/MapView.h"
#include "scenes/printscreen/PrintScreenView.h"
#include "scenes/trophy/TrophyView.h"

void registerSceneViews(MoxiViewRegistry& registry) {
    // Title, map, trophy room, album and picture dialog.
    registry.setSceneView(SCENE_HOME, [] { return HomeView::create(); });
    registry.setSceneView(SCENE_MAP, [] { return MapView::create(); });
    registry.setSceneView(SCENE_TROPHY, [] { return TrophyView::create(); });
    registry.setView(MoxiView::Album, [] { return CollectionView::create(); });
    registry.setView(MoxiView::PictureDialog, [] { return PrintScreenView::create(); });
}
