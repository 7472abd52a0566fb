/*
 * Fills a wall of promoted apps from the lists AppManager downloads: a section of new apps, then a
 * grid of hot apps, whose links go to the host when tapped. onRun builds the page, and start
 * waits, polling if need be, until both lists are in. From there a single chain runs: addXin and
 * addIcon fill the new slots one after another, then addGengDuoCeng and addGengDuoIcon build and
 * fill the grid row by row. xinCount, cengIndex and gengDuoCount hold the chain's place, so two
 * chains must not run at once.
 */
#include "services/appwall/AppView.h"

#include "framework/MoxiReaderManager.h"
#include "framework/MoxiSoundManager.h"
#include "platform/MoxiSDKManager.h"
#include "services/PromoViews.h"
#include "services/applist/AppManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionFade.h"
#include "engine/action/ActionInstants.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <new>

using promoviews::child;

namespace {

constexpr const char* kTag = "AppView";
constexpr const char* kScrollName = "scroll_view";

engine::Node* path(const engine::Node* node, const char* a, const char* b) { return child(child(node, a), b); }

} // namespace

AppView* AppView::create() { return finishCreate(new (std::nothrow) AppView()); }

// Null until onRun has added the scroll view, so callers test the result.
engine::ScrollView* AppView::getScrollView() const {
    return dynamic_cast<engine::ScrollView*>(getChildByName(kScrollName));
}

void AppView::onEnter() {
    engine::Node* parent = getParent();
    // Looked up before setName below, or this wall would find itself under kName.
    const bool overAnother = parent && (parent->getChildByName(kName) || parent->getChildByName("tuichu_view"));
    setName(kName);
    MoxiSDKManager::hideBanner();
    enterWithPriority(overAnother ? kTouchPriorityOverDialog : kTouchPriority);
}

void AppView::onExit() {
    // From here on, walls opened later skip the half second wait in onRun and the short pauses
    // between icons.
    AppManager::getInstance().setisFirst(false);
    // Renamed before mayShowBanner gets the parent, so that a search there for kName does not meet
    // the wall that is leaving.
    setName(kRemovedName);
    if (promoviews::mayShowBanner(getParent())) MoxiSDKManager::showBanner();
    SUIView::onExit();
}

void AppView::onRun() {
    engine::Director& director = engine::Director::getInstance();
    const engine::Size win = director.getWinSize();

    engine::Node* bg = MoxiReaderManager::getNodeFromStudio("apps/apps_bj_heng.csb", ALIGNTYPE_CENTER, SCALETYPE_COVER,
                                                            1024.f, 680.f);
    setUIBgNode(bg);
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio("apps/apps_shu.csb", ALIGNTYPE_TOP_CENTER, SCALETYPE_FIT,
                                                            680.f, 1024.f);
    setUINode(ui);
    closeNode = MoxiReaderManager::getNodeFromStudio("apps/apps_shu_close.csb", ALIGNTYPE_TOP_LEFT, SCALETYPE_FIT,
                                                     680.f, 1024.f);
    engine::Node* xin = path(ui, "gundong", "xin");
    if (xin) {
        // addIcon shows a slot once its icon is there, so slots beyond the end of the list stay
        // hidden.
        for (engine::Node* slot : xin->getChildren()) slot->setVisible(false);
    } else {
        FC_LOGE(kTag, "apps/apps_shu.csb has no \"gundong/xin\"; the new section stays empty");
    }
    addChild(bg);

    const engine::Rect safe = director.getSafeAreaRect();
    // Height of the strip above the safe area, cut to a whole number: a window 1136 high with a
    // safe area 1058 high starting at 34 gives 44.
    const float c = std::trunc(win.height - safe.size.height - safe.origin.y);

    auto* scroll = engine::ScrollView::create({win.width, win.height - c});
    scroll->setDirection(engine::ScrollView::Direction::Vertical);
    scroll->setName(kScrollName);
    scroll->setAnchorPoint({0.f, 0.f});
    scroll->setPosition(convertToNodeSpace({0.f, 0.f}));
    addChild(scroll);
    // One window high for now; getHttp sets the real height once it knows how many grid rows there
    // are.
    scroll->setContainerSize(win);
    scroll->getContainer()->addChild(ui);
    scroll->setContentOffset(scroll->minContainerOffset(), false);
    scroll->setBounceable(false);

    // The close button is a child of the wall, not of the scrolled page, so it stays in place
    // while the page moves. It is lowered by the strip's height like the view.
    addChild(closeNode);
    closeNode->setPositionY(closeNode->getPositionY() - c);

    for (engine::Node* n : ui->getChildren()) {
        if (n->getName() == "close") n->setVisible(false);
    }

    engine::Sprite* spinner = promoviews::createSpinner();
    ui->addChild(spinner);
    spinner->setScale(0.5f);
    if (xin && !xin->getChildren().empty()) {
        engine::Node* first = xin->getChildren().front();
        // The slot's position is in the space of "xin" while the spinner is a child of the page,
        // so it has to go through world space.
        spinner->setPosition(ui->convertToNodeSpace(xin->convertToWorldSpace(first->getPosition())));
    }
    spinner->setVisible(true);
    spinner->setOpacity(155);

    if (AppManager::getInstance().getisFirst()) {
        spinner->setVisible(false);
        // The callback runs half a second later; a weak pointer lets it skip a spinner that has
        // been destroyed by then.
        engine::WeakPtr<engine::Node> weakSpinner(spinner);
        runAction(engine::Sequence::createWith(engine::DelayTime::create(0.5f), engine::CallFunc::create([this, weakSpinner] {
                                                   if (engine::RefPtr<engine::Node> s = weakSpinner.lock()) s->setVisible(true);
                                                   start();
                                               })));
    } else {
        start();
    }

    promoviews::slideIn(this);
}

