#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <utility>

namespace engine {

/// Owning smart pointer over an intrusively counted object: retains on copy, releases on reset.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : p_(o.get()) { if (p_) p_->retain(); }
    ~RefPtr() { if (p_) p_->release(); }

    RefPtr& operator=(const RefPtr& o) { reset(o.p_); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { T* old = p_; p_ = o.p_; o.p_ = nullptr; if (old) old->release(); }
        return *this;
    }
    RefPtr& operator=(T* p) { reset(p); return *this; }
    RefPtr& operator=(std::nullptr_t) { reset(nullptr); return *this; }

    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = p_;
        p_ = p;
        if (old) old->release();
    }
    /// Takes over a reference the caller already owns (no extra retain).
    static RefPtr adopt(T* p) { RefPtr r; r.p_ = p; return r; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

/// Non-owning handle that turns null once its object is destroyed.
template <class T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* p) { assign(p); }
    WeakPtr(const WeakPtr& o) : c_(o.c_) { if (c_) c_->addWeak(); }
    WeakPtr(WeakPtr&& o) noexcept : c_(o.c_) { o.c_ = nullptr; }
    ~WeakPtr() { if (c_) c_->releaseWeak(); }

    WeakPtr& operator=(const WeakPtr& o) {
        if (o.c_) o.c_->addWeak();
        if (c_) c_->releaseWeak();
        c_ = o.c_;
        return *this;
    }
    WeakPtr& operator=(WeakPtr&& o) noexcept {
        if (this != &o) { if (c_) c_->releaseWeak(); c_ = o.c_; o.c_ = nullptr; }
        return *this;
    }
    WeakPtr& operator=(T* p) { if (c_) c_->releaseWeak(); c_ = nullptr; assign(p); return *this; }

    /// The object, or null when it has been destroyed or was never set.
    T* get() const { return c_ ? static_cast<T*>(c_->get()) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    RefPtr<T> lock() const { return RefPtr<T>(get()); }
    void reset() { if (c_) c_->releaseWeak(); c_ = nullptr; }

private:
    void assign(T* p) {
        if (!p) return;
        c_ = static_cast<Ref*>(p)->weakControl();
        c_->addWeak();
    }
    WeakControl* c_ = nullptr;
};

/// Makes a new object with the given arguments, owned by the returned pointer.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

} // namespace engine
