/*
 * Asks for the privacy consent, shows the policy text in a scrolling box, and opens that box from
 * a title button. Agreeing stores the consent and, after a splash, changes to the logo scene; the
 * dialog's link and the title button both go through MoxiSDKManager::onYinSiZhengCe(). The box
 * polls YinSiZhengCeManager until it holds a text, then a hidden label lays the text out and
 * showVisiblePieces() draws the parts in view. The scroll view reports its movement to the box as
 * its delegate, a link made on entering the scene and cut on leaving it.
 */
#include "services/privacy/YinSiView.h"

#include "framework/MoxiButtonLayer.h"
#include "framework/MoxiReaderManager.h"
#include "framework/MoxiScreenManager.h"
#include "framework/MoxiSoundManager.h"
#include "platform/MoxiSDKManager.h"
#include "services/PromoViews.h"
#include "services/privacy/YinSiZhengCeManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstants.h"
#include "engine/action/ActionScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/image/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

using promoviews::child;

namespace {

constexpr const char* kTag = "YinSi";

void hideButtonBar() {
    if (MoxiButtonLayer* bar = MoxiButtonLayer::getInstance()) bar->setVisible(false);
}

// The banner is left alone before the title: during the first-start consent and on the logo.
bool bannerScene() {
    const int scene = MoxiScreenManager::getInstance().currentScene;
    return scene != SCENE_NONE && scene != SCENE_LOGO;
}

} // namespace

// --- Consent dialog --------------------------------------------------------------------------

YinSiView* YinSiView::create() { return finishCreate(new (std::nothrow) YinSiView()); }

void YinSiView::onRun() {
    MoxiSoundManager::getInstance().onPlayEffect(kOpenSound);
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio680_1024(kLayout, ALIGNTYPE_CENTER, SCALETYPE_FIT);
    setUINode(ui);
    addChild(ui);
    if (engine::Node* di = child(ui, "di")) {
        const engine::Size win = engine::Director::getInstance().getWinSize();
        // The window centre is converted into the parent's space, so the dialog lands mid-screen
        // whatever position and scale the loader gave the layout.
        di->setPosition(di->getParent()->convertToNodeSpace({win.width / 2.f, win.height / 2.f}));
        di->setScale(0.f);
        // The dialog grows from scale 0 to 1 in 0.5 s, and only the callback after it turns
        // touches on. Before that, a tap would be tested against buttons whose area on screen is
        // still changing.
        di->runAction(engine::Sequence::createWith(engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, 1.f)),
                                                   engine::CallFunc::create([this] { isTouchOn = true; })));
    } else {
        FC_LOGE(kTag, "%s has no \"di\"; the consent cannot be given", kLayout);
    }
    hideButtonBar();
}

bool YinSiView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Until the opening ends the touch is taken but does nothing. The flag is set only by an
    // action running on "di", so past this line the dialog is known to have been built with that
    // node.
    if (!isTouchOn) return true;
    const engine::Vec2 p = touch->getLocation();
    engine::Node* di = child(getUINode(), "di");
    if (getIsClickNode(child(di, "agree"), p)) {
        // Cleared first: a second tap during the closing sequence would otherwise store the
        // consent again and start another scene change.
        isTouchOn = false;
        engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
        store.setBoolForKey(kConsentKey, true);
        // A failed write doesn't stop the start of the game; it costs the player only a repeated
        // question.
        if (!store.flush()) FC_LOGE(kTag, "the consent could not be written; it is asked again at the next start");
        MoxiSoundManager::getInstance().onPlayEffect(kAgreeSound);
        // The steps run strictly in turn: the dialog vanishes, the splash is requested, and 0.2 s
        // later the button bar is hidden again and the scene changes. Hiding "di" rather than
        // removing it keeps the node that runs this sequence.
        di->runAction(engine::Sequence::createWith(engine::Hide::create(), engine::CallFunc::create([] { MoxiSDKManager::showSplash(); }),
                                                   engine::DelayTime::create(0.2f), engine::CallFunc::create([] {
                                                       hideButtonBar();
                                                       MoxiScreenManager::getInstance().changeScene(SCENE_LOGO, false);
                                                   })));
    } else if (getIsClickNode(child(di, "disagree"), p)) {
        MoxiSDKManager::onExit();
    } else if (getIsClickNode(child(di, "yinsi_lianjie"), p)) {
        MoxiSDKManager::onYinSiZhengCe();
    }
    return true;
}

// --- Policy box ------------------------------------------------------------------------------

