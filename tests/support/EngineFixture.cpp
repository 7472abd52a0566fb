/*
 * Puts the engine's singletons into a known state around each test, moves time by stepping the
 * director, and finds nodes by path. Director, FileUtils and the key-value store are shared by the
 * whole process, so SetUp and TearDown both reset them. A failed lookup walks the path again to
 * say where it broke off.
 */
#include "support/EngineFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"

#include <cmath>
#include <cstdlib>

namespace fctest {

namespace {
// Splits "name#k" into the name and k (0 when there is no valid index).
bool parseSegment(const std::string& segment, std::string& name, size_t& index) {
    index = 0;
    // The last '#' counts, so "a#b#3" gives the name "a#b" and index 3.
    const size_t hash = segment.rfind('#');
    if (hash == std::string::npos) {
        name = segment;
        return true;
    }
    name = segment.substr(0, hash);
    const std::string digits = segment.substr(hash + 1);
    // Accepting digits only makes "coin#" and "coin#-1" fail; strtoul alone would take the sign.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    index = std::strtoul(digits.c_str(), nullptr, 10);
    return true;
}

std::string childList(const engine::Node* n) {
    std::string out;
    for (const engine::Node* c : n->getChildren()) {
        if (!out.empty()) out += ", ";
        out += c->getName().empty() ? "<unnamed>" : c->getName();
    }
    return out.empty() ? "<no children>" : out;
}
} // namespace

engine::Node* findNodeByPath(engine::Node* root, const std::string& path) {
    engine::Node* current = root;
    size_t start = 0;
    while (current && start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string segment = path.substr(start, slash - start);
        start = slash + 1;
        // Empty segments are skipped, so "/a//b/" means the same as "a/b".
        if (segment.empty()) continue;
        std::string name;
        size_t index = 0;
        if (!parseSegment(segment, name, index)) return nullptr;
        engine::Node* found = nullptr;
        size_t seen = 0;
        for (engine::Node* child : current->getChildren()) {
            // The counter moves only when the name matches. For "coin#1" the first coin compares 0
            // with 1 and raises it, and the second one matches.
            if (child->getName() == name && seen++ == index) {
                found = child;
                break;
            }
        }
        current = found;
    }
    return current;
}

void EngineFixture::SetUp() {
    engine::Director& d = engine::Director::getInstance();
    d.reset();
    // Set before the scene is created, so the scene starts with the chosen window size.
    d.setWinSize(window_);
    auto& files = engine::FileUtils::getInstance();
    files.setSearchRoot(assets_.str());
    files.setSearchPaths({});
    files.setWritablePath(writable_.str());
    // Comes after the writable path is set, so the store is next opened in this test's folder.
    engine::KeyValueStore::resetInstance();
    d.runWithScene(engine::Scene::create());
    frames_ = 0;
}

void EngineFixture::TearDown() {
    engine::Director::getInstance().reset();
    engine::AutoreleasePool::current().drain();
    // Dropped while the writable path still names this test's folder, which exists until the
    // fixture is destroyed.
    engine::KeyValueStore::resetInstance();
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths({});
    files.setSearchRoot("");
    files.setWritablePath("");
}

void EngineFixture::advance(double seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!(seconds > 0.0)) return;
    // Part frames round up: 0.51 s is 30.6 frames and steps 31. The small subtraction keeps a
    // product that lands a hair above a whole number from costing an extra frame.
    frames(static_cast<int>(std::ceil(seconds * 60.0 - 1e-6)));
}

void EngineFixture::frames(int count) {
    for (int i = 0; i < count; ++i) {
        engine::Director::getInstance().step(FRAME);
        ++frames_;
    }
}

engine::Scene* EngineFixture::scene() const { return engine::Director::getInstance().getRunningScene(); }

engine::Node* EngineFixture::node(const std::string& path) const {
    engine::Node* root = scene();
    if (!root) {
        ADD_FAILURE() << "node(\"" << path << "\"): no running scene";
        return nullptr;
    }
    if (engine::Node* found = findNodeByPath(root, path)) return found;
    // Report where the path broke off and what was there instead.
    engine::Node* current = root;
    // If "menu/shop/buy" has no "shop", walked ends as "menu" and start at 5, so the message names
    // "shop/buy" below "menu" and lists the children of "menu".
    std::string walked;
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string next = walked + (walked.empty() ? "" : "/") + path.substr(start, slash - start);
        engine::Node* step = findNodeByPath(root, next);
        if (!step) break;
        current = step;
        walked = next;
        start = slash + 1;
    }
    ADD_FAILURE() << "node(\"" << path << "\"): nothing at \"" << path.substr(start) << "\" below \""
                  << walked << "\"; its children: " << childList(current);
    return nullptr;
}

} // namespace fctest
