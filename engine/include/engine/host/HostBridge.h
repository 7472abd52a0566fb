#pragma once

#include "engine/host/HostBackend.h"
#include "engine/host/HostDriver.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace engine {

/// The game's one way to the host's Java side, and the host's way back.
///
/// Calls name a static method of the host's helper class and its JNI descriptor
/// ("(Ljava/lang/String;)V"); the bridge checks the arguments against the descriptor and hands
/// the call to the installed backend. With no backend every method is missing. A malformed call
/// or a backend answer of the wrong type is logged and gives the default answer.
///
/// Work coming from the host (native callbacks, touches, lifecycle) may arrive on any thread; it
/// is queued with `post` and run on the main thread by `dispatchPending`. For the process-wide
/// bridge `Director::step` calls it at the start of every frame, before actions and timers; a
/// caller that dispatches itself first leaves that call nothing to do.
class HostBridge {
public:
    /// The process-wide bridge (never destroyed, so no backend outlives its JVM at exit).
    static HostBridge& getInstance();

    HostBridge() = default;
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    void setBackend(std::shared_ptr<HostBackend> backend);
    std::shared_ptr<HostBackend> backend() const;

    HostCallResult call(std::string_view method, std::string_view descriptor,
                        std::vector<HostValue> args = {});
    /// True when the host had the method.
    bool callVoid(std::string_view method, std::string_view descriptor = "()V",
                  std::vector<HostValue> args = {});
    /// nullopt when the host lacks the method; "" when it threw or answered null.
    std::optional<std::string> callString(std::string_view method,
                                          std::string_view descriptor = "()Ljava/lang/String;",
                                          std::vector<HostValue> args = {});
    std::optional<std::int32_t> callInt(std::string_view method, std::string_view descriptor = "()I",
                                        std::vector<HostValue> args = {});
    std::optional<bool> callBool(std::string_view method, std::string_view descriptor = "()Z",
                                 std::vector<HostValue> args = {});

    /// Queues work for the main thread; safe from any thread.
    void post(std::function<void()> task);
    /// Runs the work queued so far, in order; work posted meanwhile waits for the next call.
    std::size_t dispatchPending();
    std::size_t pendingCount() const;

    /// The engine side the host drives; not owned. Read on the main thread.
    void setDriver(HostDriver* driver);
    HostDriver* driver() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<HostBackend> backend_;
    std::deque<std::function<void()>> pending_;
    HostDriver* driver_ = nullptr;
};

} // namespace engine
