/*
 * Ties a dialog's touch listener to its time in the scene. Entry at any priority goes through one
 * helper that fills the same member, so the shared exit removes the right listener.
 */
#include "framework/SUIView.h"

#include <new>

SUIView* SUIView::create() { return finishCreate(new (std::nothrow) SUIView()); }

SUIView::~SUIView() { removeTouchListener(touchListener); }

void SUIView::onEnter() { enterWithPriority(kTouchPriority); }

void SUIView::enterWithPriority(int priority) { enterWithFixedPriority(touchListener, priority); }

void SUIView::onExit() {
    removeTouchListener(touchListener);
    engine::Node::onExit();
}

void SUIView::clearEvent(bool off) {
    if (touchListener) touchListener->setEnabled(!off);
}
