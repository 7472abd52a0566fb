#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

/// One step of a node path: a name (empty matches any name) and, optionally, a tag.
struct NodePathStep {
    std::string name;
    std::optional<int> tag;
    bool operator==(const NodePathStep&) const = default;
};

/// Reads a node path: names separated by '/', each optionally followed by `#TAG` ("bingli/pet",
/// "step#3", "#2"). Null, with `error` saying why, for an empty step or a tag that is not a whole
/// number.
std::optional<std::vector<NodePathStep>> parseNodePath(std::string_view text, std::string& error);

/// The front-most visible node that a path names under `root` (root itself included), the way a
/// player would point at it: the first step matches any node of the subtree, each further step a
/// child of the node matched before it. Candidates are tried front-most first (drawing order
/// reversed), backtracking when a later step fails. Only nodes that are visible with every
/// ancestor count. Null when nothing matches.
Node* findVisibleNode(Node* root, const std::vector<NodePathStep>& path);

} // namespace engine
