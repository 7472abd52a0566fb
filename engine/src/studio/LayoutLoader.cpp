/*
 * Turns a layout name or JSON text into a tree of scene nodes or a playable timeline. A name is
 * mapped to a file name, looked up in the search paths, read and handed to the parser; text given
 * directly goes straight to the parser. Both ways end in the same two helpers, which build from
 * the parsed document or, when a step before them failed, hand back an empty node or timeline.
 */
#include "engine/studio/LayoutLoader.h"

#include "LayoutData.h"
#include "LayoutKinds.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/studio/Timeline.h"

#include <memory>

namespace engine {

namespace {

constexpr const char* kTag = "studio";
constexpr std::string_view kEditorSuffix = ".csb";
constexpr std::string_view kOurSuffix = ".layout.json";

bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Runs after createKindNode, so values set here win over the kind's own. Anchor and size are
// optional: without them the node keeps what its kind gave it. z is not set here, since it belongs
// to addChild.
void applyCommon(Node* node, const studio::NodeData& d) {
    node->setName(d.name);
    node->setTag(d.tag);
    if (d.anchor) node->setAnchorPoint(*d.anchor);
    if (d.size) node->setContentSize(*d.size);
    node->setPosition(d.position);
    node->setScaleX(d.scaleX);
    node->setScaleY(d.scaleY);
    node->setRotation(d.rotation);
    node->setSkewX(d.skewX);
    node->setSkewY(d.skewY);
    node->setVisible(d.visible);
    node->setOpacity(d.opacity);
    node->setColor(d.color);
}

// Depth is bounded by the parser's nesting limit.
Node* build(const studio::NodeData& d) {
    Node* node = studio::createKindNode(d);
    applyCommon(node, d);
    for (const studio::NodeData& c : d.children) {
        Node* child = build(c);
        node->addChild(child, c.z);
    }
    return node;
}

std::optional<studio::LayoutDocument> readLayout(const std::string& layoutName) {
    std::string file = LayoutLoader::fileNameFor(layoutName);
    if (file.empty()) {
        FC_LOGE(kTag, "layout with an empty name asked for");
        return std::nullopt;
    }
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        FC_LOGE(kTag, "layout %s: file %s not found in the search paths", layoutName.c_str(), file.c_str());
        return std::nullopt;
    }
    auto bytes = FileUtils::readFile(path);
    if (!bytes) {
        FC_LOGE(kTag, "layout %s: file %s cannot be read", layoutName.c_str(), path.c_str());
        return std::nullopt;
    }
    // The text is a view into bytes, so parsing must end before bytes goes away; the document
    // holds copies.
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return studio::parseLayout(text, file);
}

Node* nodeFrom(const std::optional<studio::LayoutDocument>& doc) {
    if (!doc) return Node::create();
    return build(doc->root);
}

Timeline* timelineFrom(std::optional<studio::LayoutDocument>&& doc, bool loop) {
    if (!doc) return Timeline::create(nullptr, loop);
    // Moves only the timeline out; the shared const data can then serve clones without a copy.
    return Timeline::create(std::make_shared<const studio::TimelineData>(std::move(doc->timeline)), loop);
}

} // namespace

// "ui/Menu" and "ui/Menu.csb" both become "ui/Menu.layout.json", and a name already ending so is
// kept. "", ".csb" and "ui/" leave no base name and give an empty result, which readLayout
// reports.
std::string LayoutLoader::fileNameFor(const std::string& layoutName) {
    if (layoutName.empty()) return {};
    if (endsWith(layoutName, kOurSuffix)) return layoutName;
    std::string base = layoutName;
    if (endsWith(base, kEditorSuffix)) base.resize(base.size() - kEditorSuffix.size());
    if (base.empty() || base.back() == '/') return {};
    return base + std::string(kOurSuffix);
}

Node* LayoutLoader::loadNode(const std::string& layoutName) { return nodeFrom(readLayout(layoutName)); }

Timeline* LayoutLoader::loadTimeline(const std::string& layoutName, bool loop) {
    return timelineFrom(readLayout(layoutName), loop);
}

Node* LayoutLoader::nodeFromString(std::string_view json, const std::string& source) {
    return nodeFrom(studio::parseLayout(json, source));
}

Timeline* LayoutLoader::timelineFromString(std::string_view json, const std::string& source, bool loop) {
    return timelineFrom(studio::parseLayout(json, source), loop);
}

} // namespace engine
