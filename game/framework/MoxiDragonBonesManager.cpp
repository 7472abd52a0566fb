/*
 * Creates a view, starts its animation, scales it and then places it by the requested alignment,
 * which depends on the scale.
 */
#include "framework/MoxiDragonBonesManager.h"

#include "framework/DragonBonesView.h"

#include "engine/scene/Director.h"

namespace {
constexpr float kHalfDesignHeight = 512.f;
}

DragonBonesView* MoxiDragonBonesManager::getActionNodeFromDragonBones(const std::string& skeletonFile,
                                                                      const std::string& atlasFile,
                                                                      ALIGNTYPE align, SCALETYPE scale,
                                                                      int playCount) {
    DragonBonesView* view = DragonBonesView::create();
    if (!view) return nullptr;
    view->addDragonBonesAnimate(skeletonFile, atlasFile, playCount);
    MoxiReaderManager::applyScale(view, scale, 680.f, 1024.f);

    const engine::Size win = engine::Director::getInstance().getWinSizeInPixels();
    // Read back only after applyScale, since the offsets below need the final scale. With a scale
    // of 1.5 the origin sits 512 * 1.5 = 768 from the bottom or top edge; in a window 1920 high,
    // top centre gives y = 1152.
    const float sy = view->getScaleY();
    view->setPosition(0.f, 0.f);
    switch (align) {
    case ALIGNTYPE_CENTER:
        view->setPosition(win.width / 2.f, win.height / 2.f);
        break;
    case ALIGNTYPE_BOTTOM_CENTER:
        view->setPosition(win.width / 2.f, kHalfDesignHeight * sy);
        break;
    case ALIGNTYPE_TOP_CENTER:
        view->setPosition(win.width / 2.f, win.height - kHalfDesignHeight * sy);
        break;
    default:
        break;
    }
    return view;
}
