#include "scenes/dress/DressListView.h"

#include "framework/MoxiData.h"
#include "framework/MoxiReaderManager.h"
#include "framework/MoxiScreenManager.h"
#include "scenes/dress/DressView.h"

#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"

#include <new>
#include <string>
#include <vector>

namespace {

constexpr const char* kTag = "DressListView";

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

/// "toufa_ui" for the prefix "2/2/toufa_ui".
std::string iconNodeName(const std::string& prefix) { return prefix.substr(prefix.rfind('/') + 1); }

} // namespace

const DressCategory* findDressCategory(int list) {
    for (const DressCategory& c : kCategories)
        if (c.list == list) return &c;
    return nullptr;
}

const DressCategory* findDressCategoryByButton(const std::string& button) {
    for (const DressCategory& c : kCategories)
        if (c.button && button == c.button) return &c;
    return nullptr;
}

// --- List -----------------------------------------------------------------------------------

DressListView* DressListView::create() { return finishCreate(new (std::nothrow) DressListView()); }

void DressListView::onRun() {
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_RIGHT_MIDDLE, SCALETYPE_HEIGHT, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);
}

void DressListView::onAddList(int list) {
    const DressCategory* category = findDressCategory(list);
    std::vector<MoxiListIconView*> icons;
    if (category) {
        for (int i = 0; i <= category->lastIcon; ++i) {
            DressListIconView* icon = DressListIconView::create();
            if (!icon) continue;
            icon->setIconNum(i);
            icon->setIconStyle(list);
            icon->setListView(this);
            icon->addFile(category->iconPrefix + std::to_string(i) + ".png");
            // Named after its picture and tagged with its number, so a script can point at it.
            icon->setName(iconNodeName(category->iconPrefix));
            icon->setTag(i);
            icons.push_back(icon);
        }
    } else {
        FC_LOGW(kTag, "no girl's category %d; the strip stays empty", list);
    }
    // The strip takes its own reference to each icon and lets the earlier set go.
    addIconView(icons, LIST_VERTICAL);
    setIsDroped(category != nullptr);
    onListVisible(true);
    onRunEndSlideStart();
}

void DressListView::onDropListMoved(engine::Touch* touch) {
    if (getDropingView()) onDropMove(touch);
}

void DressListView::onDropEndCallBack(engine::Touch*) {
    if (getDropingView()) onRemoveDropView(DROP_NODE_SHOW);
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
    const DressCategory* category = findDressCategory(getIconStyle());
    if (!category || category->list == DRESS_LIST_TOUSHI) return;
    const int n = getIconNum();
    if (n < 1) {
        putOn(room, category->list, category->iconZeroStores, nullptr, engine::Vec2{});
        return;
    }
    // A copy dragged out of the strip starts the flight where it was let go.
    engine::Sprite* copy = list->getDropingView();
    const engine::Vec2 from = MoxiScreenManager::getScreenNodePosition(copy ? static_cast<engine::Node*>(copy) : this);
    putOn(room, category->list, n, this, from);
}
