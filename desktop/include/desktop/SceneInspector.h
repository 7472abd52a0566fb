#pragma once

#include "desktop/Script.h"
#include "desktop/ScriptPlayer.h"
#include "desktop/StateDump.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace desktop {

/// Reads the running scene for the script and the state dump: node paths, centres, trees.
///
/// Window space here is the engine's world space (origin bottom left, y up) for trees, and
/// screenshot space (origin top left, y down) for script points.
class SceneInspector {
public:
    /// `windowHeight` converts between the two vertical directions.
    explicit SceneInspector(float windowHeight) : windowHeight_(windowHeight) {}

    /// The front-most node matching `path` among the visible nodes under `root` (root itself
    /// included). The first step matches any node; each further step a child of the previous
    /// match. Candidates are tried front-most first, backtracking when a later step fails.
    engine::Node* find(engine::Node* root, const std::vector<PathStep>& path) const;

    /// Centre of the node's bounding box in screenshot space.
    WindowPoint centreOf(const engine::Node* node) const;

    /// The node and its subtree as the dump shows them.
    NodeEntry describe(const engine::Node* node) const;

    /// The first node under `root` (depth first, drawing order) whose class name is `kind`.
    engine::Node* findByKind(engine::Node* root, const std::string& kind) const;

    /// The scene's children by class name, in drawing order: its layers, and the dialogs and
    /// banner nodes beside them; then any of the layers in `known` found deeper. A repeated class
    /// name gets "#2", "#3". Empty for a null scene or one without children.
    std::vector<std::pair<std::string, engine::Node*>> layersOf(engine::Node* scene,
                                                               const std::vector<std::string>& known) const;

    /// The node's class name without namespaces ("Sprite", "MoxiMainLayer").
    static std::string kindOf(const engine::Node* node);

private:
    float windowHeight_;
};

} // namespace desktop