// With both lists in, getHttp runs at once and no poll is started. Otherwise the poll keeps
// calling it under kPollTag until getHttp itself stops the poll.
void AppView::start() {
    const AppManager& manager = AppManager::getInstance();
    if (manager.IsXin && manager.IsHuoBao) {
        getHttp();
        return;
    }
    promoviews::startPoll(this, kPollTag, [this] { getHttp(); });
}

void AppView::getHttp() {
    const AppManager& manager = AppManager::getInstance();
    engine::Node* ui = getUINode();
    // Done once, as soon as the hot list is in, even if the new list is still awaited. The flag
    // drops first, so a page lacking a node is logged once and not at each poll.
    if (needLayout && manager.IsHuoBao) {
        needLayout = false;
        // Rows of four, rounded up: 8 apps give 2 rows, 9 give (9 + 3) / 4 = 3, and none gives 0.
        cengNum = static_cast<int>((manager.HuoBaoList.size() + 3) / 4);
        engine::Node* xin = path(ui, "gundong", "xin");
        engine::Node* grid = path(ui, "gundong", "gengduo");
        engine::Node* end = child(ui, "end");
        engine::ScrollView* scroll = getScrollView();
        if (xin && grid && end && scroll) {
            const float s = xin->getScaleX();
            end->setPositionY(grid->getPositionY() + s * kRowPitch * static_cast<float>(cengNum));
            // onTouchMoved passes drags on only when this is set, so a page that ends above its
            // own origin stays still.
            if (end->getPositionY() < 0.f) isScroll = true;
            // Where "end" lies in the wall's own space, below the unsafe strip the page starts
            // under: the strip adds to the margin under the last row.
            const float g = convertToNodeSpace(ui->convertToWorldSpace(end->getPosition())).y;
            const engine::Size win = engine::Director::getInstance().getWinSize();
            // For a window 1136 high and g = -200, h is 1136 + 200 + 20 = 1356.
            const float h = win.height - g + 20.f;
            // A page shorter than the view still starts at the view's top.
            const float height = std::max(h, scroll->getViewSize().height);
            scroll->setContainerSize({win.width, height});
            // The container was win.height tall until now. Moving the page by the difference keeps
            // its distance from the container's top: up 220 for a height of 1356, down 44 for one
            // of 1092.
            ui->setPositionY(ui->getPositionY() + height - win.height);
            scroll->setContentOffset(scroll->minContainerOffset(), false);
        } else {
            FC_LOGE(kTag, "apps/apps_shu.csb lacks \"gundong/xin\", \"gundong/gengduo\" or \"end\"; no grid layout");
        }
    }
    if (isXinEnd) return;
    if (manager.IsXin && manager.IsHuoBao) {
        // Stopped before the chain starts, or the next poll would call addXin again and advance
        // xinCount a second time.
        stopActionByTag(kPollTag);
        addXin();
    }
}

void AppView::addXin() {
    const AppManager& manager = AppManager::getInstance();
    engine::Node* xin = path(getUINode(), "gundong", "xin");
    const int c = xinCount;
    const int slots = xin ? static_cast<int>(xin->getChildrenCount()) : 0;
    // Ends the section when the slots or the apps run out. A missing "xin" counts as 0 slots, so
    // the code below never sees it null.
    if (c >= slots || static_cast<int>(manager.XinList.size()) < c + 1) {
        isXinEnd = true;
        const float wait = manager.getisFirst() ? 0.f : 0.33f;
        runAction(engine::Sequence::createWith(engine::DelayTime::create(wait), engine::CallFunc::create([this] {
                                                   cengIndex = 0;
                                                   addGengDuoCeng(0);
                                               })));
        return;
    }
    // Counted before addIcon, which works out the app's position as xinCount - 1.
    ++xinCount;
    addIcon(xin->getChildren()[static_cast<std::size_t>(c)], false, c, true);
}

