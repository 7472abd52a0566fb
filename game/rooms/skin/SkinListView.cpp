/*
 * Fills a side list with either coat patterns or cakes and handles what the player does with them.
 * Patterns are tapped: the icon stores the choice and tells the `SkinView` that holds the list.
 * Cakes are dragged: moving one over the empty plate of the intestines room, reached through
 * `IntestinesViewInstance`, puts it there, and releasing the finger has it eaten. The plate's
 * opacity links the two drag steps, `kPresent` for empty and `kDone` for filled.
 */
#include "rooms/skin/SkinListView.h"

#include "rooms/common/RoomConventions.h"
#include "rooms/intestines/IntestinesView.h"
#include "rooms/skin/SkinView.h"

#include "framework/MoxiData.h"
#include "framework/MoxiReaderManager.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"

#include <cstdio>
#include <new>
#include <vector>

using engine::Node;
using engine::Sprite;

namespace {
constexpr const char* kTag = "SkinListView";
} // namespace

SkinListView* SkinListView::create() { return finishCreate(new (std::nothrow) SkinListView()); }

void SkinListView::onRun() {
    // The layout is placed against the right middle edge and scaled by height.
    Node* ui = MoxiReaderManager::getNodeFromStudio680_1024(kLayout, ALIGNTYPE_RIGHT_MIDDLE, SCALETYPE_HEIGHT);
    setUINode(ui);
    addChild(ui);
}

// The type picks the count, icon name and file pattern. Any other type leaves the count at 0, so
// the list is shown empty.
void SkinListView::onAddList(int type) {
    int count = 0;
    const char* name = "";
    const char* pattern = "";
    if (type == SKIN_LIST_HUAWEN) {
        count = kPatternCount;
        name = kPatternIconName;
        pattern = SkinView::kPatternPattern;
    } else if (type == SKIN_LIST_DANGAO) {
        count = kCakeCount;
        name = kCakeIconName;
        pattern = kCakePattern;
    }
    // The list takes its own reference to each icon; the icons are handed over as made, so a
    // refill frees the earlier set.
    std::vector<MoxiListIconView*> icons;
    for (int i = 1; i <= count; ++i) {
        SkinListIconView* icon = SkinListIconView::create();
        if (!icon) continue;
        icon->setIconName(name);
        // Named and tagged like the item, so a script or a test points at "huawen_icon#3".
        icon->setName(name);
        icon->setTag(i);
        icon->setIconNum(i);
        icon->setIconStyle(type);
        icon->setListView(this);
        char file[48];
        // The pattern is a format string that takes the icon's number, counted from 1; a name
        // longer than 47 characters would be cut.
        std::snprintf(file, sizeof file, pattern, i);
        icon->addFile(file);
        icons.push_back(icon);
    }
    addIconView(icons, LIST_VERTICAL);
    // Only cakes may be dragged out; patterns react to `onClick`.
    setIsDroped(type == SKIN_LIST_DANGAO);
    onListVisible(true);
    onRunEndSlideStart();
}

void SkinListView::onDropEndCallBack(engine::Touch*) {
    if (getDropNode()) onRemoveDropView(DROP_NODE_SHOW);
}

void SkinListView::onDropListMoved(engine::Touch* touch) {
    if (!getDropNode()) return;
    IntestinesView* intestines = IntestinesViewInstance;
    auto* plate = intestines ? dynamic_cast<Sprite*>(intestines->getPlate()) : nullptr;
    Sprite* copy = getDropingView();
    // Needs an empty plate. Filling it sets `kDone`, so later moves of the same drag leave it
    // alone. Only the copy is hidden; the drag goes on until release.
    if (plate && copy && getIsClickNode(plate, touch->getLocation()) && plate->getOpacity() == room::kPresent) {
        plate->setTexture(copy->getTexture());
        plate->setOpacity(room::kDone);
        copy->setVisible(false);
    }
    onDropMove(touch);
}

void SkinListView::onDropListEnded(engine::Touch* touch) {
    if (!getDropNode()) return;
    IntestinesView* intestines = IntestinesViewInstance;
    Node* plate = intestines ? intestines->getPlate() : nullptr;
    // Tests the plate, not the finger: once the cake is on it, a release anywhere starts the
    // eating. The plate was obtained through `intestines`, so that pointer is valid here.
    if (room::hasOpacity(plate, room::kDone)) {
        intestines->onPlayEffect(kEatSound);
        engine::WeakPtr<Node> eating(room::child(intestines->getUINode(), "chidongxi"));
        if (Node* e = eating.get()) e->setVisible(true);
        // The plate shrinks and fades together, then grows back at `kPresent`, which makes it
        // empty and ready for another cake.
        plate->runAction(
            engine::Sequence::createWith(engine::Spawn::create({engine::ScaleTo::create(kPlateEat, 0.f),
                                                                engine::FadeTo::create(kPlateEat, room::kPresent)}),
                                         engine::CallFunc::create([eating] {
                                             if (Node* e = eating.get()) e->setVisible(false);
                                         }),
                                         engine::ScaleTo::create(kPlateEat, 1.f)));
        // Further cakes are still eaten, but the treatment is not announced again.
        if (!room::isNextShown()) room::announceTreatmentDone();
    }
    onDropEnd(touch);
}

SkinListIconView* SkinListIconView::create() { return finishCreate(new (std::nothrow) SkinListIconView()); }

void SkinListIconView::onClick() {
    MoxiListView* list = getListView();
    auto* skin = list ? dynamic_cast<SkinView*>(list->getParent()) : nullptr;
    if (getIconStyle() != SKIN_LIST_HUAWEN) return; // cakes are dragged, not tapped
    // Stored before the room is told, and stored even when the list's parent is not a `SkinView`;
    // only the display is then missing, and that is logged.
    MoxiData::getInstance().setHuaWen(getIconNum());
    if (skin) {
        skin->AddHuaWen();
    } else {
        FC_LOGE(kTag, "a pattern icon outside the skin room; no scissors to show the choice");
    }
}
