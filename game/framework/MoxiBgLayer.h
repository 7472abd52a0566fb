#pragma once

#include "framework/MoxiSingleton.h"

#include "engine/base/RefPtr.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/scene/Layer.h"

/// The bottom layer: the scene's backgrounds, and the owner of the Android back key. Releasing
/// the back key opens the exit dialog on the running scene, once: while a node named
/// "tuichu_view" is on the scene the key does nothing.
class MoxiBgLayer : public engine::Layer {
public:
    static constexpr const char* kExitDialogName = "tuichu_view";

    /// The one layer, created on first use.
    static MoxiBgLayer* getInstance();

    /// Registers the back-key listener (once, on itself), then the layer's normal entry.
    void onEnter() override;

    /// The back-key handler: for the back key, opens the exit dialog unless one is open.
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

private:
    friend class MoxiNodeInstance<MoxiBgLayer>;
    MoxiBgLayer() = default;

    engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
};
