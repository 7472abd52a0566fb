#include "services/ServiceViews.h"

#include "framework/MoxiViewRegistry.h"

void registerServiceViews(MoxiViewRegistry& registry) {
    (void)registry;
}
