#pragma once

#include "engine/host/HostCall.h"

namespace engine {

/// Where host calls go: the real Java side through JNI, or an in-process stand-in.
///
/// Backends may be called from any thread. They never throw; a host that lacks the method
/// answers HostCallStatus::Missing.
class HostBackend {
public:
    virtual ~HostBackend() = default;
    virtual HostCallResult call(const HostCallRequest& request) = 0;
};

} // namespace engine
