/*
 * Turns one parsed NodeData into an engine node of the matching class, and swaps the picture of
 * such a node later. A table pairs each Kind with its name and a creator function, and
 * createKindNode looks up the row, runs the creator and falls back to a plain node if it returns
 * null. Creators apply only the fields special to their kind; position, children and other shared
 * fields are left untouched here.
 */
#include "LayoutKinds.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/particle/ParticleConfig.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"

namespace engine::studio {

namespace {

constexpr const char* kTag = "studio";

using Creator = Node* (*)(const NodeData&);

Node* createPlain(const NodeData&) { return Node::create(); }

Node* createSprite(const NodeData& data) {
    return data.picture.empty() ? Sprite::create() : Sprite::create(data.picture);
}

// The qualified names are needed because studio's own TextAlign hides the engine's inside this
// namespace.
engine::TextAlign textAlign(TextAlign align) {
    switch (align) {
    case TextAlign::Left: return engine::TextAlign::Left;
    case TextAlign::Center: return engine::TextAlign::Center;
    case TextAlign::Right: return engine::TextAlign::Right;
    }
    return engine::TextAlign::Left;
}

Node* createText(const NodeData& data) {
    Label* label = Label::create(data.text, "", data.fontSize);
    if (!label) return nullptr;
    label->setTextColor({data.textColor.r, data.textColor.g, data.textColor.b, 255});
    label->setAreaWidth(data.areaWidth);
    label->setHorizontalAlignment(textAlign(data.align));
    return label;
}

Node* createLoadingBar(const NodeData& data) {
    LoadingBar* bar = data.picture.empty() ? LoadingBar::create() : LoadingBar::create(data.picture);
    bar->setPercent(data.percent);
    // The engine enum names the side the fill starts from, so RightToLeft maps to Right.
    bar->setDirection(data.direction == BarDirection::RightToLeft ? LoadingBar::Direction::Right
                                                                  : LoadingBar::Direction::Left);
    return bar;
}

Node* createParticle(const NodeData& data) {
    if (data.plist.empty()) {
        FC_LOGE(kTag, "particle node \"%s\" names no particle design; it shows nothing", data.name.c_str());
        ParticleSystem* idle = ParticleSystem::createWithConfig(ParticleConfig{});
        // Stopped at once so that the default config emits nothing, while the node still has the
        // particle class.
        idle->stopSystem();
        return idle;
    }
    return ParticleSystem::create(data.plist);
}

struct KindEntry {
    Kind kind;
    const char* name;
    Creator create;
};

constexpr KindEntry kKinds[] = {
    {Kind::Node, "node", createPlain},
    {Kind::Sprite, "sprite", createSprite},
    {Kind::Text, "text", createText},
    {Kind::LoadingBar, "loadingBar", createLoadingBar},
    {Kind::Particle, "particle", createParticle},
};

// Matches by value, so row order is free except for the first: a Kind without a row is treated as
// "node".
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

// Goes by the node's real class, not its Kind, so a plain node standing in for a failed sprite
// returns false and stays unchanged, as does a null pointer.
bool setNodePicture(Node* node, const std::string& picture) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        // An empty name clears the picture on purpose; it is not a missing file.
        if (picture.empty()) sprite->setTexture(static_cast<Texture2D*>(nullptr));
        else sprite->setTexture(picture);
        return true;
    }
    if (auto* bar = dynamic_cast<LoadingBar*>(node)) {
        if (picture.empty()) bar->loadTexture(static_cast<Texture2D*>(nullptr));
        else bar->loadTexture(picture);
        return true;
    }
    return false;
}

} // namespace engine::studio
