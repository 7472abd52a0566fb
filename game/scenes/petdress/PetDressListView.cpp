#include "scenes/petdress/PetDressListView.h"

#include "framework/MoxiData.h"
#include "framework/MoxiReaderManager.h"
#include "framework/MoxiScreenManager.h"
#include "scenes/petdress/PetDressView.h"

#include "engine/base/Log.h"
#include "engine/sprite/Sprite.h"

#include <new>
#include <vector>

namespace {

constexpr const char* kTag = "PetDressListView";

constexpr PetDressCategory kCategories[] = {
    {PETDRESS_LIST_XIE, "xie", "7/2/xie_ui"},
    {PETDRESS_LIST_JINGQUAN, "jingquan", "7/2/jingquan_ui"},
    {PETDRESS_LIST_TOUSHI, "toushi", "7/2/toushi_ui"},
    {PETDRESS_LIST_YIFU, "yifu", "7/2/yifu_ui"},
    {PETDRESS_LIST_WEIBA, "weiba", "7/2/weiba_ui"},
};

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

/// "toufa_ui" for the prefix "2/2/toufa_ui".
std::string iconNodeName(const std::string& prefix) { return prefix.substr(prefix.rfind('/') + 1); }

} // namespace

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

void PetDressListView::onRun() {
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_RIGHT_MIDDLE, SCALETYPE_HEIGHT, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);
}

void PetDressListView::onAddList(int list) {
    const PetDressCategory* category = findPetDressCategory(list);
    std::vector<MoxiListIconView*> icons;
    if (category) {
        for (int i = 0; i <= kLastIcon; ++i) {
            PetDressListIconView* icon = PetDressListIconView::create();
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
        FC_LOGW(kTag, "no pet's category %d; the strip stays empty", list);
    }
    // The strip takes its own reference to each icon and lets the earlier set go.
    addIconView(icons, LIST_VERTICAL);
    setIsDroped(category != nullptr);
    onListVisible(true);
    onRunEndSlideStart();
}

void PetDressListView::onDropListMoved(engine::Touch* touch) {
    if (getDropingView()) onDropMove(touch);
}

void PetDressListView::onDropEndCallBack(engine::Touch*) {
    if (getDropingView()) onRemoveDropView(DROP_NODE_SHOW);
}

// --- Icon -----------------------------------------------------------------------------------

PetDressListIconView* PetDressListIconView::create() {
    return finishCreate(new (std::nothrow) PetDressListIconView());
}

void PetDressListIconView::onClick() {
    MoxiListView* list = getListView();
    auto* room = list ? dynamic_cast<PetDressView*>(list->getParent()) : nullptr;
    if (!room) {
        FC_LOGE(kTag, "an icon of a strip outside the pet's room was tapped; nothing is put on");
        return;
    }
    const PetDressCategory* category = findPetDressCategory(getIconStyle());
    if (!category) return;
    const int n = getIconNum();
    if (n < 1) {
        putOn(room, category->list, 1, nullptr, engine::Vec2{});
        return;
    }
    engine::Sprite* copy = list->getDropingView();
    const engine::Vec2 from = MoxiScreenManager::getScreenNodePosition(copy ? static_cast<engine::Node*>(copy) : this);
    putOn(room, category->list, n, this, from);
}
