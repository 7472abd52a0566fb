/*
 * Supplies the building blocks of the promotion panels: filling slots with icons and names,
 * choosing apps, and timing polls, retries and slides. A panel takes slots in order with
 * takeNextSlot and may draw list positions from a FreeIndex. Timed work is run as actions on the
 * panel's own node. Text from the server is cut by measuring it in the label, or by bytes without
 * splitting a character.
 */
#include "services/PromoViews.h"

#include "framework/MoxiUiLayer.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionRotate.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace promoviews {

engine::Sprite* createSpinner() {
    auto* spinner = engine::Sprite::create(kSpinnerPicture);
    spinner->setName(kSpinnerName);
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(8.f, 360.f)));
    return spinner;
}

engine::Sprite* addIcon(engine::Node* slot, const AppIcon& icon, bool plusOne) {
    // An empty texture counts as no icon, so a slot whose icon was given up gets no sprite.
    if (!slot || !icon || icon->empty()) return nullptr;
    // Every tile showing the icon draws the one texture.
    auto* sprite = engine::Sprite::createWithTexture(icon.get());
    if (!sprite) return nullptr;
    const engine::Size box = slot->getContentSize();
    const float extra = plusOne ? 1.f : 0.f;
    const float w = static_cast<float>(icon->getPixelsWide()) + extra;
    const float h = static_cast<float>(icon->getPixelsHigh()) + extra;
    sprite->setPosition(box.width / 2.f, box.height / 2.f);
    // Each axis is scaled on its own, so a picture that is not square is stretched to the slot. A
    // 256 pixel icon in a slot of 100 gets 100/256, or 100/257 with `plusOne`.
    sprite->setScale(box.width / w, box.height / h);
    slot->addChild(sprite, -1);
    return sprite;
}

void setName(engine::Node* slot, const std::string& text) {
    if (auto* label = dynamic_cast<engine::Label*>(child(slot, kNameLabel))) {
        showName(label, text, slot->getContentSize().width);
    }
}

void showName(engine::Label* label, const std::string& name, float width) {
    if (!label) return;
    const bool wraps = label->getAreaWidth() > 0.f;
    // A wrapping label's own area replaces the caller's width.
    if (wraps) width = label->getAreaWidth();
    // No slot holds more characters; the rest is never measured.
    constexpr std::size_t kMostCharacters = 256;
    std::u32string text = engine::decodeUtf8(name);
    if (text.size() > kMostCharacters) text.resize(kMostCharacters);
    for (char32_t& c : text) {
        const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
        if (control || c == 0x2028 || c == 0x2029) c = U' ';
    }
    // Trying a length also changes the label: whatever was tried last is what it shows.
    auto fits = [&](std::size_t count) {
        label->setString(engine::encodeUtf8(std::u32string_view(text).substr(0, count)));
        return label->getLineCount() <= (wraps ? kNameLines : 1) && label->getTextSize().width <= width;
    };
    if (fits(text.size())) return;
    // The longest start that fits: the shown width only grows with the characters taken.
    std::size_t good = 0, bad = text.size();
    // `good` is the longest length known to fit, `bad` the shortest known not to. With 40
    // characters of which 12 fit, the tries are 20, 10, 15, 12 and 13, ending at good 12 and bad
    // 13.
    while (bad - good > 1) {
        const std::size_t mid = good + (bad - good) / 2;
        if (fits(mid)) {
            good = mid;
        } else {
            bad = mid;
        }
    }
    // The last try may have been one that did not fit (13 above), so the label is set once more.
    fits(good);
}

// For a two-byte character and a limit of 1, the byte at the cut is a continuation byte, so the
// cut moves back to 0 and the result is empty.
std::string utf8Prefix(const std::string& text, std::size_t bytes) {
    if (bytes >= text.size()) return text;
    std::size_t end = bytes;
    // Step back over continuation bytes to the start of the character that would be split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
    return text.substr(0, end);
}

std::string cutName(const std::string& name) {
    if (name.size() <= kNameCut) return name;
    // Dashes are counted in the whole name, including the part cut off. A 40-byte name with two
    // dashes keeps 35 bytes, one with five keeps 38.
    const auto dashes = static_cast<std::size_t>(std::count(name.begin(), name.end(), '-'));
    const std::size_t keep = dashes > 0 ? std::min(name.size(), 33 + dashes) : kNameCut;
    return utf8Prefix(name, keep);
}

const APP_TYPE* findByName(const std::vector<APP_TYPE>& list, const std::string& name) {
    for (const APP_TYPE& app : list) {
        if (app.app_name == name) return &app;
    }
    return nullptr;
}

bool mayShowBanner(const engine::Node* parent, bool alsoDialogLayer) {
    if (parent) {
        for (const char* open : {"app_view", "tuichu_view", "cai_view"}) {
            if (parent->getChildByName(open)) return false;
        }
    }
    if (alsoDialogLayer) {
        if (MoxiUiLayer* layer = MoxiNodeInstance<MoxiUiLayer>::peek()) {
            if (layer->getChildByName("cai_view")) return false;
        }
    }
    return true;
}

engine::Node* child(const engine::Node* node, const char* name) { return node ? node->getChildByName(name) : nullptr; }

void FreeIndex::fill(std::size_t count) {
    free_.clear();
    for (std::size_t i = 0; i < count; ++i) free_.push_back(static_cast<int>(i));
}

int FreeIndex::draw() {
    if (free_.empty()) return -1;
    const std::size_t k = static_cast<std::size_t>(std::rand()) % free_.size();
    const int drawn = free_[k];
    // Removing the drawn entry is what prevents repeats until the next fill.
    free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(k));
    return drawn;
}

// `filled` is both the number of slots used and the index of the next one. With three slots and
// two apps, the third call returns null and leaves it at 2.
engine::Node* takeNextSlot(engine::Node* slots, int& filled, std::size_t apps) {
    if (!slots) return nullptr;
    const int c = filled;
    if (c >= static_cast<int>(slots->getChildrenCount()) || static_cast<int>(apps) < c + 1) return nullptr;
    ++filled;
    return slots->getChildren()[static_cast<std::size_t>(c)];
}

void startPoll(engine::Node* view, int tag, std::function<void()> poll) {
    // The delay comes first, so the first poll runs 0.1 s after the call and not inside it.
    auto* repeat = engine::RepeatForever::create(
        engine::Sequence::createWith(engine::DelayTime::create(0.1f), engine::CallFunc::create(std::move(poll))));
    repeat->setTag(tag);
    view->runAction(repeat);
}

void retryLater(engine::Node* view, engine::Node* slot, float delay, std::function<void(engine::Node*)> retry) {
    // The slot may be removed during the wait, so it is held weakly; the strong reference taken
    // afterwards keeps it alive while `retry` runs.
    engine::WeakPtr<engine::Node> weakSlot(slot);
    view->runAction(engine::Sequence::createWith(
        engine::DelayTime::create(delay), engine::CallFunc::create([weakSlot, retry = std::move(retry)] {
            if (engine::RefPtr<engine::Node> s = weakSlot.lock()) retry(s.get());
        })));
}

void slideIn(engine::Node* view) {
    const float width = engine::Director::getInstance().getWinSize().width;
    view->setPositionX(-width);
    view->runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.5f, {0.f, 0.f})));
}

// The move is returned, not run, so that the caller can put further steps behind it.
engine::ActionInterval* slideAway() {
    const float width = engine::Director::getInstance().getWinSize().width;
    return engine::EaseBackIn::create(engine::MoveTo::create(0.5f, {width, 0.f}));
}

} // namespace promoviews
