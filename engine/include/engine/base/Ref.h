#pragma once

#include <cstdint>

namespace engine {

class WeakControl;

/// Intrusive reference count shared by every engine object.
///
/// A new object starts with one reference owned by its creator. `autorelease` hands that
/// reference to the current autorelease pool, which drops it when the frame ends, so an
/// object created with `create()` lives until the end of the frame unless somebody retains it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();
    /// Hands one reference to the current autorelease pool; returns this for chaining.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return refCount_; }

protected:
    Ref();
    virtual ~Ref();

private:
    friend class WeakControl;
    template <class T> friend class WeakPtr;
    WeakControl* weakControl();

    uint32_t refCount_ = 1;
    WeakControl* weak_ = nullptr;
};

/// Shared flag that outlives its object so weak handles can tell it is gone.
class WeakControl {
public:
    explicit WeakControl(Ref* object) : object_(object) {}
    Ref* get() const { return object_; }
    void addWeak() { ++weakCount_; }
    void releaseWeak();
    void objectDestroyed();

private:
    Ref* object_;
    uint32_t weakCount_ = 1; // the object's own reference to the control
};

} // namespace engine
