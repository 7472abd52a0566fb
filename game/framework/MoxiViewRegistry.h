#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>

namespace engine {
class Node;
}

/// The views one part of the game builds for another: the frame asks for the views and services
/// of the scenes, rooms and services, and those three ask for each other's only through here.
/// Every entry has a name the compiler knows, so an entry filled under a wrong name does not
/// build.
enum class MoxiView {
    // Dialogs and panels of the services.
    PrivacyConsent,      ///< `YinSiView`, the consent of a first start, on the main layer
    PrivacyPolicyText,   ///< `YinSiZhengCeKuangView`, the policy text box on the running scene
    PrivacyPolicyButton, ///< `YinSiZhengCeShuPingView`, the title's side button for the policy
    ExitDialog,          ///< `TuiChuView`, opened by the back key
    MoreGamesButton,     ///< `MoreGamesBtnView`, the button bar's more-games button
    MoreGamesPanel,      ///< `MoreGamesView`, the title's more-games side view
    CustomerService,     ///< `KeFuBtnView`, the title's customer-service button
    RateUs,              ///< `RateUsView`, the title's rating button
    YouMayLike,          ///< `CaiNiXiHuanView`, the show's you-may-like popup
    // Dialogs of the scenes.
    Album,         ///< `CollectionView`, the card album of the button bar
    PictureDialog, ///< `PrintScreenView`, the picture of the screen of the button bar
    // The hospital's treatment rooms, one per illness.
    MaternityRoom,  ///< illness 1
    SkinRoom,       ///< illness 2
    IntestinesRoom, ///< illness 3
    Count
};

/// Calls of one part into another that build no view.
enum class MoxiHook {
    RequestNewApps,     ///< `AppManager::addXinAppHttp`
    RequestHotApps,     ///< `AppManager::addHuoBaoAppHttp`
    RequestExitApps,    ///< `AppManager::addTuiChuAppHttp`
    RequestPrivacyText, ///< `YinSiZhengCeManager::addYinSiHttp`
    RatingCheck,        ///< `PingFenManager::check_add_pingfen`
    PetChoiceFinish,    ///< `SelectPetView::addFinishPet`, the pet choice's ending on "next"
    PetDressStory,      ///< `PetDressView::addJuQing`, the pet room's closing story on "next"
    TreatmentTrophy,    ///< `TrophyManager::onOpenTrophy(2)`, a treatment room's end
    Count
};

/// The entry's class or call, for log lines ("TuiChuView", "AppManager::addXinAppHttp").
const char* moxiViewName(MoxiView view);
const char* moxiHookName(MoxiHook hook);

/// Where the frame finds the scene views, dialogs and services that other parts of the game
/// provide: scene number → view factory, `MoxiView` → view factory, `MoxiHook` → call.
///
/// The game fills it once at start-up (see game/app/MoxiGameViews.h). An entry nobody has filled
/// builds nothing (null) or calls nothing, with one debug log line, so the frame runs before
/// every part exists. A factory returns a new view ready to be added to a parent (as the view's
/// `create` gives it), or null when it could not be built. Main thread only.
class MoxiViewRegistry {
public:
    using ViewFactory = std::function<engine::Node*()>;
    using Hook = std::function<void()>;

    /// The one registry, empty at first.
    static MoxiViewRegistry& getInstance();

    /// Fills (or, with an empty factory, clears) the view of a scene number.
    void setSceneView(int scene, ViewFactory factory);
    bool hasSceneView(int scene) const;
    /// A new view for the scene; null when the entry is unfilled or its factory failed.
    engine::Node* createSceneView(int scene) const;

    /// Fills (or, with an empty factory, clears) a view entry.
    void setView(MoxiView view, ViewFactory factory);
    bool hasView(MoxiView view) const;
    /// A new view; null when the entry is unfilled or its factory failed.
    engine::Node* createView(MoxiView view) const;

    /// Fills (or, with an empty function, clears) a hook.
    void setHook(MoxiHook hook, Hook call);
    bool hasHook(MoxiHook hook) const;
    /// Calls the hook; false (and nothing called) when it is unfilled.
    bool callHook(MoxiHook hook) const;

    /// Empties every entry (tests, a fresh start of the frame in one process).
    void clear();

private:
    MoxiViewRegistry() = default;

    std::map<int, ViewFactory> scenes_;
    std::array<ViewFactory, std::size_t(MoxiView::Count)> views_;
    std::array<Hook, std::size_t(MoxiHook::Count)> hooks_;
};
