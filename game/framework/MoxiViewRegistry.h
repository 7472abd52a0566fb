#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {
class Node;
}

/// Where the frame finds the scene views, dialogs and services that other parts of the game
/// provide: scene number → view factory, dialog name → view factory, hook name → call.
///
/// Each part registers its entries when it is built. The frame asks by number or name; an entry
/// nobody has filled yet builds nothing (null) or calls nothing, with one debug log line, so the
/// frame runs before every part exists. A factory returns a new view ready to be added to a
/// parent (as the view's `create` gives it), or null when it could not be built.
/// Main thread only.
class MoxiViewRegistry {
public:
    using ViewFactory = std::function<engine::Node*()>;
    using Hook = std::function<void()>;

    // Dialogs and panels the frame creates.
    static constexpr const char* kPrivacyConsent = "YinSiView";
    static constexpr const char* kPrivacyPolicyText = "YinSiZhengCeKuangView";
    static constexpr const char* kExitDialog = "TuiChuView";
    static constexpr const char* kAlbum = "CollectionView";
    static constexpr const char* kPictureDialog = "PrintScreenView";
    static constexpr const char* kMoreGamesButton = "MoreGamesBtnView";

    // Services and scene steps the frame calls.
    static constexpr const char* kRequestNewApps = "AppManager::addXinAppHttp";
    static constexpr const char* kRequestHotApps = "AppManager::addHuoBaoAppHttp";
    static constexpr const char* kRequestExitApps = "AppManager::addTuiChuAppHttp";
    static constexpr const char* kRequestPrivacyText = "YinSiZhengCeManager::addYinSiHttp";
    static constexpr const char* kRatingCheck = "PingFenManager::check_add_pingfen";
    static constexpr const char* kPetChoiceFinish = "SelectPetView::addFinishPet";
    static constexpr const char* kPetDressStory = "PetDressView::addJuQing";

    /// The one registry, empty at first.
    static MoxiViewRegistry& getInstance();

    /// Fills (or, with an empty factory, clears) the view of a scene number.
    void setSceneView(int scene, ViewFactory factory);
    bool hasSceneView(int scene) const;
    /// A new view for the scene; null when the entry is unfilled or its factory failed.
    engine::Node* createSceneView(int scene) const;

    /// Fills (or, with an empty factory, clears) a dialog entry.
    void setDialog(const std::string& name, ViewFactory factory);
    bool hasDialog(const std::string& name) const;
    /// A new dialog; null when the entry is unfilled or its factory failed.
    engine::Node* createDialog(const std::string& name) const;

    /// Fills (or, with an empty function, clears) a hook.
    void setHook(const std::string& name, Hook hook);
    bool hasHook(const std::string& name) const;
    /// Calls the hook; false (and nothing called) when it is unfilled.
    bool callHook(const std::string& name) const;

    /// Empties every table (tests, a fresh start of the frame in one process).
    void clear();

private:
    MoxiViewRegistry() = default;

    std::map<int, ViewFactory> scenes_;
    std::map<std::string, ViewFactory> dialogs_;
    std::map<std::string, Hook> hooks_;
};
