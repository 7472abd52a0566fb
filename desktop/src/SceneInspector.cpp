/*
 * Looks up nodes in a scene tree and turns them into plain entries for dumps and into window
 * points for touches. Nodes live in world space with y up, while windows count y down from the
 * top, so only centreOf flips y and describe keeps world values. Kinds come from run-time type
 * names, which is how layers are found without the game naming them.
 */
#include "desktop/SceneInspector.h"

#include "engine/scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeinfo>

namespace desktop {

namespace {

// Takes the content rectangle from the node's own corner through its full transform, so the scale
// and position of its ancestors count too.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    return node->getNodeToWorldTransform().apply(engine::Rect(0.f, 0.f, s.width, s.height));
}

} // namespace

engine::Node* SceneInspector::find(engine::Node* root, const std::vector<PathStep>& path) const {
    return engine::findVisibleNode(root, path);
}

// With a window height of 480, a box centred at y 100 in the world gives 380 in the window.
WindowPoint SceneInspector::centreOf(const engine::Node* node) const {
    engine::Rect box = worldBox(node);
    return {box.getMidX(), windowHeight_ - box.getMidY()};
}

NodeEntry SceneInspector::describe(const engine::Node* node) const {
    NodeEntry e;
    e.name = node->getName();
    e.tag = node->getTag();
    e.kind = kindOf(node);
    engine::Vec2 at = node->convertToWorldSpaceAR(engine::Vec2{0.f, 0.f});
    e.x = at.x;
    e.y = at.y;
    engine::Rect box = worldBox(node);
    e.w = box.size.width;
    e.h = box.size.height;
    e.scaleX = node->getScaleX();
    e.scaleY = node->getScaleY();
    e.opacity = node->getOpacity();
    e.visible = node->isVisible();
    // Hidden children are listed too, with their own visible flag.
    for (const engine::Node* c : node->getChildren()) e.children.push_back(describe(c));
    return e;
}

// Depth first, parent before children: the first match in child order wins, and root itself may
// match.
engine::Node* SceneInspector::findByKind(engine::Node* root, const std::string& kind) const {
    if (!root) return nullptr;
    if (kindOf(root) == kind) return root;
    for (engine::Node* c : root->getChildren()) {
        if (engine::Node* found = findByKind(c, kind)) return found;
    }
    return nullptr;
}

std::vector<std::pair<std::string, engine::Node*>> SceneInspector::layersOf(engine::Node* scene,
                                                                           const std::vector<std::string>& known) const {
    std::vector<std::pair<std::string, engine::Node*>> layers;
    if (!scene) return layers;
    std::map<std::string, int> seen;
    // The first layer of a kind keeps the plain name and later ones are numbered: "A", then "A#2".
    auto add = [&](const std::string& kind, engine::Node* node) {
        int n = ++seen[kind];
        layers.emplace_back(n == 1 ? kind : kind + "#" + std::to_string(n), node);
    };
    for (engine::Node* child : scene->getChildren()) add(kindOf(child), child);
    for (const std::string& kind : known) {
        // A known kind that is already a direct child is not searched for again, so it is not
        // listed twice.
        if (seen.count(kind)) continue;
        if (engine::Node* deeper = findByKind(scene, kind)) add(kind, deeper);
    }
    return layers;
}

// typeid on the dereferenced node gives its dynamic class. The demangled buffer comes from malloc,
// hence std::free, and "engine::Node" is cut to "Node".
std::string SceneInspector::kindOf(const engine::Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace desktop
