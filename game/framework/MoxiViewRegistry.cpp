#include "framework/MoxiViewRegistry.h"

#include "engine/base/Log.h"

namespace {

constexpr const char* kTag = "MoxiViewRegistry";

template <typename Key, typename Fn>
void store(std::map<Key, Fn>& table, const Key& key, Fn fn) {
    if (fn) {
        table[key] = std::move(fn);
    } else {
        table.erase(key);
    }
}

} // namespace

MoxiViewRegistry& MoxiViewRegistry::getInstance() {
    static MoxiViewRegistry* instance = new MoxiViewRegistry();
    return *instance;
}

void MoxiViewRegistry::setSceneView(int scene, ViewFactory factory) { store(scenes_, scene, std::move(factory)); }

bool MoxiViewRegistry::hasSceneView(int scene) const { return scenes_.count(scene) != 0; }

engine::Node* MoxiViewRegistry::createSceneView(int scene) const {
    auto it = scenes_.find(scene);
    if (it == scenes_.end()) {
        FC_LOGD(kTag, "no view registered for scene %d; nothing built", scene);
        return nullptr;
    }
    // A copy: the factory may change the registry while it runs.
    const ViewFactory factory = it->second;
    engine::Node* view = factory();
    if (view == nullptr) FC_LOGW(kTag, "the view of scene %d could not be built", scene);
    return view;
}

void MoxiViewRegistry::setDialog(const std::string& name, ViewFactory factory) {
    store(dialogs_, name, std::move(factory));
}

bool MoxiViewRegistry::hasDialog(const std::string& name) const { return dialogs_.count(name) != 0; }

engine::Node* MoxiViewRegistry::createDialog(const std::string& name) const {
    auto it = dialogs_.find(name);
    if (it == dialogs_.end()) {
        FC_LOGD(kTag, "no dialog registered as \"%s\"; nothing built", name.c_str());
        return nullptr;
    }
    const ViewFactory factory = it->second;
    engine::Node* view = factory();
    if (view == nullptr) FC_LOGW(kTag, "dialog \"%s\" could not be built", name.c_str());
    return view;
}

void MoxiViewRegistry::setHook(const std::string& name, Hook hook) { store(hooks_, name, std::move(hook)); }

bool MoxiViewRegistry::hasHook(const std::string& name) const { return hooks_.count(name) != 0; }

bool MoxiViewRegistry::callHook(const std::string& name) const {
    auto it = hooks_.find(name);
    if (it == hooks_.end()) {
        FC_LOGD(kTag, "no hook registered as \"%s\"; call skipped", name.c_str());
        return false;
    }
    const Hook hook = it->second;
    hook();
    return true;
}

void MoxiViewRegistry::clear() {
    scenes_.clear();
    dialogs_.clear();
    hooks_.clear();
}
