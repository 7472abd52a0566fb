#include "rooms/RoomViews.h"

#include "rooms/hospital/HospitalView.h"
#include "rooms/intestines/IntestinesView.h"
#include "rooms/maternity/MaternityView.h"
#include "rooms/skin/SkinView.h"

#include "framework/MoxiViewRegistry.h"

void registerRoomViews(MoxiViewRegistry& registry) {
    registry.setSceneView(6, [] { return HospitalView::create(); });
    registry.setView(MoxiView::MaternityRoom, [] { return MaternityView::create(); });
    registry.setView(MoxiView::SkinRoom, [] { return SkinView::create(); });
    registry.setView(MoxiView::IntestinesRoom, [] { return IntestinesView::create(); });
}
