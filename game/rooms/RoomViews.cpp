/*
 * Hands the registry one creator function for the hospital as scene 6 and one for the maternity
 * room.
 */
#include "rooms/RoomViews.h"

#include "rooms/hospital/HospitalView.h"
#include "rooms/maternity/MaternityView.h"

#include "framework/MoxiViewRegistry.h"

void registerRoomViews(MoxiViewRegistry& registry) {
    registry.setSceneView(6, [] { return HospitalView::create(); });
    registry.setView(MoxiView::MaternityRoom, [] { return MaternityView::create(); });
}
