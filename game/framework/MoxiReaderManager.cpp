/*
 * Turns studio layout files into nodes fitted to the window. A loader gets the node, scales it and
 * then places it, in that order, because the placement uses the scale the node ended up with. Two
 * sets of scale factors feed the same switch: the general getters, which take a design size, and
 * the 680 x 1024 ones. The animated loaders pass the same file name on again for its timeline and
 * run that on the finished node.
 */
#include "framework/MoxiReaderManager.h"

#include "framework/MoxiScreenManager.h"

#include "engine/action/ActionComposites.h"
#include "engine/action/ActionInstants.h"
#include "engine/action/DelayTime.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/studio/Timeline.h"

namespace {

constexpr float kDesignWidth = 680.f;
constexpr float kDesignHeight = 1024.f;

// Scale factors of one family of getters: the general ones or the 680 x 1024 ones.
struct ScaleSource {
    // `fullX` and `fullY` are the two axis ratios, `big` and `small` the larger and the smaller of
    // them. A 1360 x 1536 window and a 680 x 1024 design give 2 and 1.5, so `big` is 2 and `small`
    // is 1.5.
    float big, small, fullX, fullY;
};

ScaleSource generalScales(float w, float h) {
    return {MoxiScreenManager::getScreenBigScale(w, h), MoxiScreenManager::getScreenSmallScale(w, h),
            MoxiScreenManager::getScreenFullScaleX(w), MoxiScreenManager::getScreenFullScaleY(h)};
}

ScaleSource designScales() {
    return {MoxiScreenManager::getScreenBigScale680_1024(), MoxiScreenManager::getScreenSmallScale680_1024(),
            MoxiScreenManager::getScreenFullScaleX680_1024(), MoxiScreenManager::getScreenFullScaleY680_1024()};
}

void scaleBy(engine::Node* node, SCALETYPE scale, const ScaleSource& s) {
    switch (scale) {
    case SCALETYPE_COVER:
        node->setScale(s.big);
        break;
    case SCALETYPE_FIT:
        node->setScale(s.small);
        break;
    case SCALETYPE_STRETCH:
        node->setScale(s.fullX, s.fullY);
        break;
    case SCALETYPE_WIDTH:
        node->setScale(s.fullX);
        break;
    case SCALETYPE_HEIGHT:
        node->setScale(s.fullY);
        break;
    default:
        break;
    }
}

engine::Node* placed(engine::Node* node, ALIGNTYPE align, SCALETYPE scale, float w, float h,
                     const ScaleSource& s) {
    scaleBy(node, scale, s);
    // The scale is read back from the node and not taken from `s`: the chosen case decides which
    // factor applied, and for none or an unknown value the layout's own scale counts.
    MoxiReaderManager::applyAlign(node, align, w * node->getScaleX(), h * node->getScaleY());
    return node;
}

void runTimeline(engine::Node* node, engine::Timeline* timeline) {
    if (timeline) {
        node->runAction(timeline);
    }
}

} // namespace

void MoxiReaderManager::applyScale(engine::Node* node, SCALETYPE scale, float designWidth, float designHeight) {
    scaleBy(node, scale, generalScales(designWidth, designHeight));
}

void MoxiReaderManager::applyAlign(engine::Node* node, ALIGNTYPE align, float W, float H) {
    const engine::Size win = engine::Director::getInstance().getWinSizeInPixels();
    const float centreX = (win.width - W) / 2.f;
    const float middleY = (win.height - H) / 2.f;
    const float right = win.width - W;
    const float top = win.height - H;
    node->setPosition(0.f, 0.f);
    switch (align) {
    case ALIGNTYPE_CENTER:
        node->setPosition(centreX, middleY);
        break;
    case ALIGNTYPE_TOP_LEFT:
        node->setPosition(0.f, top);
        break;
    case ALIGNTYPE_LEFT_MIDDLE:
        node->setPosition(0.f, middleY);
        break;
    case ALIGNTYPE_TOP_CENTER:
        node->setPosition(centreX, top);
        break;
    case ALIGNTYPE_BOTTOM_RIGHT:
        node->setPosition(right, 0.f);
        break;
    case ALIGNTYPE_TOP_RIGHT:
        node->setPosition(right, top);
        break;
    case ALIGNTYPE_RIGHT_MIDDLE:
        node->setPosition(right, middleY);
        break;
    case ALIGNTYPE_BOTTOM_CENTER:
        node->setPosition(centreX, 0.f);
        break;
    default: // none, bottom left and unknown values stay at the origin
        break;
    }
}

engine::Node* MoxiReaderManager::getNodeFromStudio(const std::string& file, ALIGNTYPE align, SCALETYPE scale,
                                                   float designWidth, float designHeight) {
    engine::Node* node = engine::LayoutLoader::loadNode(file);
    return placed(node, align, scale, designWidth, designHeight, generalScales(designWidth, designHeight));
}

engine::Node* MoxiReaderManager::getNodeFromStudio680_1024(const std::string& file, ALIGNTYPE align,
                                                           SCALETYPE scale) {
    engine::Node* node = engine::LayoutLoader::loadNode(file);
    return placed(node, align, scale, kDesignWidth, kDesignHeight, designScales());
}

engine::Node* MoxiReaderManager::getActionNodeFromStudio(const std::string& file, ALIGNTYPE align,
                                                         SCALETYPE scale, bool loop) {
    engine::Node* node = getNodeFromStudio(file, align, scale, kDesignWidth, kDesignHeight);
    engine::Timeline* timeline = getActionFromStudio(file, loop);
    // Without a timeline the node stays still and is not removed later, even when `loop` is false,
    // as there is no playing time to wait for.
    if (!timeline) {
        return node;
    }
    runTimeline(node, timeline);
    if (!loop) {
        // A one-shot animation takes itself away when it has played.
        const float seconds = float(timeline->getDurationInFrames()) / float(engine::Timeline::FRAMES_PER_SECOND);
        // The wait runs beside the timeline on the same node, so both start together. Its length
        // comes from the frame count: at 60 frames per second, 90 frames would make 1.5 seconds,
        // and the float casts keep that half second.
        node->runAction(engine::Sequence::createWith(engine::DelayTime::create(seconds),
                                                     engine::RemoveSelf::create(true)));
    }
    return node;
}

engine::Node* MoxiReaderManager::getActionNodeFromStudio680_1024(const std::string& file, ALIGNTYPE align,
                                                                 SCALETYPE scale, bool loop) {
    engine::Node* node = getNodeFromStudio680_1024(file, align, scale);
    if (engine::Timeline* timeline = getActionFromStudio(file, loop)) {
        // The tag is set before the timeline starts. When `loop` is false the node remains after
        // the last frame, unlike the one from the loader above, so whoever adds it has to take it
        // off.
        timeline->setTag(kTimelineTag);
        runTimeline(node, timeline);
    }
    return node;
}

engine::Timeline* MoxiReaderManager::getActionFromStudio(const std::string& file, bool loop) {
    return engine::LayoutLoader::loadTimeline(file, loop);
}
