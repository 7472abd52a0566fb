/*
 * Blends a node's colour channel by channel, to a given colour or by signed changes. The start
 * colour is read once in startWithTarget, so a colour set by others during the run is overwritten
 * by the next update.
 */
#include "engine/action/ActionTint.h"

#include "ActionArgs.h"
#include "engine/action/ActionFade.h"
#include "engine/scene/Node.h"

namespace engine {

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = new TintTo(detail::checkedDuration(duration, "TintTo"), color);
    a->autorelease();
    return a;
}

TintTo* TintTo::clone() const { return create(getDuration(), end_); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getColor();
}

void TintTo::update(float t) {
    Node* n = getTarget();
    if (!n) return;
    n->setColor({detail::byteLerp(start_.r, end_.r, t), detail::byteLerp(start_.g, end_.g, t),
                 detail::byteLerp(start_.b, end_.b, t)});
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    auto* a = new TintBy(detail::checkedDuration(duration, "TintBy"), dr, dg, db);
    a->autorelease();
    return a;
}

TintBy* TintBy::clone() const { return create(getDuration(), dr_, dg_, db_); }

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getColor();
}

void TintBy::update(float t) {
    Node* n = getTarget();
    if (!n) return;
    // The ends are summed as int, so a channel of 200 with a change of 100 gives 300 here rather
    // than wrapping round. They are built from the start colour each time, so rounding does not
    // pile up between updates.
    n->setColor({detail::byteLerp(start_.r, start_.r + dr_, t), detail::byteLerp(start_.g, start_.g + dg_, t),
                 detail::byteLerp(start_.b, start_.b + db_, t)});
}

} // namespace engine
