#pragma once

class MoxiViewRegistry;

/// Fills the registry with the hospital (scene 6) and its treatment rooms.
void registerRoomViews(MoxiViewRegistry& registry);
