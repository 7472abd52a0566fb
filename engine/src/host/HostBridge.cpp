/*
 * Carries calls both ways between the game and its host. Outgoing calls are checked against a
 * descriptor before they reach the backend, their answers are checked after, and the typed
 * wrappers turn these into optionals. Incoming work is queued by post and run by dispatchPending
 * in the input phase of a frame. One mutex guards the backend, the driver and the queue, and it is
 * released before a backend call or a queued task runs.
 */
#include "engine/host/HostBridge.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <exception>

namespace engine {

namespace {
constexpr const char* kTag = "host";
} // namespace

HostBridge& HostBridge::getInstance() {
    // The host's queued input reaches the game first thing in every frame. The first use comes
    // from library load or start-up, before the main thread steps any frame.
    static HostBridge* instance = [] {
        // Never deleted, so the pointer captured by the frame service stays valid. The static's
        // initialiser runs once even if threads race here, and the service is registered once with
        // it.
        auto* bridge = new HostBridge();
        Director::getInstance().addFrameService([bridge] { bridge->dispatchPending(); },
                                                FramePhase::Input);
        return bridge;
    }();
    return *instance;
}

void HostBridge::setBackend(std::shared_ptr<HostBackend> backend) {
    std::lock_guard lock(mutex_);
    backend_ = std::move(backend);
}

// Returns a shared copy, so a call under way keeps its backend alive if setBackend replaces it
// meanwhile.
std::shared_ptr<HostBackend> HostBridge::backend() const {
    std::lock_guard lock(mutex_);
    return backend_;
}

// A bad descriptor, name or argument list gives Invalid without reaching the backend. Once the
// descriptor parses, the result carries a value of the declared type whatever the status: "(I)Z"
// called with a string gives Invalid and false.
HostCallResult HostBridge::call(std::string_view method, std::string_view descriptor,
                                std::vector<HostValue> args) {
    auto signature = HostSignature::parse(descriptor);
    if (!signature) {
        FC_LOGE(kTag, "call %.*s: unsupported descriptor \"%.*s\"", int(method.size()), method.data(),
                int(descriptor.size()), descriptor.data());
        return {HostCallStatus::Invalid, {}};
    }
    HostCallResult invalid{HostCallStatus::Invalid, defaultHostValue(signature->result)};
    if (method.empty()) {
        FC_LOGE(kTag, "call without a method name");
        return invalid;
    }
    if (args.size() != signature->params.size()) {
        FC_LOGE(kTag, "call %.*s%.*s: %zu arguments given", int(method.size()), method.data(),
                int(descriptor.size()), descriptor.data(), args.size());
        return invalid;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (hostValueType(args[i]) != signature->params[i]) {
            FC_LOGE(kTag, "call %.*s%.*s: argument %zu is %s", int(method.size()), method.data(),
                    int(descriptor.size()), descriptor.data(), i + 1,
                    hostTypeName(hostValueType(args[i])));
            return invalid;
        }
    }

    // The copy lets the lock go before the call, so a backend that posts a task or takes long does
    // not block on it or hold up other threads.
    auto target = backend();
    if (!target) {
        return {HostCallStatus::Missing, defaultHostValue(signature->result)};
    }
    HostCallRequest request{std::string(method), std::string(descriptor), *signature,
                            std::move(args)};
    HostCallResult result = target->call(request);
    // An answer that was not found loses any value it came with. One of the wrong type keeps its
    // status but gets the default, so a string returned for "()I" reads as found with 0.
    if (!result.found()) {
        result.value = defaultHostValue(signature->result);
    } else if (hostValueType(result.value) != signature->result) {
        FC_LOGE(kTag, "call %s%s: host answered %s", request.method.c_str(),
                request.descriptor.c_str(), hostTypeName(hostValueType(result.value)));
        result.value = defaultHostValue(signature->result);
    }
    return result;
}

bool HostBridge::callVoid(std::string_view method, std::string_view descriptor,
                          std::vector<HostValue> args) {
    return call(method, descriptor, std::move(args)).found();
}

namespace {

// The value already has the descriptor's return type here, so a mismatch comes from the caller's
// choice of wrapper, such as callInt with "()Z". It gives nullopt, just as a call that was not
// found does.
template <typename T>
std::optional<T> typedAnswer(const HostCallResult& result, std::string_view method, HostType want) {
    if (!result.found()) {
        return std::nullopt;
    }
    if (const auto* v = std::get_if<T>(&result.value)) {
        return *v;
    }
    FC_LOGE(kTag, "call %.*s: descriptor does not return %s", int(method.size()), method.data(),
            hostTypeName(want));
    return std::nullopt;
}

} // namespace

std::optional<std::string> HostBridge::callString(std::string_view method,
                                                  std::string_view descriptor,
                                                  std::vector<HostValue> args) {
    return typedAnswer<std::string>(call(method, descriptor, std::move(args)), method,
                                    HostType::String);
}

std::optional<std::int32_t> HostBridge::callInt(std::string_view method, std::string_view descriptor,
                                                std::vector<HostValue> args) {
    return typedAnswer<std::int32_t>(call(method, descriptor, std::move(args)), method,
                                     HostType::Int);
}

std::optional<bool> HostBridge::callBool(std::string_view method, std::string_view descriptor,
                                         std::vector<HostValue> args) {
    return typedAnswer<bool>(call(method, descriptor, std::move(args)), method, HostType::Bool);
}

void HostBridge::post(std::function<void()> task) {
    // An empty function would throw when called, so it is not queued.
    if (!task) {
        return;
    }
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(task));
}

std::size_t HostBridge::dispatchPending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue at once lets tasks run without the lock and post more. Those wait
        // for the next dispatch, so a task that posts itself again cannot keep this loop going.
        batch.swap(pending_);
    }
    for (auto& task : batch) {
        // One failing callback must not cost the others their turn.
        try {
            task();
        } catch (const std::exception& e) {
            FC_LOGE(kTag, "host callback failed: %s", e.what());
        } catch (...) {
            FC_LOGE(kTag, "host callback failed");
        }
    }
    // Counts the tasks that threw as well.
    return batch.size();
}

std::size_t HostBridge::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

// The lock covers the pointer, not the object behind it: a driver has to be replaced or cleared
// here before it is destroyed.
void HostBridge::setDriver(HostDriver* driver) {
    std::lock_guard lock(mutex_);
    driver_ = driver;
}

HostDriver* HostBridge::driver() const {
    std::lock_guard lock(mutex_);
    return driver_;
}

} // namespace engine