YinSiZhengCeKuangView* YinSiZhengCeKuangView::create() { return finishCreate(new (std::nothrow) YinSiZhengCeKuangView()); }

// Looks the scroll view up by the name addNeiRong() gives it. The result is null while the text is
// still awaited, so each caller has to check it.
engine::ScrollView* YinSiZhengCeKuangView::getScrollView() const {
    return dynamic_cast<engine::ScrollView*>(getChildByName("scroll_view"));
}

// The scroll view holds a pointer to the box as its delegate; clearing it here covers a box
// destroyed without a preceding onExit().
YinSiZhengCeKuangView::~YinSiZhengCeKuangView() {
    if (engine::ScrollView* scroll = getScrollView()) scroll->setDelegate(nullptr);
}

// The scroll view exists here only if the text was already in memory when the box was built. When
// it arrives later, addNeiRong() sets the delegate itself.
void YinSiZhengCeKuangView::onEnter() {
    if (bannerScene()) MoxiSDKManager::hideBanner();
    // The pieces follow the scroll while the box is on screen.
    if (engine::ScrollView* scroll = getScrollView()) scroll->setDelegate(this);
    SUIView::onEnter();
}

void YinSiZhengCeKuangView::onExit() {
    if (engine::ScrollView* scroll = getScrollView()) scroll->setDelegate(nullptr);
    if (bannerScene()) MoxiSDKManager::showBanner();
    SUIView::onExit();
}

// Height of the strip above the safe area, in whole units. With y running up, a window 1136 high
// whose safe area starts at 34 and is 1058 high gives 1136 - 34 - 1058 = 44.
float YinSiZhengCeKuangView::unsafeTop() const {
    const engine::Director& director = engine::Director::getInstance();
    const engine::Rect safe = director.getSafeAreaRect();
    return std::trunc(director.getWinSize().height - safe.origin.y - safe.size.height);
}

void YinSiZhengCeKuangView::onRun() {
    engine::Node* bg = MoxiReaderManager::getNodeFromStudio680_1024(kBackground, ALIGNTYPE_CENTER, SCALETYPE_COVER);
    setUIBgNode(bg);
    closeNode = MoxiReaderManager::getNodeFromStudio680_1024(kCloseBar, ALIGNTYPE_TOP_CENTER, SCALETYPE_WIDTH);
    addChild(bg);
    addChild(closeNode);
    // Needs closeNode, which is loaded above; addNeiRong() below reads its scale as well.
    addBuJu();
    if (YinSiZhengCeManager::getInstance().getYinSiNeiRong().empty()) {
        engine::Sprite* spinner = promoviews::createSpinner();
        spinner->setName(kSpinnerName);
        spinner->setScale(MoxiScreenManager::getScreenSmallScale(680.f, 1024.f));
        const engine::Size win = engine::Director::getInstance().getWinSize();
        spinner->setPosition(convertToNodeSpace({win.width / 2.f, win.height / 2.f}));
        addChild(spinner);
    }
    addNeiRong();
}

void YinSiZhengCeKuangView::addBuJu() {
    const engine::Size win = engine::Director::getInstance().getWinSize();
    const float t = unsafeTop();
    closeNode->setPositionY(closeNode->getPositionY() - t);
    auto* bar = engine::Sprite::create("hei.png");
    bar->setAnchorPoint({0.5f, 1.f});
    bar->setPosition(win.width / 2.f, win.height);
    const engine::Size pic = bar->getContentSize();
    // Stretches the picture to the window's width and the strip's height: 50 units tall over a
    // strip of 44 gives a vertical scale of 0.88. With no strip the scale is 0 and nothing shows.
    // The size check avoids dividing by zero.
    if (pic.width > 0.f && pic.height > 0.f) bar->setScale(win.width / pic.width, t / pic.height);
    addChild(bar);
}

