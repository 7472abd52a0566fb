#include "rooms/RoomViews.h"

#include "framework/MoxiViewRegistry.h"

void registerRoomViews(MoxiViewRegistry& registry) {
    (void)registry;
}