// Fills one slot or tile and then moves the chain on. While the icon is missing it calls itself
// again with the same index, and the counters stand still, so the positions derived from them
// still match. An index outside the list ends the chain.
void AppView::addIcon(engine::Node* node, bool tile, int index, bool firstTry) {
    AppManager& manager = AppManager::getInstance();
    const std::vector<APP_TYPE>& list = tile ? manager.HuoBaoList : manager.XinList;
    if (!node || index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
    const APP_TYPE& app = list[static_cast<std::size_t>(index)];
    engine::Node* ui = getUINode();
    engine::Node* spinner = child(ui, promoviews::kSpinnerName);

    node->setColor(engine::Color3B::white());
    promoviews::setName(node, app.app_name);
    node->setName(app.app_name);

    // Only null means the icon is still to come. An icon given up on is an empty texture, which
    // passes here, so one bad picture does not hold up the rest of the wall.
    if (!app.app_icon) {
        if (spinner) {
            spinner->setVisible(true);
            spinner->setPosition(ui->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition())));
        }
        // Repeated on each retry, which is harmless: AppManager ignores an icon already in flight
        // or waiting out a failure.
        if (tile) {
            manager.addPngHttp3(cengIndex * 4 + gengDuoCount - 1);
        } else {
            manager.addPngHttp(xinCount - 1);
        }
        promoviews::retryLater(this, node, 0.01f, [this, tile, index](engine::Node* n) { addIcon(n, tile, index, false); });
        return;
    }

    engine::Sprite* icon = promoviews::addIcon(node, app.app_icon);
    node->setVisible(true);
    if (spinner) spinner->setVisible(false);

    // Icons fade in on the first wall of the run or when they had to be waited for; those already
    // downloaded appear at once.
    if (manager.getisFirst() || !firstTry) {
        for (engine::Node* faded : {static_cast<engine::Node*>(icon), child(node, promoviews::kNameLabel)}) {
            if (!faded) continue;
            faded->setOpacity(0);
            faded->runAction(engine::FadeTo::create(0.5f, 255));
        }
    }

    bool badge = false;
    if (tile) {
        // Equals index: the third tile of row 2 has gengDuoCount 3, so 2 * 4 + 3 - 1 = 10, which
        // is in the default Bottom_New and gets a badge.
        const int position = cengIndex * 4 + gengDuoCount - 1;
        badge = std::find(manager.Bottom_New.begin(), manager.Bottom_New.end(), position) != manager.Bottom_New.end();
    } else {
        // NewRow is a public field, so it is clamped before it picks a row of Top_New.
        const auto& row = Top_New[static_cast<std::size_t>(std::clamp(manager.NewRow, 0, 5))];
        badge = std::find(row.begin(), row.end(), xinCount - 1) != row.end();
    }
    if (badge) {
        auto* mark = engine::Sprite::create(kBadgePicture);
        mark->setName("more_new");
        const engine::Size size = node->getContentSize();
        mark->setPosition(size.width * 0.95f, size.height * 0.95f);
        node->addChild(mark);
    }

    auto next = [this, tile] {
        if (tile) {
            addGengDuoIcon();
        } else {
            addXin();
        }
    };
    // The pause makes the first wall fill icon by icon. Later walls call straight on, so icons
    // already present fill a whole row within one call.
    if (manager.getisFirst()) {
        runAction(engine::Sequence::createWith(engine::DelayTime::create(0.01f), engine::CallFunc::create(next)));
    } else {
        next();
    }
}

void AppView::addGengDuo() {
    cengIndex = 0;
    addGengDuoCeng(0);
}

// Builds row k and starts on its first tile; a k that reaches cengNum ends the chain.
void AppView::addGengDuoCeng(int k) {
    if (k >= cengNum) return;
    engine::Node* grid = path(getUINode(), "gundong", "gengduo");
    if (!grid) return;
    engine::Node* row =
        MoxiReaderManager::getNodeFromStudio("apps/apps_1ceng_shu.csb", ALIGNTYPE_NONE, SCALETYPE_NONE, 680.f, 1024.f);
    grid->addChild(row);
    engine::Node* tiles = child(row, "gengduo");
    if (tiles) {
        for (engine::Node* tile : tiles->getChildren()) tile->setVisible(false);
    }
    // addGengDuoIcon finds the row again by this tag, so it must equal cengIndex.
    row->setTag(k);
    const float t = tiles ? tiles->getScaleY() : 1.f;
    row->setPosition(0.f, t * kRowPitch * static_cast<float>(k));
    gengDuoCount = 0;
    addGengDuoIcon();
}

