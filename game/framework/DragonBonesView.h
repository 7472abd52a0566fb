#pragma once

#include "framework/MoxiBaseView.h"

#include <memory>
#include <string>

namespace engine {
class SkeletalFactory;
}

/// A view showing one skeletal animation. Each view loads its files into its own factory;
/// nothing is shared or cached between views.
class DragonBonesView : public MoxiBaseView {
public:
    /// An empty view with its own factory; null when it could not be made.
    static DragonBonesView* create();

    ~DragonBonesView() override;

    /// Loads the skeleton and its texture atlas and plays the first animation of the first
    /// armature `playCount` times (the runtime's count: 0 or less plays for ever). A skeleton
    /// that fails to load, or has no armature, leaves the view empty.
    void addDragonBonesAnimate(const std::string& skeletonFile, const std::string& atlasFile, int playCount);

    engine::SkeletalFactory* getFactory() const { return factory_.get(); }

protected:
    DragonBonesView();

private:
    std::unique_ptr<engine::SkeletalFactory> factory_;
};
