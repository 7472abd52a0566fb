/*
 * Connects the shared tray behaviour to the girl's room: button names are looked up in her
 * category table, and opening or hiding a list is passed to the parent DressView.
 */
#include "scenes/dress/DressToolView.h"

#include "scenes/dress/DressListView.h"
#include "scenes/dress/DressView.h"

#include <new>

using engine::Node;

DressToolView* DressToolView::DressToolViewInstance = nullptr;

DressToolView* DressToolView::create() { return finishCreate(new (std::nothrow) DressToolView()); }

void DressToolView::onRun() {
    runTray();
    DressToolViewInstance = this;
}

Node* DressToolView::getButtons() const {
    Node* tray = getTray();
    return tray ? tray->getChildByName(kButtonsName) : nullptr;
}

int DressToolView::getListOfButton(const std::string& name) const {
    const DressCategory* category = findDressCategoryByButton(name);
    // 0 can stand for "no list" because the category values start at 1.
    return category ? category->list : 0;
}

void DressToolView::hideRoomList() {
    // The room may not have built its strip yet, so both are checked.
    if (auto* room = dynamic_cast<DressView*>(getParent()); room && room->getListView()) {
        room->getListView()->onListVisible(false);
    }
}

void DressToolView::openRoomList(int list) {
    if (auto* room = dynamic_cast<DressView*>(getParent())) room->onAddList(list);
}
