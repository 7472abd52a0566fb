#pragma once

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

#include <new>

/// The list of the game's singletons, for tests that start every case from a fresh game.
///
/// Each singleton made through `MoxiInstance` or `MoxiNodeInstance` adds its reset here the first
/// time it is made; `resetAll` runs them, the newest first, so a test never sees what the one
/// before it left behind, whichever singletons either of them touched. Main thread only.
class MoxiSingletons {
public:
    using Reset = void (*)();

    /// Adds a reset (a reset already listed is not added twice).
    static void add(Reset reset);
    /// Runs every listed reset, the newest first. A singleton made again afterwards adds itself
    /// again.
    static void resetAll();
};

/// A plain singleton: made on first use, alive for the whole run (until a test resets it).
///
///     MoxiData& MoxiData::getInstance() { return MoxiInstance<MoxiData>::get(); }
///
/// A class with a private constructor befriends `MoxiInstance<Itself>`.
template <typename T>
class MoxiInstance {
public:
    static T& get() {
        T*& instance = slot();
        if (!instance) {
            instance = new T();
            MoxiSingletons::add(&reset);
        }
        return *instance;
    }

    /// Tests: forgets this one singleton (the next get makes it anew). Fixtures reset the whole
    /// game instead (`MoxiGame::resetForTesting`).
    static void resetForTesting() { reset(); }

private:
    static void reset() {
        T*& instance = slot();
        T* old = instance;
        instance = nullptr;
        delete old;
    }
    static T*& slot() {
        static T* instance = nullptr;
        return instance;
    }
};

/// A singleton node (the game's layers): made on first use, held by the slot for the whole run.
///
/// `make` returns a new, initialised node with one reference of its own, which the slot takes
/// over, or null when it could not be made (then the next call tries again). `finish`, when
/// given, runs once the slot holds the node, so a node whose building asks for its own
/// `getInstance` finds itself. A test reset takes the node out of its parent with clean-up and
/// lets it go.
template <typename T>
class MoxiNodeInstance {
public:
    template <typename Make>
    static T* get(Make make) {
        return get(make, [](T*) {});
    }

    template <typename Make, typename Finish>
    static T* get(Make make, Finish finish) {
        engine::RefPtr<T>& instance = slot();
        if (!instance) {
            T* made = make();
            if (!made) return nullptr;
            instance = made;
            made->release();
            MoxiSingletons::add(&reset);
            finish(made);
        }
        return instance.get();
    }

    /// The usual case: a node made with `new` and `init()`; a failure is logged, naming `what`.
    static T* getInitialised(const char* what) {
        return get([what]() -> T* {
            auto* node = new (std::nothrow) T();
            if (!node || !node->init()) {
                FC_LOGE("MoxiNodeInstance", "%s could not be made", what);
                delete node;
                return nullptr;
            }
            return node;
        });
    }

    /// The node if it was made, without making it.
    static T* peek() { return slot().get(); }

    /// Tests: forgets this one node (see `MoxiInstance::resetForTesting`).
    static void resetForTesting() { reset(); }

private:
    static void reset() {
        engine::RefPtr<T> old = slot();
        slot() = nullptr;
        if (!old) return;
        old->stopAllActions();
        old->removeFromParent(true);
    }
    // Never destroyed: the node outlives static destruction at exit, like the engine it lives in.
    static engine::RefPtr<T>& slot() {
        static auto* instance = new engine::RefPtr<T>();
        return *instance;
    }
};
