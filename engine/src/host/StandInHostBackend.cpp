/*
 * Answers host calls without a JVM, from handlers registered per method name, and keeps a record
 * of the calls made. A call picks its handler under the mutex, runs it unlocked, then locks again
 * to store the record and finally notifies the observer unlocked. Handlers and observers may
 * therefore call back into this object.
 */
#include "engine/host/StandInHostBackend.h"

#include "engine/base/Log.h"

#include <chrono>

namespace engine {

namespace {

StandInHostBackend::Clock steadyClockFromNow() {
    auto start = std::chrono::steady_clock::now();
    // Captures the start time by value, so each clock made here counts seconds from its own
    // creation.
    return [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

} // namespace

StandInHostBackend::StandInHostBackend() : clock_(steadyClockFromNow()) {}

// An empty clock is replaced by the steady one, because call() invokes clock_ without testing it.
StandInHostBackend::StandInHostBackend(Clock clock)
    : clock_(clock ? std::move(clock) : steadyClockFromNow()) {}

void StandInHostBackend::setClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = clock ? std::move(clock) : steadyClockFromNow();
}

// Also lifts an earlier setMissing. An empty handler removes the entry, after which
// answersUnknown_ decides whether the method exists.
void StandInHostBackend::setHandler(const std::string& method, Handler handler) {
    std::lock_guard lock(mutex_);
    missing_.erase(method);
    if (handler) {
        handlers_[method] = std::move(handler);
    } else {
        handlers_.erase(method);
    }
}

void StandInHostBackend::setAnswer(const std::string& method, HostValue answer) {
    setHandler(method, [answer = std::move(answer)](const std::vector<HostValue>&) { return answer; });
}

void StandInHostBackend::setMissing(const std::string& method) {
    std::lock_guard lock(mutex_);
    // Handlers are looked up before missing_, so one left here would still answer.
    handlers_.erase(method);
    missing_.insert(method);
}

void StandInHostBackend::setAnswersUnknownMethods(bool answers) {
    std::lock_guard lock(mutex_);
    answersUnknown_ = answers;
}

void StandInHostBackend::setObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

HostCallResult StandInHostBackend::call(const HostCallRequest& request) {
    Handler handler;
    bool present = false;
    {
        std::lock_guard lock(mutex_);
        if (auto it = handlers_.find(request.method); it != handlers_.end()) {
            // Copied, so another thread may replace or remove the handler while this call runs it.
            handler = it->second;
            present = true;
        } else {
            // With answersUnknown_ on, a method without a handler gives Ok and the default value,
            // unless it is in missing_.
            present = answersUnknown_ && !missing_.contains(request.method);
        }
    }

    HostCallResult result{present ? HostCallStatus::Ok : HostCallStatus::Missing,
                          defaultHostValue(request.signature.result)};
    if (handler) {
        HostValue answer = handler(request.args);
        // An answer of the wrong type is logged and dropped; the caller still sees Ok, with the
        // default value.
        if (hostValueType(answer) == request.signature.result) {
            result.value = std::move(answer);
        } else {
            FC_LOGE("host", "stand-in %s%s: handler answered %s", request.method.c_str(),
                    request.descriptor.c_str(), hostTypeName(hostValueType(answer)));
        }
    }

    Observer observer;
    HostCallRecord record;
    {
        std::lock_guard lock(mutex_);
        // Time is taken after the handler ran, with the mutex held. If the handler of A calls B, B
        // is recorded before A.
        record = HostCallRecord{clock_(), request.method, request.descriptor, request.args,
                                result.status, result.value};
        calls_.push_back(record);
        observer = observer_;
    }
    if (observer) {
        observer(record);
    }
    return result;
}

// Returns a copy, so the caller can walk it while other threads add calls.
std::vector<HostCallRecord> StandInHostBackend::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<HostCallRecord> StandInHostBackend::callsTo(const std::string& method) const {
    std::lock_guard lock(mutex_);
    std::vector<HostCallRecord> out;
    for (const auto& c : calls_) {
        if (c.method == method) {
            out.push_back(c);
        }
    }
    return out;
}

void StandInHostBackend::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

} // namespace engine
