#pragma once

#include "engine/action/Action.h"

#include <functional>

namespace engine {

/// Calls a function when its turn comes. Holds its own copy of the function; the target node is
/// kept alive for the whole call, even if the call removes it.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;
    CallFunc* clone() const override;

private:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    std::function<void()> function_;
};

/// Like CallFunc, passing the target node to the function.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    void update(float t) override;
    CallFuncN* clone() const override;

private:
    explicit CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}
    std::function<void(Node*)> function_;
};

} // namespace engine
