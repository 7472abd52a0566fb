#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

#include <cassert>

namespace engine {

Ref::Ref() = default;

Ref::~Ref() {
    // Objects deleted without going through release() (stack objects in tests) still clear weak handles.
    if (weak_) {
        weak_->objectDestroyed();
        weak_ = nullptr;
    }
}

void Ref::retain() {
    assert(refCount_ > 0 && "retain on a destroyed object");
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0 && "release on a destroyed object");
    if (--refCount_ == 0) {
        // Weak handles turn null before any destructor runs, so nothing sees a half-destroyed object.
        if (weak_) {
            weak_->objectDestroyed();
            weak_ = nullptr;
        }
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

WeakControl* Ref::weakControl() {
    if (!weak_) weak_ = new WeakControl(this);
    return weak_;
}

void WeakControl::releaseWeak() {
    if (--weakCount_ == 0) delete this;
}

void WeakControl::objectDestroyed() {
    object_ = nullptr;
    releaseWeak();
}

} // namespace engine
