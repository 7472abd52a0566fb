#include "rooms/maternity/MaternityListView.h"

#include "rooms/maternity/MaternityView.h"

#include "framework/MoxiData.h"
#include "framework/MoxiReaderManager.h"

#include "engine/base/Log.h"

#include <new>
#include <string>
#include <vector>

namespace {
constexpr const char* kTag = "MaternityListView";
} // namespace

MaternityListView* MaternityListView::create() { return finishCreate(new (std::nothrow) MaternityListView()); }

void MaternityListView::onRun() {
    engine::Node* strip = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_RIGHT_MIDDLE, SCALETYPE_HEIGHT, 680.f, 1024.f);
    setUINode(strip);
    addChild(strip);
}

void MaternityListView::onAddList(int list) {
    std::vector<MoxiListIconView*> icons;
    if (list == MATERNITY_LIST_NEST) {
        for (int i = 1; i <= kNestCount; ++i) {
            MaternityListIconView* icon = MaternityListIconView::create();
            if (!icon) continue;
            icon->setIconName(MaternityListIconView::kIconName);
            icon->setIconNum(i);
            icon->setIconStyle(MaternityListIconView::kNestStyle);
            icon->setListView(this);
            icon->addFile("5huai/2/wo_ui" + std::to_string(i) + ".png");
            // Named after its picture and tagged with its nest, so a script can say "wo_ui#3".
            icon->setName("wo_ui");
            icon->setTag(i);
            // The strip takes its own reference to each icon (addIconView).
            icons.push_back(icon);
        }
    }
    addIconView(icons, LIST_VERTICAL);
    onListVisible(true);
    onRunEndSlideStart();
}

MaternityListIconView* MaternityListIconView::create() { return finishCreate(new (std::nothrow) MaternityListIconView()); }

void MaternityListIconView::onClick() {
    if (getIconStyle() != kNestStyle) return;
    MoxiListView* list = getListView();
    auto* room = list ? dynamic_cast<MaternityView*>(list->getParent()) : nullptr;
    if (!room) {
        FC_LOGW(kTag, "a nest was tapped outside the maternity room");
        return;
    }
    // Only a nest that is shown for a born baby is remembered: the final show draws what is
    // stored here, and a tap while the strip slides away lays no nest.
    if (!room->getIsAddWo()) return;
    MoxiData& data = MoxiData::getInstance();
    switch (data.getPetWa()) {
    case 1: data.setPetWo1(getIconNum()); break;
    case 2: data.setPetWo2(getIconNum()); break;
    case 3: data.setPetWo3(getIconNum()); break;
    case 4: data.setPetWo4(getIconNum()); break;
    default: return;
    }
    room->addWo();
}
