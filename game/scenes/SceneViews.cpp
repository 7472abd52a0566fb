#include "scenes/SceneViews.h"

#include "framework/MoxiMainLayer.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiViewRegistry.h"
#include "scenes/collection/CollectionView.h"
#include "scenes/dress/DressView.h"
#include "scenes/home/HomeView.h"
#include "scenes/map/MapView.h"
#include "scenes/petdress/PetDressView.h"
#include "scenes/printscreen/PrintScreenView.h"
#include "scenes/selectpet/SelectPetView.h"
#include "scenes/show/ShowView.h"
#include "scenes/trophy/TrophyView.h"

#include <algorithm>

namespace {

// The views' handles are never cleared, so a handle is used only while its view is still the
// main layer's (compared, never followed, before that).
bool onMainLayer(const engine::Node* view) {
    if (!view) return false;
    const auto& shown = MoxiMainLayer::getInstance()->getChildren();
    return std::find(shown.begin(), shown.end(), view) != shown.end();
}

} // namespace

void registerSceneViews(MoxiViewRegistry& registry) {
    // Title, map, trophy room, album and picture dialog.
    registry.setSceneView(SCENE_HOME, [] { return HomeView::create(); });
    registry.setSceneView(SCENE_MAP, [] { return MapView::create(); });
    registry.setSceneView(SCENE_TROPHY, [] { return TrophyView::create(); });
    registry.setView(MoxiView::Album, [] { return CollectionView::create(); });
    registry.setView(MoxiView::PictureDialog, [] { return PrintScreenView::create(); });

    // Pet choice, dress-up rooms and show.
    registry.setSceneView(SCENE_SELECT_PET, [] { return SelectPetView::create(); });
    registry.setSceneView(SCENE_DRESS, [] { return DressView::create(); });
    registry.setSceneView(SCENE_PET_DRESS, [] { return PetDressView::create(); });
    registry.setSceneView(SCENE_SHOW, [] { return ShowView::create(); });
    registry.setHook(MoxiHook::PetChoiceFinish, [] {
        if (onMainLayer(SelectPetView::SelectPetViewInstance)) SelectPetView::SelectPetViewInstance->addFinishPet();
    });
    registry.setHook(MoxiHook::PetDressStory, [] {
        if (onMainLayer(PetDressView::PetDressViewInstance)) PetDressView::PetDressViewInstance->addJuQing();
    });
}
