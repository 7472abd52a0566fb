/*
 * Overwrites stamped working pixels with source pixels; spans include both ends, hence the +1.
 */
#include "framework/MoxiDrawCopyManager.h"

#include <cstring>

void MoxiDrawCopyManager::drawCopy() {
    runPass([](const DrawRect&, int, int x0, int x1, uint8_t* w, const uint8_t* s) {
        std::memcpy(w, s, static_cast<size_t>(x1 - x0 + 1) * 4);
    });
}
