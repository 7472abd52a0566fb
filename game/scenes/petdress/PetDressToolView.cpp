/*
 * Binds the shared category tray to the pet's room. Button names are looked up in the pet's
 * category table, and opening or closing a list goes to the parent room. The tray must be a direct
 * child of a PetDressView: under another parent the room hooks do nothing and no story counts as
 * running.
 */
#include "scenes/petdress/PetDressToolView.h"

#include "scenes/petdress/PetDressListView.h"
#include "scenes/petdress/PetDressView.h"

#include <new>

using engine::Node;

PetDressToolView* PetDressToolView::PetDressToolViewInstance = nullptr;

PetDressToolView* PetDressToolView::create() { return finishCreate(new (std::nothrow) PetDressToolView()); }

void PetDressToolView::onRun() {
    // Unlike the girl's, the pet's buttons answer while the tray is still sliding in.
    canTouch = true;
    runTray();
    PetDressToolViewInstance = this;
}

Node* PetDressToolView::getButtons() const { return getTray(); }

// 0 is free to mean "no category" because the PETDRESS_LIST values start at 1.
int PetDressToolView::getListOfButton(const std::string& name) const {
    const PetDressCategory* category = findPetDressCategoryByButton(name);
    return category ? category->list : 0;
}

void PetDressToolView::hideRoomList() {
    if (auto* room = dynamic_cast<PetDressView*>(getParent()); room && room->getListView()) {
        room->getListView()->onListVisible(false);
    }
}

void PetDressToolView::openRoomList(int list) {
    if (auto* room = dynamic_cast<PetDressView*>(getParent())) room->onAddList(list);
}

bool PetDressToolView::getIsStoryOn() const {
    auto* room = dynamic_cast<PetDressView*>(getParent());
    return room && room->getIsJuQing();
}
