/*
 * Stores factories and calls under scene numbers or enum values, and runs them on request. Both
 * kinds of view request end in one helper that handles the unfilled entry, the call and the
 * logging, while hooks follow the same pattern on their own. Filling must come before asking,
 * because a request for an unfilled entry is skipped and not remembered.
 */
#include "framework/MoxiViewRegistry.h"

#include "engine/base/Log.h"

#include <string>

namespace {

constexpr const char* kTag = "MoxiViewRegistry";

// A copy of the entry is called: a factory may change the registry while it runs.
engine::Node* build(const MoxiViewRegistry::ViewFactory& entry, const std::string& what) {
    if (!entry) {
        FC_LOGD(kTag, "no view registered for %s; nothing built", what.c_str());
        return nullptr;
    }
    const MoxiViewRegistry::ViewFactory factory = entry;
    engine::Node* view = factory();
    // An unfilled entry is an expected state and logs at debug level; a registered factory that
    // returns null is a failure, hence the warning.
    if (view == nullptr) FC_LOGW(kTag, "the view of %s could not be built", what.c_str());
    return view;
}

} // namespace

const char* moxiViewName(MoxiView view) {
    // With no default case, compilers can warn when a new enumerator has no name here. Count and
    // values outside the enum fall through to "?".
    switch (view) {
    case MoxiView::PrivacyConsent: return "YinSiView";
    case MoxiView::PrivacyPolicyText: return "YinSiZhengCeKuangView";
    case MoxiView::PrivacyPolicyButton: return "YinSiZhengCeShuPingView";
    case MoxiView::ExitDialog: return "TuiChuView";
    case MoxiView::MoreGamesButton: return "MoreGamesBtnView";
    case MoxiView::MoreGamesPanel: return "MoreGamesView";
    case MoxiView::CustomerService: return "KeFuBtnView";
    case MoxiView::RateUs: return "RateUsView";
    case MoxiView::YouMayLike: return "CaiNiXiHuanView";
    case MoxiView::Album: return "CollectionView";
    case MoxiView::PictureDialog: return "PrintScreenView";
    case MoxiView::MaternityRoom: return "MaternityView";
    case MoxiView::SkinRoom: return "SkinView";
    case MoxiView::IntestinesRoom: return "IntestinesView";
    case MoxiView::Count: break;
    }
    return "?";
}

const char* moxiHookName(MoxiHook hook) {
    switch (hook) {
    case MoxiHook::RequestNewApps: return "AppManager::addXinAppHttp";
    case MoxiHook::RequestHotApps: return "AppManager::addHuoBaoAppHttp";
    case MoxiHook::RequestExitApps: return "AppManager::addTuiChuAppHttp";
    case MoxiHook::RequestPrivacyText: return "YinSiZhengCeManager::addYinSiHttp";
    case MoxiHook::RatingCheck: return "PingFenManager::check_add_pingfen";
    case MoxiHook::PetChoiceFinish: return "SelectPetView::addFinishPet";
    case MoxiHook::PetDressStory: return "PetDressView::addJuQing";
    case MoxiHook::TreatmentTrophy: return "TrophyManager::onOpenTrophy(2)";
    case MoxiHook::Count: break;
    }
    return "?";
}

MoxiViewRegistry& MoxiViewRegistry::getInstance() {
    // Allocated once and never deleted, so the stored functions are not destroyed during static
    // clean-up at exit, when objects they refer to may already be gone.
    static MoxiViewRegistry* instance = new MoxiViewRegistry();
    return *instance;
}

void MoxiViewRegistry::setSceneView(int scene, ViewFactory factory) {
    // An empty factory erases the key instead of being stored, because hasSceneView only checks
    // whether the key exists.
    if (factory) {
        scenes_[scene] = std::move(factory);
    } else {
        scenes_.erase(scene);
    }
}

bool MoxiViewRegistry::hasSceneView(int scene) const { return scenes_.count(scene) != 0; }

engine::Node* MoxiViewRegistry::createSceneView(int scene) const {
    auto it = scenes_.find(scene);
    // A scene number that was never filled is turned into an empty factory, so the helper treats
    // it like an unfilled view entry.
    return build(it == scenes_.end() ? ViewFactory() : it->second, "scene " + std::to_string(scene));
}

void MoxiViewRegistry::setView(MoxiView view, ViewFactory factory) {
    // The array has one slot per enumerator before Count, so passing Count itself makes at() throw
    // std::out_of_range. Storing an empty factory is how a slot is cleared.
    views_.at(std::size_t(view)) = std::move(factory);
}

bool MoxiViewRegistry::hasView(MoxiView view) const { return bool(views_.at(std::size_t(view))); }

engine::Node* MoxiViewRegistry::createView(MoxiView view) const {
    return build(views_.at(std::size_t(view)), moxiViewName(view));
}

void MoxiViewRegistry::setHook(MoxiHook hook, Hook call) { hooks_.at(std::size_t(hook)) = std::move(call); }

bool MoxiViewRegistry::hasHook(MoxiHook hook) const { return bool(hooks_.at(std::size_t(hook))); }

bool MoxiViewRegistry::callHook(MoxiHook hook) const {
    const Hook& entry = hooks_.at(std::size_t(hook));
    if (!entry) {
        FC_LOGD(kTag, "no call registered for %s; skipped", moxiHookName(hook));
        return false;
    }
    // The copy keeps the function alive during the call: a hook that replaces its own entry or
    // clears the registry would otherwise destroy the function being run.
    const Hook call = entry;
    call();
    return true;
}

void MoxiViewRegistry::clear() {
    scenes_.clear();
    // The arrays keep their size, so their entries are emptied one by one, and hasView and hasHook
    // then report false.
    for (auto& v : views_) v = nullptr;
    for (auto& h : hooks_) h = nullptr;
}
