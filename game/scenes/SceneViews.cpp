#include "scenes/SceneViews.h"

#include "framework/MoxiViewRegistry.h"

void registerSceneViews(MoxiViewRegistry& registry) {
    (void)registry;
}
