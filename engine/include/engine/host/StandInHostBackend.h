#pragma once

#include "engine/host/HostBackend.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {

/// One call as the stand-in host saw it.
struct HostCallRecord {
    double time = 0.0;
    std::string method;
    std::string descriptor;
    std::vector<HostValue> args;
    HostCallStatus status = HostCallStatus::Missing;
    HostValue answer;
};

/// An in-process host for tests and the desktop runner: a table of handlers by method name.
///
/// Every call is recorded with the time from its clock, its arguments and its answer. A method
/// with a handler or a scripted answer runs it; a method marked missing is lacked like a Java
/// class without it; any other method exists and answers the default (nothing, 0, false, "")
/// unless `setAnswersUnknownMethods(false)`. Handlers run outside the backend's lock, so they
/// may post work to the bridge or script further answers.
class StandInHostBackend : public HostBackend {
public:
    using Handler = std::function<HostValue(const std::vector<HostValue>& args)>;
    using Clock = std::function<double()>;
    using Observer = std::function<void(const HostCallRecord&)>;

    /// Default clock: seconds since construction (steady clock).
    StandInHostBackend();
    explicit StandInHostBackend(Clock clock);

    void setClock(Clock clock);
    void setHandler(const std::string& method, Handler handler);
    void setAnswer(const std::string& method, HostValue answer);
    /// The method is missing until a handler or answer is set again.
    void setMissing(const std::string& method);
    void setAnswersUnknownMethods(bool answers);
    /// Called after each call is recorded (the runner prints "host: showBanner").
    void setObserver(Observer observer);

    HostCallResult call(const HostCallRequest& request) override;

    std::vector<HostCallRecord> calls() const;
    std::vector<HostCallRecord> callsTo(const std::string& method) const;
    void clearCalls();

private:
    mutable std::mutex mutex_;
    Clock clock_;
    std::map<std::string, Handler, std::less<>> handlers_;
    std::set<std::string, std::less<>> missing_;
    bool answersUnknown_ = true;
    Observer observer_;
    std::vector<HostCallRecord> calls_;
};

} // namespace engine
