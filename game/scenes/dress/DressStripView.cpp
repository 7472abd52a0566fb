/*
 * Loads the strip, fills it with one category's icons and handles the dragged copy. Subclasses
 * supply the category data and a factory for their own icon type, while the numbering, naming and
 * sliding in happen here. A drag moves the copy, and its end sends the copy back to the icon.
 */
#include "scenes/dress/DressStripView.h"

#include "framework/MoxiReaderManager.h"
#include "framework/MoxiScreenManager.h"

#include "engine/sprite/Sprite.h"

#include <string>
#include <vector>

namespace {

/// "toufa_ui" for the prefix "2/2/toufa_ui".
std::string iconNodeName(const std::string& prefix) { return prefix.substr(prefix.rfind('/') + 1); }

} // namespace

void DressStripView::onRun() {
    engine::Node* ui =
        MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_RIGHT_MIDDLE, SCALETYPE_HEIGHT, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);
}

void DressStripView::fillStrip(int list, const char* iconPrefix, int lastIcon,
                               const std::function<MoxiListIconView*()>& makeIcon) {
    std::vector<MoxiListIconView*> icons;
    if (iconPrefix) {
        const std::string prefix = iconPrefix;
        // Prefix "2/2/xie_ui" with last icon 10 loads "2/2/xie_ui0.png" to "2/2/xie_ui10.png", and
        // each of these icons is named "xie_ui".
        for (int i = 0; i <= lastIcon; ++i) {
            MoxiListIconView* icon = makeIcon();
            if (!icon) continue;
            icon->setIconNum(i);
            icon->setIconStyle(list);
            // The icon's tap handler and flightStart reach the strip through this link.
            icon->setListView(this);
            icon->addFile(prefix + std::to_string(i) + ".png");
            icon->setName(iconNodeName(prefix));
            icon->setTag(i);
            icons.push_back(icon);
        }
    }
    // The strip takes its own reference to each icon and lets the earlier set go.
    addIconView(icons, LIST_VERTICAL);
    setIsDroped(iconPrefix != nullptr);
    onListVisible(true);
    onRunEndSlideStart();
}

void DressStripView::onDropListMoved(engine::Touch* touch) {
    if (getDropingView()) onDropMove(touch);
}

void DressStripView::onDropEndCallBack(engine::Touch*) {
    if (getDropingView()) onRemoveDropView(DROP_NODE_SHOW);
}

engine::Vec2 DressStripView::flightStart(MoxiListIconView* icon) {
    MoxiListView* list = icon->getListView();
    // A copy exists only for a drag; a plain tap falls back to the icon's own position.
    engine::Sprite* copy = list ? list->getDropingView() : nullptr;
    return MoxiScreenManager::getScreenNodePosition(copy ? static_cast<engine::Node*>(copy) : icon);
}
