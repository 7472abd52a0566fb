#include "engine/scene/NodePath.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace engine {

namespace {

bool toInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || value < INT_MIN || value > INT_MAX) return false;
    out = int(value);
    return true;
}

bool matches(const Node* node, const NodePathStep& step) {
    if (!step.name.empty() && node->getName() != step.name) return false;
    return !step.tag || node->getTag() == *step.tag;
}

/// The visible nodes of a subtree in drawing order: children below zero, the node, the rest.
void drawOrder(Node* node, std::vector<Node*>& out) {
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) drawOrder(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) drawOrder(children[i], out);
}

Node* matchRest(Node* node, const std::vector<NodePathStep>& path, size_t step) {
    if (step == path.size()) return node;
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node* c = *it;
        if (!c->isVisible() || !matches(c, path[step])) continue;
        if (Node* found = matchRest(c, path, step + 1)) return found;
    }
    return nullptr;
}

} // namespace

std::optional<std::vector<NodePathStep>> parseNodePath(std::string_view text, std::string& error) {
    std::vector<NodePathStep> steps;
    const std::string full(text);
    size_t start = 0;
    while (true) {
        const size_t slash = full.find('/', start);
        const std::string part = full.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        NodePathStep step;
        const size_t hash = part.find('#');
        step.name = part.substr(0, hash);
        if (hash != std::string::npos) {
            int tag = 0;
            if (!toInt(part.substr(hash + 1), tag)) {
                error = "\"" + part + "\" in node path \"" + full + "\" has no whole-number tag after #";
                return std::nullopt;
            }
            step.tag = tag;
        }
        if (step.name.empty() && !step.tag) {
            error = "node path \"" + full + "\" has an empty name";
            return std::nullopt;
        }
        steps.push_back(std::move(step));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return steps;
}

Node* findVisibleNode(Node* root, const std::vector<NodePathStep>& path) {
    if (!root || path.empty()) return nullptr;
    if (!root->isVisibleWithAncestors()) return nullptr;
    std::vector<Node*> order;
    drawOrder(root, order);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!matches(*it, path[0])) continue;
        if (Node* found = matchRest(*it, path, 1)) return found;
    }
    return nullptr;
}

} // namespace engine
