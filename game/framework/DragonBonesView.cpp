#include "framework/DragonBonesView.h"

#include "engine/base/Log.h"
#include "engine/skeleton/ArmatureDisplay.h"
#include "engine/skeleton/SkeletalFactory.h"

#include <new>

namespace {
constexpr const char* kTag = "DragonBonesView";
}

DragonBonesView::DragonBonesView() : factory_(new (std::nothrow) engine::SkeletalFactory()) {}

DragonBonesView::~DragonBonesView() = default;

DragonBonesView* DragonBonesView::create() {
    auto* view = new (std::nothrow) DragonBonesView();
    if (view && !view->factory_) {
        delete view;
        return nullptr;
    }
    return finishCreate(view);
}

void DragonBonesView::addDragonBonesAnimate(const std::string& skeletonFile, const std::string& atlasFile,
                                            int playCount) {
    const engine::SkeletonData* data = factory_->loadSkeletonData(skeletonFile);
    factory_->loadTextureAtlas(atlasFile);
    if (!data) return; // the factory logged why
    // The first armature of the file just read, even when the factory holds earlier data.
    if (data->armatures.empty()) {
        FC_LOGE(kTag, "%s has no armature; nothing shown", skeletonFile.c_str());
        return;
    }
    const std::string armature = data->armatures.front().name;
    engine::ArmatureDisplay* display = factory_->buildArmatureDisplay(armature);
    if (!display) return;
    display->setPosition(0.f, 0.f);
    const std::vector<std::string> animations = display->getAnimationNames();
    if (animations.empty()) {
        FC_LOGW(kTag, "%s: armature %s has no animation; shown still", skeletonFile.c_str(), armature.c_str());
    } else {
        display->play(animations.front(), playCount);
    }
    addChild(display);
}
