#include "rooms/RoomViews.h"

#include "rooms/intestines/IntestinesView.h"
#include "rooms/skin/SkinView.h"

#include "framework/MoxiViewRegistry.h"

void registerRoomViews(MoxiViewRegistry& registry) {
    registry.setView(MoxiView::SkinRoom, [] { return SkinView::create(); });
    registry.setView(MoxiView::IntestinesRoom, [] { return IntestinesView::create(); });
}