void AppView::addGengDuoIcon() {
    engine::Node* grid = path(getUINode(), "gundong", "gengduo");
    engine::Node* tiles = child(grid ? grid->getChildByTag(cengIndex) : nullptr, "gengduo");
    const int t = gengDuoCount;
    // Position in the hot list, four to a row as in getHttp: row 1, tile 2 is 6 and needs at least
    // 7 apps.
    const int i = cengIndex * 4 + t;
    if (tiles && t < static_cast<int>(tiles->getChildrenCount()) &&
        static_cast<int>(AppManager::getInstance().HuoBaoList.size()) >= i + 1) {
        ++gengDuoCount;
        addIcon(tiles->getChildren()[static_cast<std::size_t>(t)], true, i, true);
        return;
    }
    // Reached when the row is full, the list has run out or the row has no tiles; addGengDuoCeng
    // then decides whether another row follows.
    runAction(engine::Sequence::createWith(engine::DelayTime::create(0.08f), engine::CallFunc::create([this] {
                                               ++cengIndex;
                                               addGengDuoCeng(cengIndex);
                                           })));
}

bool AppView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!isTouch) return false;
    const engine::Vec2 p = touch->getLocation();
    // Tested first, so that a touch on the button neither scrolls the page nor taps an app beneath
    // it.
    if (engine::Node* close = child(closeNode, "close"); getIsClickNode(close, p)) {
        setClickNode(close);
        return true;
    }
    if (engine::ScrollView* scroll = getScrollView()) scroll->onTouchBegan(touch, event);
    // The wall itself as click node marks a touch on the page, which may become a drag or a tap.
    setClickNode(this);
    touchStart = p;
    return true;
}

void AppView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (getClickNode() != this || !isScroll) return;
    if (engine::ScrollView* scroll = getScrollView()) scroll->onTouchMoved(touch, event);
}

void AppView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    engine::Node* clicked = getClickNode();
    setClickNode(nullptr);
    if (!clicked) return;
    if (clicked == this) {
        if (engine::ScrollView* scroll = getScrollView()) scroll->onTouchEnded(touch, event);
        const engine::Vec2 p = touch->getLocation();
        // A tap is a touch that ends within kTapSlop of its start on both axes; a longer move
        // counts as a drag and opens nothing.
        if (std::fabs(p.x - touchStart.x) <= kTapSlop && std::fabs(p.y - touchStart.y) <= kTapSlop) tapAt(p);
        return;
    }
    if (clicked->getName() != "close") return;
    // The steps are multiples of the scale read here, and the last one restores it.
    const float sx = clicked->getScaleX(), sy = clicked->getScaleY();
    clicked->runAction(engine::Sequence::createWith(engine::ScaleTo::create(0.1f, 1.1f * sx, 0.7f * sy),
                                                    engine::ScaleTo::create(0.1f, 0.9f * sx, 1.1f * sy),
                                                    engine::ScaleTo::create(0.1f, sx, sy)));
    MoxiSoundManager::getInstance().onPlayEffect(kCloseSound);
    // Refuses new touches while the wall closes, so the closing sequence cannot be started twice.
    isTouch = false;
    const float width = engine::Director::getInstance().getWinSize().width;
    // The 0.3 s wait lets the button's three steps of 0.1 s finish before the wall slides out to
    // the left and removes itself.
    runAction(engine::Sequence::createWith(engine::DelayTime::create(0.3f),
                                           engine::EaseBackIn::create(engine::MoveTo::create(0.5f, {-width, 0.f})),
                                           engine::RemoveSelf::create()));
}

// Finds the app through the node name that addIcon set, first among the new slots, then row by row
// in the grid. It returns at the first match, so one tap opens at most one app.
void AppView::tapAt(const engine::Vec2& p) {
    const AppManager& manager = AppManager::getInstance();
    engine::Node* ui = getUINode();
    if (engine::Node* xin = path(ui, "gundong", "xin")) {
        for (engine::Node* slot : xin->getChildren()) {
            if (!getIsClickNode(slot, p)) continue;
            if (const APP_TYPE* app = promoviews::findByName(manager.XinList, slot->getName())) {
                MoxiSDKManager::onApp(app->app_link);
                return;
            }
        }
    }
    if (engine::Node* grid = path(ui, "gundong", "gengduo")) {
        for (engine::Node* row : grid->getChildren()) {
            engine::Node* tiles = child(row, "gengduo");
            if (!tiles) continue;
            for (engine::Node* tile : tiles->getChildren()) {
                if (!getIsClickNode(tile, p)) continue;
                if (const APP_TYPE* app = promoviews::findByName(manager.HuoBaoList, tile->getName())) {
                    MoxiSDKManager::onApp(app->app_link);
                    return;
                }
            }
        }
    }
}
