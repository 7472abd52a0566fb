#include "engine/action/CallFunc.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    if (!function) FC_LOGW("action", "CallFunc: empty function, the call does nothing");
    auto* c = new CallFunc(std::move(function));
    c->autorelease();
    return c;
}

void CallFunc::update(float) {
    if (!function_) return;
    // The call may stop every action of the node; this one (and its function) lives until it returns.
    RefPtr<CallFunc> self(this);
    function_();
}

CallFunc* CallFunc::clone() const { return create(function_); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    if (!function) FC_LOGW("action", "CallFuncN: empty function, the call does nothing");
    auto* c = new CallFuncN(std::move(function));
    c->autorelease();
    return c;
}

void CallFuncN::update(float) {
    if (!function_) return;
    RefPtr<CallFuncN> self(this);
    function_(getTarget());
}

CallFuncN* CallFuncN::clone() const { return create(function_); }

} // namespace engine
