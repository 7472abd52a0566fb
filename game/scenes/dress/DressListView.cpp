/*
 * Maps the girl's item categories to their buttons, icons and stored fields, and puts a tapped
 * item on her. One table drives it all: the tray looks up a category by button name, the list
 * fills its strip from the category's entry, and a tapped icon finds the entry again through its
 * style. The item then goes to MoxiData and to the room, which is reached as the parent of the
 * icon's list.
 */
#include "scenes/dress/DressListView.h"

#include "framework/MoxiData.h"
#include "scenes/dress/DressView.h"

#include "engine/base/Log.h"

#include <new>

namespace {

constexpr const char* kTag = "DressListView";

// Fields follow DressCategory: value, button, last icon, picture prefix, what icon 0 stores. Icons
// count from 0, so a last icon of 10 means eleven icons, and 9 for the socks means ten.
constexpr DressCategory kCategories[] = {
    {DRESS_LIST_TOUFA, "toufa", 10, "2/2/toufa_ui", 1},
    {DRESS_LIST_ERHUAN, "erhuan", 10, "2/2/erhuan_ui", 0},
    {DRESS_LIST_YIFU, "yifu", 10, "2/2/yifu_ui", 1},
    {DRESS_LIST_XIANGLIAN, "xianglian", 10, "2/2/xianglian_ui", 0},
    {DRESS_LIST_SHOUCHI, "shouchi", 10, "2/2/shouchi_ui", 0},
    {DRESS_LIST_XIE, "xie", 10, "2/2/xie_ui", 1},
    {DRESS_LIST_TOUSHI, nullptr, 10, "2/2/toushi_ui", 0},
    {DRESS_LIST_WAZI, "wazi", 9, "2/2/wazi_ui", 0},
};

/// Stores `value` in the kind's field and draws it (flying from the icon when one is given).
void putOn(DressView* room, int list, int value, MoxiListIconView* icon, const engine::Vec2& from) {
    MoxiData& data = MoxiData::getInstance();
    // The icon alone decides whether the item flies; without one, `from` is a mere placeholder.
    const bool effect = icon != nullptr;
    switch (list) {
    case DRESS_LIST_TOUFA:
        data.setTouFa(value);
        room->addDressUpTouFa(effect, icon, from.x, from.y);
        break;
    case DRESS_LIST_ERHUAN:
        data.setErHuan(value);
        room->addDressUpErHuan(effect, icon, from.x, from.y);
        break;
    case DRESS_LIST_YIFU:
        data.setLianYiQun(value);
        room->addDressUpLianYiQun(effect, icon, from.x, from.y);
        break;
    case DRESS_LIST_XIANGLIAN:
        data.setXiangLian(value);
        room->addDressUpXiangLian(effect, icon, from.x, from.y);
        break;
    case DRESS_LIST_SHOUCHI:
        data.setShouChi(value);
        room->addDressUpShouChi(effect, icon, from.x, from.y);
        break;
    case DRESS_LIST_XIE:
        data.setShoe(value);
        room->addDressUpXieZi(effect, icon, from.x, from.y);
        break;
    case DRESS_LIST_WAZI:
        data.setWaZi(value);
        room->addDressUpWaZi(effect, icon, from.x, from.y);
        break;
    default: break; // the head ornament and unknown styles put nothing on
    }
}

} // namespace

const DressCategory* findDressCategory(int list) {
    // The result points into the constant table, so it stays valid for the whole run and callers
    // never free it.
    for (const DressCategory& c : kCategories)
        if (c.list == list) return &c;
    return nullptr;
}

const DressCategory* findDressCategoryByButton(const std::string& button) {
    // The null check has to come first: the head ornament has no button, and a std::string must
    // not be compared with a null pointer.
    for (const DressCategory& c : kCategories)
        if (c.button && button == c.button) return &c;
    return nullptr;
}

// --- List -----------------------------------------------------------------------------------

DressListView* DressListView::create() { return finishCreate(new (std::nothrow) DressListView()); }

void DressListView::onAddList(int list) {
    const DressCategory* category = findDressCategory(list);
    if (!category) FC_LOGW(kTag, "no girl's category %d; the strip stays empty", list);
    // An unknown category passes a null prefix, which fillStrip takes as an empty strip; the -1
    // matches it, leaving no icon number to load.
    fillStrip(list, category ? category->iconPrefix : nullptr, category ? category->lastIcon : -1,
              [] { return DressListIconView::create(); });
}

// --- Icon -----------------------------------------------------------------------------------

DressListIconView* DressListIconView::create() { return finishCreate(new (std::nothrow) DressListIconView()); }

void DressListIconView::onClick() {
    MoxiListView* list = getListView();
    auto* room = list ? dynamic_cast<DressView*>(list->getParent()) : nullptr;
    if (!room) {
        FC_LOGE(kTag, "an icon of a strip outside the girl's room was tapped; nothing is put on");
        return;
    }
    // The style is the category value that fillStrip gave the icon.
    const DressCategory* category = findDressCategory(getIconStyle());
    if (!category || category->list == DRESS_LIST_TOUSHI) return;
    // Dress icon 0 stores 1 and sock icon 0 stores 0, both drawn without a flight; dress icon 4
    // stores 4 and flies.
    const int n = getIconNum();
    if (n < 1) {
        putOn(room, category->list, category->iconZeroStores, nullptr, engine::Vec2{});
        return;
    }
    putOn(room, category->list, n, this, DressStripView::flightStart(this));
}
