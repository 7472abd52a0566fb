/*
 * Creates the selection frame as a child of the chosen node, fits it to that node and remembers it
 * through a weak pointer, so the manager does not keep the frame alive.
 */
#include "framework/SelectOperateManager.h"

#include "framework/SelectOperateView.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>

SelectOperateManager& SelectOperateManager::getInstance() { return MoxiInstance<SelectOperateManager>::get(); }

void SelectOperateManager::addSelectOperate(engine::Node* node, const engine::Vec2& leftBottom,
                                            const engine::Vec2& rightTop) {
    // Done before the null check, so a call with no node still takes the old frame off.
    removeSelectOperate();
    if (!node) {
        FC_LOGE("SelectOperateManager", "addSelectOperate: no node to frame");
        return;
    }
    SelectOperateView* frame = SelectOperateView::create(leftBottom, rightTop);
    if (!frame) return;
    const engine::Size& size = node->getContentSize();
    node->addChild(frame);
    frame->setPosition(size.width / 2.f, size.height / 2.f);
    const float width = frame->getContentSize().width;
    // For a 200 by 120 node and a picture 115 wide, the scale is (200 + 30) / 115 = 2. The check
    // avoids dividing by zero when the picture has no width.
    if (width > 0.f) frame->setScale((std::max(size.width, size.height) + kFrameMargin) / width);
    current_ = frame;
}

void SelectOperateManager::removeSelectOperate() {
    // Removal from a running scene triggers the frame's onExit, which already clears the pointer;
    // the reset below also covers a frame that was not running.
    if (SelectOperateView* frame = current_.get()) frame->removeFromParent(true);
    current_.reset();
}

void SelectOperateManager::clearSelectOperate() { current_.reset(); }
