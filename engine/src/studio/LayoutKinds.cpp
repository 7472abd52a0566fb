#include "LayoutKinds.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

namespace engine::studio {

namespace {

constexpr const char* kTag = "studio";

using Creator = Node* (*)(const NodeData&);

// Kinds whose node class is not part of the engine yet are built as plain nodes so layouts
// still load with every name, tag and transform in place.
Node* createPlain(const NodeData& data) {
    if (data.kind != Kind::Node) {
        static bool warned[5] = {};
        bool& w = warned[static_cast<int>(data.kind)];
        if (!w) {
            w = true;
            FC_LOGW(kTag, "layout kind \"%s\" is built as a plain node", kindName(data.kind));
        }
    }
    return Node::create();
}

Node* createSprite(const NodeData& data) {
    return data.picture.empty() ? Sprite::create() : Sprite::create(data.picture);
}

struct KindEntry {
    Kind kind;
    const char* name;
    Creator create;
};

constexpr KindEntry kKinds[] = {
    {Kind::Node, "node", createPlain},
    {Kind::Sprite, "sprite", createSprite},
    {Kind::Text, "text", createPlain},
    {Kind::LoadingBar, "loadingBar", createPlain},
    {Kind::Particle, "particle", createPlain},
};

const KindEntry& entry(Kind kind) {
    for (const KindEntry& e : kKinds) {
        if (e.kind == kind) return e;
    }
    return kKinds[0];
}

} // namespace

const char* kindName(Kind kind) { return entry(kind).name; }

Node* createKindNode(const NodeData& data) {
    Node* node = entry(data.kind).create(data);
    if (!node) {
        FC_LOGE(kTag, "layout node \"%s\" of kind \"%s\" could not be created; using a plain node",
                data.name.c_str(), kindName(data.kind));
        node = Node::create();
    }
    return node;
}

bool setNodePicture(Node* node, const std::string& picture) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        // An empty name clears the picture on purpose; it is not a missing file.
        if (picture.empty()) sprite->setTexture(static_cast<Texture2D*>(nullptr));
        else sprite->setTexture(picture);
        return true;
    }
    return false;
}

} // namespace engine::studio
