#pragma once

#include "engine/base/RefPtr.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/fx/GridNode.h"

namespace engine {
class Event;
class Touch;
} // namespace engine

/// The loading curtain of a scene switch: the backdrop stretched over the window and the logo
/// fitted on it, both fading in over 0.5 s. While it exists it takes every touch that reaches
/// the scene-graph listeners (dialogs and lists on fixed priorities are asked first). It breaks
/// up in tiles and removes itself when told to clear.
class LoadingView : public engine::GridNode {
public:
    static constexpr const char* kBackdropPicture = "logo_bj.png";
    static constexpr const char* kLogoPicture = "logo_cn.png";
    static constexpr float kFadeInTime = 0.5f;
    static constexpr float kClearTime = 1.5f;
    static constexpr int kClearTiles = 8;

    static LoadingView* create();

    /// Registers the swallowing touch listener, enters, then adds and fades in the pictures.
    void onEnter() override;

    /// Claims every touch.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    /// Fades out in 8 x 8 tiles towards the top-right corner over 1.5 s, then removes itself.
    void onClear();

protected:
    LoadingView() = default;

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
