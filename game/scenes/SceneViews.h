#pragma once

class MoxiViewRegistry;

/// Fills the registry with the scenes but the hospital (title, map, pet choice, both dress-up
/// rooms, show, trophy room), the album, the picture dialog and the scenes' calls.
void registerSceneViews(MoxiViewRegistry& registry);
