/*
 * Registers the dialog's touch listener on entry and removes it on exit; the destructor repeats
 * the removal for a dialog that dies without an exit.
 */
#include "framework/MoxiUIView.h"

#include <new>

MoxiUIView* MoxiUIView::create() { return finishCreate(new (std::nothrow) MoxiUIView()); }

MoxiUIView::~MoxiUIView() { removeTouchListener(touchListener); }

void MoxiUIView::onEnter() { enterWithFixedPriority(touchListener, kTouchPriority); }

void MoxiUIView::onExit() {
    removeTouchListener(touchListener);
    engine::Node::onExit();
}
