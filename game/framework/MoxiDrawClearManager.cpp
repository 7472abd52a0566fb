#include "framework/MoxiDrawClearManager.h"

void MoxiDrawClearManager::drawClear() {
    runPass([](const DrawRect&, int, int x0, int x1, uint8_t* w, const uint8_t* s) {
        const size_t bytes = static_cast<size_t>(x1 - x0 + 1) * 4;
        // Integer form of 0.6 W + 0.4 S: exact, where the floating-point form is one low for
        // some pairs.
        for (size_t i = 0; i < bytes; ++i)
            w[i] = static_cast<uint8_t>((6u * w[i] + 4u * s[i]) / 10u);
    });
}
