#pragma once

// The node class behind each kind of layout node.

#include "LayoutData.h"

#include <string>

namespace engine {
class Node;
}

namespace engine::studio {

/// A new autoreleased node of the data's kind with the kind's own fields applied (picture,
/// text, bar, particle file); never null. The common node fields are set by the caller.
Node* createKindNode(const NodeData& data);

/// Shows a picture on a node whose kind has one; false (nothing changes) for other nodes.
bool setNodePicture(Node* node, const std::string& picture);

/// Name of a kind as written in files.
const char* kindName(Kind kind);

} // namespace engine::studio
