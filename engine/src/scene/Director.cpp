#include "engine/scene/Director.h"

#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Timing.h"

#include <cmath>

namespace engine {

namespace {
constexpr Size DEFAULT_WIN_SIZE{1080.f, 1920.f};

bool validSize(const Size& s) {
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0.f && s.height > 0.f;
}

// Runs every callback of a list that is still registered when its turn comes, so callbacks may
// add or remove entries (their own included) while the list runs.
void runAll(const std::vector<std::pair<int, std::function<void()>>>& list) {
    std::vector<int> ids;
    ids.reserve(list.size());
    for (const auto& entry : list) ids.push_back(entry.first);
    for (int id : ids) {
        std::function<void()> fn;
        for (const auto& entry : list) {
            if (entry.first == id) {
                fn = entry.second;
                break;
            }
        }
        if (fn) fn();
    }
}

void removeById(std::vector<std::pair<int, std::function<void()>>>& list, int id) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == id) {
            std::function<void()> dying = std::move(it->second);
            list.erase(it);
            return; // dying goes after the list is consistent
        }
    }
}
} // namespace

Director& Director::getInstance() {
    // Never destroyed: nodes released during static destruction still find their services.
    static Director* instance = new Director();
    return *instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() { tearDown(); }

void Director::tearDown() {
    if (RefPtr<Scene> old = std::move(running_)) {
        running_ = nullptr;
        old->onExit();
        old->cleanup();
    }
    pending_ = nullptr;
}

void Director::reset() {
    tearDown();
    // The old services die after the new ones are in place: anything they release finds these.
    std::unique_ptr<Scheduler> oldScheduler = std::move(scheduler_);
    std::unique_ptr<ActionManager> oldActions = std::move(actionManager_);
    std::unique_ptr<EventDispatcher> oldDispatcher = std::move(eventDispatcher_);
    scheduler_ = std::make_unique<Scheduler>();
    actionManager_ = std::make_unique<ActionManager>();
    eventDispatcher_ = std::make_unique<EventDispatcher>();
    oldDispatcher.reset();
    oldActions.reset();
    oldScheduler.reset();
    winSize_ = DEFAULT_WIN_SIZE;
    hasSafeArea_ = false;
    safeArea_ = Rect{};
    view_ = nullptr;
    animating_ = true;
    resumed_ = false;
    animationInterval_ = 1.0 / 60.0;
    displayStats_ = false;
    totalTime_ = 0.0;
    totalFrames_ = 0;
}

void Director::setWinSize(const Size& size) {
    if (!validSize(size)) {
        FC_LOGE("Director", "window size %gx%g ignored", static_cast<double>(size.width),
                static_cast<double>(size.height));
        return;
    }
    winSize_ = size;
    if (view_) view_->setFrameSize(size);
}

void Director::setSafeAreaRect(const Rect& rect) {
    if (!validSize(rect.size) || !rect.origin.isFinite()) {
        FC_LOGE("Director", "safe area ignored: not a rectangle with a positive size");
        return;
    }
    hasSafeArea_ = true;
    safeArea_ = rect;
}

Rect Director::getSafeAreaRect() const {
    return hasSafeArea_ ? safeArea_ : Rect{0.f, 0.f, winSize_.width, winSize_.height};
}

void Director::setOpenGLView(GLView* view) {
    view_ = view;
    if (!view) return;
    if (validSize(view->getFrameSize())) winSize_ = view->getFrameSize();
    else view->setFrameSize(winSize_);
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        FC_LOGE("Director", "runWithScene: null scene ignored");
        return;
    }
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    pending_ = nullptr;
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        FC_LOGE("Director", "replaceScene: null scene ignored");
        return;
    }
    if (!running_) {
        runWithScene(scene);
        return;
    }
    pending_ = scene == running_.get() ? nullptr : scene;
}

void Director::switchToPendingScene() {
    RefPtr<Scene> next = std::move(pending_);
    pending_ = nullptr;
    RefPtr<Scene> old = std::move(running_);
    running_ = next;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    if (running_ && !running_->isRunning()) running_->onEnter();
    // old is released here, usually destroying the whole previous tree
}

void Director::startAnimation() {
    if (!animating_) resumed_ = true;
    animating_ = true;
}

void Director::step(float dt) {
    if (!animating_) return;
    double step = timing::sanitizeStep(dt);
    if (step != static_cast<double>(dt)) FC_LOGW("Director", "step: bad frame time %f counted as 0", static_cast<double>(dt));
    if (resumed_) {
        resumed_ = false;
        if (step > animationInterval_) {
            FC_LOGI("Director", "first frame after the loop was stopped: %.3f s counted as %.3f s", step,
                    animationInterval_);
            step = animationInterval_;
        }
    }
    const float stepF = static_cast<float>(step);
    totalTime_ += step;
    ++totalFrames_;
    runAll(inputServices_);
    scheduler_->beginFrame();
    actionManager_->update(stepF);
    scheduler_->update(stepF);
    runAll(services_);
    if (pending_) switchToPendingScene();
    AutoreleasePool::current().drain();
}

int Director::addFrameService(std::function<void()> service, FramePhase phase) {
    if (!service) {
        FC_LOGE("Director", "addFrameService: empty service ignored");
        return 0;
    }
    int id = nextId_++;
    (phase == FramePhase::Input ? inputServices_ : services_).emplace_back(id, std::move(service));
    return id;
}

void Director::removeFrameService(int id) {
    removeById(inputServices_, id);
    removeById(services_, id);
}

int Director::addPurgeHook(std::function<void()> hook) {
    if (!hook) {
        FC_LOGE("Director", "addPurgeHook: empty hook ignored");
        return 0;
    }
    int id = nextId_++;
    purgeHooks_.emplace_back(id, std::move(hook));
    return id;
}

void Director::removePurgeHook(int id) { removeById(purgeHooks_, id); }

void Director::purgeCachedData() { runAll(purgeHooks_); }

} // namespace engine