// Runs once per look until the manager has a text, then builds the scroll area a single time. Each
// look may call addYinSiHttp(), because the manager itself drops calls made during a request or
// its waiting time. A reply is noticed at the next look, so it can appear up to kRetry seconds
// late.
void YinSiZhengCeKuangView::addNeiRong() {
    const std::string text = YinSiZhengCeManager::getInstance().getYinSiNeiRong();
    if (text.empty()) {
        YinSiZhengCeManager::getInstance().addYinSiHttp();
        runAction(engine::Sequence::createWith(engine::DelayTime::create(kRetry),
                                               engine::CallFunc::create([this] { addNeiRong(); })));
        return;
    }
    removeChildByName(kSpinnerName);

    const engine::Size win = engine::Director::getInstance().getWinSize();
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio680_1024(kText, ALIGNTYPE_TOP_CENTER, SCALETYPE_FIT);
    setUINode(ui);
    float h = 0.f;
    if (auto* info = dynamic_cast<engine::Label*>(child(ui, "info"))) {
        info->setAreaWidth(kTextWidth);
        info->setString(text);
        // Read after the width and the string are set, since wrapping at kTextWidth decides the
        // height, and before the margin is added, so h is the text alone.
        h = info->getContentSize().height;
        // The area takes the margin under the text.
        info->setContentSize({kTextWidth, h + 50.f});
        addPieces(info);
    } else {
        FC_LOGE(kTag, "%s has no text \"info\"; the policy is not shown", kText);
    }

    const float t = unsafeTop();
    engine::Node* tiao = child(closeNode, "tiao");
    // Height of the close bar as it appears on screen, with both scales applied: 80 x 1 x 1.06 =
    // 84.8 becomes 84. It is 0 when the layout has no "tiao", and the scroll area then reaches up
    // to the unsafe strip.
    const float c = std::trunc((tiao ? tiao->getContentSize().height * tiao->getScaleY() : 0.f) * closeNode->getScaleY());
    auto* scroll = engine::ScrollView::create({win.width, win.height - t - c});
    scroll->setName("scroll_view");
    scroll->setDirection(engine::ScrollView::Direction::Vertical);
    scroll->setAnchorPoint({0.f, 0.f});
    scroll->setPosition(convertToNodeSpace({0.f, 0.f}));
    scroll->setBounceable(false);
    addChild(scroll);
    scroll->getContainer()->addChild(ui);

    // Short text still starts at the top of the view.
    const float content = std::max((h + 50.f) * ui->getScaleX() + win.height * 0.25f, scroll->getViewSize().height);
    scroll->setContainerSize({win.width, content});
    // The loader placed the layout against the top of the window, but the container is `content`
    // tall, so the layout moves by the difference. With a window of 1024, a content of 3000 raises
    // it by 1976, and a content of 900 lowers it by 124.
    ui->setPositionY(ui->getPositionY() + content - win.height);
    // A box not yet on screen gets its delegate in onEnter() instead.
    if (isRunning()) scroll->setDelegate(this);
    scroll->setContentOffset(scroll->minContainerOffset(), false);
    // Called directly because the delegate may not be set yet, and the first pieces must not wait
    // for a scroll.
    showVisiblePieces();
}

// The new node copies the label's anchor, size, position and scale, so both cover the same area.
// The label must therefore already have its text and final size when it is passed in.
void YinSiZhengCeKuangView::addPieces(engine::Label* info) {
    info_ = info;
    pieces_ = engine::Node::create();
    pieces_->setName(kPiecesName);
    pieces_->setAnchorPoint(info->getAnchorPoint());
    pieces_->setContentSize(info->getContentSize());
    pieces_->setPosition(info->getPosition());
    pieces_->setScale(info->getScaleX(), info->getScaleY());
    pieces_->setColor(info->getColor());
    pieces_->setOpacity(info->getOpacity());
    info->getParent()->addChild(pieces_, info->getLocalZOrder());
    // The widget keeps the text and its size; drawn whole, its picture would have no bound.
    info->setVisible(false);
    const int lineHeight = std::max(1, info->getLayout().lineHeight);
    // Whole lines only, so no line is cut between two pictures: a line height of 30 gives 2048 /
    // 30 = 68 lines, or 2040 pixels. A line taller than kPieceHeight still gets a piece of its
    // own.
    linesPerPiece_ = std::max(1, kPieceHeight / lineHeight);
}

void YinSiZhengCeKuangView::scrollViewDidScroll(engine::ScrollView*) { showVisiblePieces(); }

