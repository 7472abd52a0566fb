#include "framework/MoxiUIView.h"

#include <new>

MoxiUIView* MoxiUIView::create() { return finishCreate(new (std::nothrow) MoxiUIView()); }

MoxiUIView::~MoxiUIView() { removeTouchListener(touchListener); }

void MoxiUIView::onEnter() {
    removeTouchListener(touchListener);
    touchListener = addFixedPriorityTouchListener(kTouchPriority);
    // The plain node entry: no scene-graph listener and no tick for a dialog.
    engine::Node::onEnter();
}

void MoxiUIView::onExit() {
    removeTouchListener(touchListener);
    engine::Node::onExit();
}
