#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

/// Holds references handed over by `Ref::autorelease` until `drain`, run at the end of each frame.
///
/// Pools nest: a pushed pool becomes current and collects until it is popped.
class AutoreleasePool {
public:
    static AutoreleasePool& current();
    static void push();
    static void pop();

    void add(Ref* object);
    /// Releases every collected reference; objects autoreleased while draining wait for the next drain.
    void drain();
    std::size_t size() const { return objects_.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
};

} // namespace engine