void YinSiZhengCeKuangView::showVisiblePieces() {
    engine::ScrollView* scroll = getScrollView();
    if (!scroll || !pieces_ || !info_) return;
    const engine::TextLayout& layout = info_->getLayout();
    const int lineHeight = std::max(1, layout.lineHeight);
    const int lines = static_cast<int>(layout.lines.size());
    // The scroll area in the pieces' own space (y up; the text runs down from the top).
    const engine::Rect view = scroll->getViewRect();
    // Converting the view's edges through the node accounts for both the scroll offset and the
    // layout's scale, so they compare directly with piece positions.
    const float y0 = pieces_->convertToNodeSpace({view.getMinX(), view.getMinY()}).y;
    const float y1 = pieces_->convertToNodeSpace({view.getMinX(), view.getMaxY()}).y;
    const float low = std::min(y0, y1), high = std::max(y0, y1);
    const float top = pieces_->getContentSize().height;
    for (int first = 0, tag = 0; first < lines; first += linesPerPiece_, ++tag) {
        const int count = std::min(linesPerPiece_, lines - first);
        const float pieceTop = top - static_cast<float>(first * lineHeight);
        const float pieceBottom = pieceTop - static_cast<float>(count * lineHeight);
        const bool inView = pieceBottom < high && pieceTop > low;
        engine::Node* shown = pieces_->getChildByTag(tag);
        if (!inView) {
            if (shown) pieces_->removeChild(shown, true);
            continue;
        }
        if (shown) continue;
        engine::TextLayout piece;
        piece.fontSize = layout.fontSize;
        piece.lineHeight = layout.lineHeight;
        piece.ascent = layout.ascent;
        piece.boxWidth = layout.boxWidth;
        piece.size = {layout.size.width, static_cast<float>(count * lineHeight)};
        piece.lines.assign(layout.lines.begin() + first, layout.lines.begin() + first + count);
        std::unique_ptr<engine::Image> picture =
            engine::TextRenderer::renderImage(engine::FontLibrary::shared(), piece, info_->getTextColor());
        // If rendering fails, an empty sprite takes the tag, so the piece isn't rendered again on
        // each scroll step; it gets another try after leaving the view and coming back.
        auto* sprite = picture ? engine::Sprite::createWithTexture(engine::Texture2D::create(*picture))
                               : engine::Sprite::create();
        sprite->setAnchorPoint({0.f, 1.f});
        sprite->setPosition(0.f, pieceTop);
        sprite->setTag(tag);
        pieces_->addChild(sprite);
    }
}

// Decides who owns the gesture: a press on "close" is remembered as the click node, and the later
// moves and the release then bypass the scroll view.
bool YinSiZhengCeKuangView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    setClickNode(nullptr);
    engine::Node* close = child(closeNode, "close");
    if (getIsClickNode(close, touch->getLocation())) {
        setClickNode(close);
    } else if (engine::ScrollView* scroll = getScrollView()) {
        scroll->onTouchBegan(touch, event);
    }
    return true;
}

void YinSiZhengCeKuangView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (getClickNode()) return;
    if (engine::ScrollView* scroll = getScrollView()) scroll->onTouchMoved(touch, event);
}

void YinSiZhengCeKuangView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (getClickNode()) {
        setClickNode(nullptr);
        // May destroy the box, so nothing of it is used afterwards.
        removeFromParent(true);
        return;
    }
    if (engine::ScrollView* scroll = getScrollView()) scroll->onTouchEnded(touch, event);
}

// --- Title button ----------------------------------------------------------------------------

YinSiZhengCeShuPingView* YinSiZhengCeShuPingView::create() {
    return finishCreate(new (std::nothrow) YinSiZhengCeShuPingView());
}

void YinSiZhengCeShuPingView::onRun() {
    engine::Node* ui = MoxiReaderManager::getNodeFromStudio(kLayout, ALIGNTYPE_BOTTOM_CENTER, SCALETYPE_WIDTH, 680.f, 1024.f);
    setUINode(ui);
    addChild(ui);
    addAction();
}

void YinSiZhengCeShuPingView::addAction() {
    engine::Node* buttons = child(getUINode(), "yinsizhengce");
    if (!buttons) return;
    for (engine::Node* b : buttons->getChildren()) b->setVisible(false);
    if (engine::Node* shown = buttons->getChildByTag(2)) shown->setVisible(true);
}

// Returning false on a miss leaves the touch unclaimed by this view.
bool YinSiZhengCeShuPingView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    setClickNode(nullptr);
    engine::Node* buttons = child(getUINode(), "yinsizhengce");
    if (!buttons) return false;
    for (engine::Node* b : buttons->getChildren()) {
        if (getIsClickNode(b, touch->getLocation())) {
            setClickNode(b);
            return true;
        }
    }
    return false;
}

void YinSiZhengCeShuPingView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Node* clicked = getClickNode();
    setClickNode(nullptr);
    // The release must also be on the pressed picture; sliding off it before lifting cancels the
    // tap.
    if (!clicked || !getIsClickNode(clicked, touch->getLocation())) return;
    MoxiSoundManager::getInstance().onPlayEffect(kSound);
    MoxiSDKManager::onYinSiZhengCe();
}
