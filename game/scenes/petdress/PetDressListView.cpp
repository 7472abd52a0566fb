/*
 * Fills the strip of the pet's dress-up room with one category's icons and puts the tapped item on
 * the pet. One table ties each category's list id to its button name and icon prefix, and the
 * strip, its icons and the lookup by button all go through it. A tap climbs from the icon to its
 * list and on to the room, then stores the choice in MoxiData and has the room show it.
 */
#include "scenes/petdress/PetDressListView.h"

#include "framework/MoxiData.h"
#include "scenes/petdress/PetDressView.h"

#include "engine/base/Log.h"

#include <new>

namespace {

constexpr const char* kTag = "PetDressListView";

// A new category needs a row here and a case in putOn; without the case a tap on its icons does
// nothing.
constexpr PetDressCategory kCategories[] = {
    {PETDRESS_LIST_XIE, "xie", "7/2/xie_ui"},
    {PETDRESS_LIST_JINGQUAN, "jingquan", "7/2/jingquan_ui"},
    {PETDRESS_LIST_TOUSHI, "toushi", "7/2/toushi_ui"},
    {PETDRESS_LIST_YIFU, "yifu", "7/2/yifu_ui"},
    {PETDRESS_LIST_WEIBA, "weiba", "7/2/weiba_ui"},
};

// The choice is stored before the room is called, because the room's methods are not given the
// item number. A null icon means no effect.
void putOn(PetDressView* room, int list, int value, MoxiListIconView* icon, const engine::Vec2& from) {
    MoxiData& data = MoxiData::getInstance();
    const bool effect = icon != nullptr;
    switch (list) {
    case PETDRESS_LIST_XIE:
        data.setPetXie(value);
        room->addPetDressXie(effect, icon, from.x, from.y);
        break;
    case PETDRESS_LIST_JINGQUAN:
        data.setPetJingQuan(value);
        room->addPetDressJingQuan(effect, icon, from.x, from.y);
        break;
    case PETDRESS_LIST_TOUSHI:
        data.setPetTouShi(value);
        room->addPetDressTouShi(effect, icon, from.x, from.y);
        break;
    case PETDRESS_LIST_YIFU:
        data.setPetYiFu(value);
        room->addPetDressYiFu(effect, icon, from.x, from.y);
        break;
    case PETDRESS_LIST_WEIBA:
        data.setPetWeiBa(value);
        room->addPetDressWeiBa(effect, icon, from.x, from.y);
        break;
    default: break;
    }
}

} // namespace

// The result points into the constant table, so it stays valid and must not be freed; an unknown
// id gives null.
const PetDressCategory* findPetDressCategory(int list) {
    for (const PetDressCategory& c : kCategories)
        if (c.list == list) return &c;
    return nullptr;
}

const PetDressCategory* findPetDressCategoryByButton(const std::string& button) {
    for (const PetDressCategory& c : kCategories)
        if (button == c.button) return &c;
    return nullptr;
}

// --- List -----------------------------------------------------------------------------------

PetDressListView* PetDressListView::create() { return finishCreate(new (std::nothrow) PetDressListView()); }

void PetDressListView::onAddList(int list) {
    const PetDressCategory* category = findPetDressCategory(list);
    if (!category) FC_LOGW(kTag, "no pet's category %d; the strip stays empty", list);
    // An unknown category is still passed on, with a null prefix. The callback makes the strip's
    // icons of this file's class, so that taps reach its onClick.
    fillStrip(list, category ? category->iconPrefix : nullptr, kLastIcon,
              [] { return PetDressListIconView::create(); });
}

bool PetDressListView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // After "next" nothing is put on, not even from the strip still sliding away.
    if (auto* room = dynamic_cast<PetDressView*>(getParent()); room && room->getIsJuQing()) return false;
    return DressStripView::onTouchBegan(touch, event);
}

// --- Icon -----------------------------------------------------------------------------------

PetDressListIconView* PetDressListIconView::create() {
    return finishCreate(new (std::nothrow) PetDressListIconView());
}

void PetDressListIconView::onClick() {
    MoxiListView* list = getListView();
    // The room is found as the list's direct parent; a strip placed under another node would put
    // nothing on.
    auto* room = list ? dynamic_cast<PetDressView*>(list->getParent()) : nullptr;
    if (!room) {
        FC_LOGE(kTag, "an icon of a strip outside the pet's room was tapped; nothing is put on");
        return;
    }
    const PetDressCategory* category = findPetDressCategory(getIconStyle());
    if (!category) return;
    const int n = getIconNum();
    // An icon number below 1 stores item 1 and shows it without a flight, while icon 3 stores 3
    // and flies from the icon's place.
    if (n < 1) {
        putOn(room, category->list, 1, nullptr, engine::Vec2{});
        return;
    }
    putOn(room, category->list, n, this, DressStripView::flightStart(this));
}
