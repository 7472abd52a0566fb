#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {
std::vector<std::unique_ptr<AutoreleasePool>>& poolStack() {
    // Never destroyed, like the Director: references still waiting for a drain when the process
    // ends (a launch that steps no frame) stay reachable instead of being dropped unreleased.
    static auto* stack = new std::vector<std::unique_ptr<AutoreleasePool>>();
    return *stack;
}
} // namespace

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    if (stack.empty()) stack.push_back(std::make_unique<AutoreleasePool>());
    return *stack.back();
}

void AutoreleasePool::push() { poolStack().push_back(std::make_unique<AutoreleasePool>()); }

void AutoreleasePool::pop() {
    auto& stack = poolStack();
    if (stack.empty()) return;
    std::unique_ptr<AutoreleasePool> top = std::move(stack.back());
    stack.pop_back();
    top->drain();
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    std::vector<Ref*> draining;
    draining.swap(objects_);
    for (Ref* object : draining) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
