/*
 * Instant actions that make one change to their target node in update and ignore the time value
 * passed in. Objects come out of create autoreleased, so a caller that keeps one must retain it,
 * and clone goes back through create with the same settings. With no target, update does nothing.
 */
#include "engine/action/ActionInstants.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

Place* Place::create(const Vec2& position) {
    auto* a = new Place(position);
    a->autorelease();
    return a;
}
void Place::update(float) {
    if (Node* n = getTarget()) n->setPosition(position_);
}
Place* Place::clone() const { return create(position_); }

Show* Show::create() {
    auto* a = new Show();
    a->autorelease();
    return a;
}
void Show::update(float) {
    if (Node* n = getTarget()) n->setVisible(true);
}
Show* Show::clone() const { return create(); }

Hide* Hide::create() {
    auto* a = new Hide();
    a->autorelease();
    return a;
}
void Hide::update(float) {
    if (Node* n = getTarget()) n->setVisible(false);
}
Hide* Hide::clone() const { return create(); }

ToggleVisibility* ToggleVisibility::create() {
    auto* a = new ToggleVisibility();
    a->autorelease();
    return a;
}
void ToggleVisibility::update(float) {
    // Flips whatever state it finds, so two runs cancel out.
    if (Node* n = getTarget()) n->setVisible(!n->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const { return create(); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf(cleanup);
    a->autorelease();
    return a;
}
void RemoveSelf::update(float) {
    Node* n = getTarget();
    if (!n) return;
    // Removal can drop the last other references to the node and to this action, so both are held
    // until the call returns.
    RefPtr<Node> keep(n);
    RefPtr<RemoveSelf> self(this);
    n->removeFromParent(cleanup_);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

} // namespace engine
