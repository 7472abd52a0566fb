#include "framework/MoxiDrawCopyManager.h"

#include <cstring>

void MoxiDrawCopyManager::drawCopy() {
    changed_ = false;
    if (!picturesMatch()) return;
    uint8_t* work = initImage_->data();
    const uint8_t* source = drawImage_->data();
    for (const DrawRect& stamp : stamps_) {
        forEachStampSpan(stamp, [&](int, int x0, int x1, size_t row) {
            std::memcpy(work + row, source + row, static_cast<size_t>(x1 - x0 + 1) * 4);
            changed_ = true;
        });
    }
}
