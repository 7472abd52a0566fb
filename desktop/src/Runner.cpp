/*
 * Runs the game on a desktop, in a window or headless: run loads the script, then setUp installs
 * the engine's audio, host, network and scene settings and starts the game. After that a loop lets
 * the script player act and then steps one frame. Input and host events are posted to the host
 * bridge, not applied at once, and the next driver step hands them to the game. now_ is the one
 * clock behind scripts, recordings and dumps. setUp installs things in process-wide singletons
 * that refer back to this object, so tearDown must detach them before the Runner is gone.
 */
#include "desktop/Runner.h"

#include "desktop/ContactSheet.h"
#include "desktop/PromoServer.h"
#include "desktop/StandInHost.h"
#include "desktop/TeeAudioBackend.h"
#include "desktop/Window.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostDriver.h"
#include "engine/host/StandInHostBackend.h"
#include "engine/image/Image.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "app/MoxiGameProbe.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace desktop {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "runner";
constexpr double kFixedStep = 1.0 / 60.0;
// Slack for comparing now_ with the requested length. now_ is a sum of many rounded steps, so
// sixty steps of 1/60 may land a hair below 1.0, and without the slack the run would take one
// frame more.
constexpr double kEpsilon = 1e-6;
// Where "--promo off" points the game: a closed local port, so requests fail at once.
constexpr const char* kPromoOffAddress = "http://127.0.0.1:1";
// The game's layers, dumped by name also when a game puts them deeper than the scene.
const std::vector<std::string> kLayerClasses = {"MoxiBgLayer", "MoxiMainLayer", "MoxiButtonLayer", "MoxiUiLayer",
                                                 "MoxiEffectLayer"};

int sceneNumber() { return MoxiGameProbe::currentScene(); }

// Takes the first of the two variables that is set and not empty, and falls back to the temporary
// folder. With only HOME=/home/me it gives /home/me/.local/share/fluffyclinic.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "fluffyclinic").string();
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (fs::path(home) / ".local" / "share" / "fluffyclinic").string();
    }
    return (fs::temp_directory_path() / "fluffyclinic").string();
}

const char* touchEventName(FingerPhase phase) {
    switch (phase) {
    case FingerPhase::Down: return "touchBegan";
    case FingerPhase::Move: return "touchMoved";
    case FingerPhase::Up: return "touchEnded";
    case FingerPhase::Cancel: return "touchCancelled";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new phase is not handled.
    return "touchCancelled";
}

engine::HostTouchPhase hostPhase(FingerPhase phase) {
    switch (phase) {
    case FingerPhase::Down: return engine::HostTouchPhase::Began;
    case FingerPhase::Move: return engine::HostTouchPhase::Moved;
    case FingerPhase::Up: return engine::HostTouchPhase::Ended;
    case FingerPhase::Cancel: return engine::HostTouchPhase::Cancelled;
    }
    return engine::HostTouchPhase::Cancelled;
}

// A bare file name has no parent and needs nothing made. A folder that already exists is no error,
// so repeated shots into one folder pass.
bool ensureParent(const std::string& file, std::string& error) {
    fs::path p(file);
    if (!p.has_parent_path()) return true;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    if (ec) {
        error = "cannot create the folder " + p.parent_path().string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::string joinArgs(const std::vector<engine::HostValue>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ",";
        out += engine::describeHostValue(args[i]);
    }
    return out;
}

// Turns parsed steps back into the script's own notation for error messages: steps a and b with
// tag 3 become "a/b#3". A step without a tag gets no "#" part.
std::string describePath(const std::vector<PathStep>& path) {
    std::string out;
    for (const PathStep& step : path) {
        if (!out.empty()) out += "/";
        out += step.name;
        if (step.tag) out += "#" + std::to_string(*step.tag);
    }
    return out;
}

} // namespace

// assetsDir_ and inspector_ read options_ and not the parameter, which has been moved from by
// then. Members are initialised in the order the class declares them, so options_ has to be
// declared before both.
Runner::Runner(RunnerOptions options, std::string defaultAssets)
    : options_(std::move(options)),
      assetsDir_(options_.assetsDir.empty() ? std::move(defaultAssets) : options_.assetsDir),
      inspector_(float(options_.windowHeight)) {}

Runner::~Runner() {
    tearDown();
}

// Returns 0 or the exit code that run passes straight on. With no script file player_ stays null,
// and run treats that as nothing to play.
int Runner::loadScript() {
    if (options_.scriptFile.empty()) return 0;
    auto bytes = engine::FileUtils::readFile(options_.scriptFile);
    if (!bytes) {
        std::fprintf(stderr, "fluffyclinic-desktop: cannot read the script %s\n", options_.scriptFile.c_str());
        return kExitBadArguments;
    }
    ScriptParseResult parsed = parseScript(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!parsed.ok()) {
        std::fprintf(stderr, "fluffyclinic-desktop: %s: %s\n", options_.scriptFile.c_str(), parsed.error.c_str());
        return kExitBadScript;
    }
    commands_ = std::move(parsed.commands);
    player_ = std::make_unique<ScriptPlayer>(commands_, *this, options_.windowWidth, options_.windowHeight);
    return 0;
}

// Picks the folder, points the engine at it and then drops the old store instance, so the store
// opened next belongs to this run's folder. The writable path must therefore be set before the
// store is asked for.
bool Runner::prepareDataFolder() {
    dataDir_ = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    // The folder test catches a path that exists but is something else. In that case ec may hold
    // no error, hence the fixed text as the second choice of message.
    if (ec || !fs::is_directory(dataDir_)) {
        std::fprintf(stderr, "fluffyclinic-desktop: cannot use the data folder %s: %s\n", dataDir_.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return false;
    }
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath(dataDir_);
    // Looked up before this method touches the store, so the answer describes the folder as the
    // run found it.
    bool fresh = !fs::exists(fs::path(files.getWritablePath()) / "UserDefault.json");
    engine::KeyValueStore::resetInstance();
    // The option has three states: absent writes nothing, while true and false are both written.
    // Only a folder without a store gets the value, so a player's earlier answer is not
    // overwritten.
    if (options_.consent) {
        if (fresh) {
            auto& store = engine::KeyValueStore::getInstance();
            store.setBoolForKey("yinsi_agree", *options_.consent);
            if (!store.flush()) FC_LOGE(kTag, "could not write the consent into %s", dataDir_.c_str());
        } else {
            FC_LOGI(kTag, "the data folder %s already has a store; --consent leaves it as it is", dataDir_.c_str());
        }
    }
    return true;
}

// The order matters: everything the game may use while starting is in place before startGame, the
// last step. A false return can leave part of the work done, and the destructor's tearDown then
// detaches what was installed.
bool Runner::setUp() {
    if (!fs::is_directory(assetsDir_)) {
        std::fprintf(stderr, "fluffyclinic-desktop: no asset folder at %s (see --assets)\n", assetsDir_.c_str());
        return false;
    }
    // The game's objects register it as they are loaded.
    driver_ = engine::HostBridge::getInstance().driver();
    if (!driver_) {
        std::fprintf(stderr, "fluffyclinic-desktop: the game registered no start-up; nothing to run\n");
        return false;
    }
    // A machine without a display runs headless even when the option was not given. From here on a
    // null window_ and headless_ mean the same thing.
    headless_ = options_.headless || !Window::displayAvailable();
    if (!headless_) {
        std::string error;
        window_ = Window::open(options_.windowWidth, options_.windowHeight, error);
        if (!window_) {
            std::fprintf(stderr, "fluffyclinic-desktop: %s (use --headless to run without a window)\n", error.c_str());
            return false;
        }
    }
    if (!prepareDataFolder()) return false;

    auto& files = engine::FileUtils::getInstance();
    files.setSearchRoot(assetsDir_);

    auto& director = engine::Director::getInstance();
    director.setWinSize(engine::Size{float(options_.windowWidth), float(options_.windowHeight)});
    // Insets are counted from the window's edges. In a 320 by 480 window, insets of left 10, top
    // 20, right 10 and bottom 30 give the origin (10, 30) and the size 300 by 430.
    if (const auto& a = options_.safeArea) {
        // The engine's safe area has its origin at the bottom left, y up.
        director.setSafeAreaRect(engine::Rect{float(a->left), float(a->bottom),
                                              float(options_.windowWidth - a->left - a->right),
                                              float(options_.windowHeight - a->top - a->bottom)});
    }

    // The backends below read the time through this lambda, which holds a plain this pointer. That
    // is one reason tearDown takes them out of the singletons.
    auto clock = [this] { return now_; };
    if (headless_) {
        auto recording = std::make_unique<engine::RecordingAudioBackend>(clock);
        // A borrowed pointer: the audio engine owns the backend after the move, and moving a
        // unique_ptr leaves the object where it is. It is valid only until the engine's backend is
        // replaced.
        sounds_ = recording.get();
        engine::AudioEngine::getInstance().setBackend(std::move(recording));
    } else {
        auto tee = std::make_unique<TeeAudioBackend>(std::make_unique<engine::SdlMixerAudioBackend>(), clock);
        sounds_ = &tee->recording();
        engine::AudioEngine::getInstance().setBackend(std::move(tee));
    }

    // Shared between this object and the bridge, so snapshot can still read the recorded calls
    // from here.
    hostBackend_ = std::make_shared<engine::StandInHostBackend>(clock);
    host_ = std::make_unique<StandInHost>(dataDir_, clock);
    host_->install(*hostBackend_);
    engine::HostBridge::getInstance().setBackend(hostBackend_);

    std::string promoUrl = kPromoOffAddress;
    const char* userUrl = std::getenv("FC_PROMO_BASE_URL");
    // Copied at once, because the setenv below may invalidate the pointer from getenv. An empty
    // value is remembered too, so tearDown can tell a variable set to nothing from one that was
    // not set.
    if (userUrl) promoEnvBefore_ = std::string(userUrl);
    // Without --promo a non-empty variable wins; in the other cases the promo mode decides. If the
    // mode is off, or the embedded server fails to start, promoUrl keeps the closed-port address
    // it began with.
    if (!options_.promoGiven && userUrl && *userUrl) {
        // The user's own setting stands unless --promo says otherwise.
        promoUrl = userUrl;
    } else if (options_.promo == PromoMode::Url) {
        promoUrl = options_.promoUrl;
    } else if (options_.promo == PromoMode::Embedded) {
        promo_ = std::make_unique<PromoServer>((fs::path(assetsDir_) / "promo").string());
        if (promo_->start()) {
            promoUrl = promo_->baseUrl();
        } else {
            FC_LOGE(kTag, "the embedded promotion server did not start; promotion requests will fail");
        }
    }
    ::setenv("FC_PROMO_BASE_URL", promoUrl.c_str(), 1);
    // Tells tearDown that the variable now holds this run's value. A setUp that failed earlier
    // leaves it false, and the environment is then not touched.
    promoEnvSet_ = true;
    std::printf("runner: promotion server %s\n", promoUrl.c_str());

    // Logs each observed reply with the time on the run's clock, for the http part of a dump. The
    // lambda holds this, so the observer must be cleared before the object goes.
    engine::HttpClient::getInstance().setObserver([this](const engine::HttpResponse& r) {
        http_.push_back({now_, r.url, r.tag, r.statusCode, r.error});
    });

    // Seeded before the game starts, so random numbers drawn from std::rand during start-up repeat
    // as well.
    if (options_.seed) std::srand(*options_.seed);
    renderer_ = std::make_unique<engine::Renderer>(options_.windowWidth, options_.windowHeight);
    if (!options_.recordDir.empty()) {
        std::error_code ec;
        fs::create_directories(options_.recordDir, ec);
        if (ec) {
            std::fprintf(stderr, "fluffyclinic-desktop: cannot create the record folder %s: %s\n",
                         options_.recordDir.c_str(), ec.message().c_str());
            return false;
        }
    }
    startGame();
    return true;
}

void Runner::startGame() {
    engine::HostStartInfo info;
    info.width = options_.windowWidth;
    info.height = options_.windowHeight;
    info.writableDir = dataDir_;
    info.assetRoot = assetsDir_;
    driver_->start(info);
    auto& director = engine::Director::getInstance();
    // A start that sets no running scene gets an empty one, so the loop has something to render.
    if (!director.getRunningScene()) {
        director.runWithScene(engine::Scene::create());
        FC_LOGW(kTag, "the game started without a scene; showing an empty one");
    }
}

// Renders anew, so the file shows the scene as it is at this moment. The name is added to
// pictures_ only after a successful write, and the contact sheet is built from that list, in the
// order of saving.
bool Runner::savePicture(const std::string& file) {
    if (!render().picture().toImage().savePng(file)) return false;
    pictures_.push_back(file);
    return true;
}

// One turn of the loop: due host events are queued, headless replies are gathered, the clock moves
// on, and the driver steps the game. Queuing comes first so that this same step delivers the
// events.
void Runner::frame(double dt) {
    for (HostEvent e : host_->takeDue(now_)) hostEvent(e, "");
    if (headless_) {
        // Replies are waited for, so each reaches the game in the frame after its request (the
        // step hands queued host work and replies over first), in the order they were sent, and
        // a headless run is the same from one run to the next.
        auto& http = engine::HttpClient::getInstance();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits until each request in flight has its reply ready, but for no more than five
        // seconds of real time. After that the frame goes on without the late ones.
        while (http.readyReplyCount() < http.inFlightCount() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        http.orderReadyRepliesAsSent();
    }
    // The clock reads the time at the end of this frame while it runs, so what the game does in
    // it (host calls, sounds, replies, the input it handles) carries the same time as a dump
    // taken right after it.
    now_ += dt;
    // The clock above has already moved, so script waits and --seconds go on counting while the
    // game is in the background. Such turns neither step the driver nor raise frames_.
    if (hostFrame_->away) {
        // In the background the host draws no frames; its first frame back counts the time away.
        awayTime_ += dt;
        return;
    }
    hostFrame_->now = now_;
    // After 120 skipped turns of 1/60 s, awayTime_ is about 2 s and this step gets about 2.017 s.
    // It is then zeroed so that the time away is counted once.
    driver_->step(float(dt + awayTime_));
    awayTime_ = 0.0;
    ++frames_;
    // frames_ was raised just above, so counting starts at 1: with recordEvery at 10 the first
    // file is frame-000010.png and the next frame-000020.png.
    if (!options_.recordDir.empty() && frames_ % uint64_t(options_.recordEvery) == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(frames_));
        std::string path = (fs::path(options_.recordDir) / name).string();
        if (!savePicture(path)) FC_LOGE(kTag, "cannot write %s", path.c_str());
    }
}

// Draws on each call, with no caching between calls. The result refers to the one shared renderer,
// so the next call draws over the picture; use or copy it first.
const engine::Renderer& Runner::render() {
    renderer_->renderScene(engine::Director::getInstance().getRunningScene());
    return *renderer_;
}

// Script errors are found before setUp, so a bad script opens no window and makes no data folder.
// Once the loop has run, the state file and contact sheet are written even if the script failed.
int Runner::run() {
    if (const int status = loadScript()) return status;
    if (!setUp()) return kExitCannotStart;

    int status = kExitOk;
    Window::Input input;
    input.finger = [this](FingerPhase phase, WindowPoint at) { finger(phase, at); };
    input.back = [this] { keyBack(); };
    double last = window_ ? window_->seconds() : 0.0;
    // The checks stand in a fixed order: time limit, window closed, script update, script failure,
    // script finished. The frame is stepped only if none of them ends the run.
    while (true) {
        if (options_.seconds && now_ + kEpsilon >= *options_.seconds) break;
        if (window_ && !window_->pump(input)) break;
        // Commands due now run before the frame is stepped, so their touches land in it.
        if (player_) player_->update(now_);
        if (player_ && player_->failed()) break;
        // Without a window nobody can close the run, so it ends with its script, or at once if
        // there is none. A given --seconds overrides this and lets the game run on after the last
        // command.
        if (headless_ && !options_.seconds && (!player_ || player_->finished())) break;
        double dt = kFixedStep;
        if (window_) {
            double t = window_->seconds();
            // Real time drives a windowed run, but within limits: after a stall of 2 s the game
            // advances by only 0.25 s. Headless runs keep the fixed 1/60 s, which does not depend
            // on the speed of the machine.
            dt = std::clamp(t - last, 0.0, 0.25);
            last = t;
        }
        frame(dt);
        if (window_) {
            window_->show(render().picture());
            // last is the time read at the start of this turn, so this covers stepping, drawing
            // and showing. If they took 5 ms, the sleep is about 11.7 ms, which caps the loop near
            // 60 turns a second.
            double spent = window_->seconds() - last;
            if (spent < kFixedStep) std::this_thread::sleep_for(std::chrono::duration<double>(kFixedStep - spent));
        }
    }
    if (player_ && player_->failed()) {
        std::fprintf(stderr, "fluffyclinic-desktop: %s: %s\n", options_.scriptFile.c_str(), player_->error().c_str());
        status = kExitScriptFailed;
    }
    // The dump is written whatever the status is. A failed write changes the exit code only if
    // nothing went wrong earlier, so a script failure is not hidden by an output failure.
    if (!options_.stateOut.empty() && !writeStateFile(snapshot(), options_.stateOut) && status == kExitOk) {
        status = kExitOutputFailed;
    }
    if (!options_.contactSheet.empty()) {
        std::string error;
        if (writeContactSheet(pictures_, options_.contactSheet, ContactSheetLayout{}, error)) {
            std::printf("runner: contact sheet of %zu pictures in %s\n", pictures_.size(), options_.contactSheet.c_str());
        } else {
            std::fprintf(stderr, "fluffyclinic-desktop: %s\n", error.c_str());
            if (status == kExitOk) status = kExitOutputFailed;
        }
    }
    std::printf("runner: stopped after %.3f s (%llu frames)\n", now_, static_cast<unsigned long long>(frames_));
    return status;
}

// Undoes what setUp put into the process. The flags and pointers checked here let it run after a
// partial setUp.
void Runner::tearDown() {
    // Work still queued for the game records nothing once the run is over.
    hostFrame_->open = false;
    if (promo_) promo_->stop();
    // The address was this run's; a later run in the same process starts from the user's own.
    if (promoEnvSet_) {
        if (promoEnvBefore_) {
            ::setenv("FC_PROMO_BASE_URL", promoEnvBefore_->c_str(), 1);
        } else {
            ::unsetenv("FC_PROMO_BASE_URL");
        }
        promoEnvSet_ = false;
    }
    engine::HttpClient::getInstance().setObserver(nullptr);
    engine::HostBridge::getInstance().setBackend(nullptr);
    // A non-null sounds_ means setUp installed an audio backend. It is cleared first, because
    // replacing the backend ends this object's claim on the recording it points into.
    if (sounds_) {
        sounds_ = nullptr;
        engine::AudioEngine::getInstance().setBackend(nullptr);
    }
}

// Gathers the run's logs and the game's present state without stepping anything. hostBackend_ and
// sounds_ are checked since they are null until setUp has made them.
StateDump Runner::snapshot() const {
    StateDump d;
    d.time = now_;
    d.scene = sceneNumber();
    d.gameState = collectGameState();
    d.store = engine::KeyValueStore::getInstance().values();
    if (hostBackend_) {
        for (const auto& c : hostBackend_->calls()) {
            std::string answer = c.status == engine::HostCallStatus::Missing ? "missing" : engine::describeHostValue(c.answer);
            d.hostCalls.push_back({c.time, c.method, joinArgs(c.args), answer});
        }
    }
    d.http = http_;
    d.input = hostFrame_->input;
    if (sounds_) {
        // Maps an effect id to the file it last played, filled while walking the calls in order.
        // If id 7 played "pop" and is stopped later, the stop is listed with "pop"; a stop for an
        // id not seen before gets an empty name.
        std::map<engine::EffectId, std::string> effects;
        for (const auto& c : sounds_->calls()) {
            std::string file = c.file.name;
            switch (c.op) {
            case engine::AudioOp::PlayEffect: effects[c.effect] = file; break;
            case engine::AudioOp::StopEffect: file = effects.count(c.effect) ? effects[c.effect] : ""; break;
            case engine::AudioOp::PlayMusic: break;
            case engine::AudioOp::StopMusic:
            case engine::AudioOp::PauseMusic:
            case engine::AudioOp::ResumeMusic:
            case engine::AudioOp::StopAllEffects:
            case engine::AudioOp::PauseAllEffects:
            // These operations do not concern one file, so the name is blanked. PlayMusic above
            // keeps the name from its own record.
            case engine::AudioOp::ResumeAllEffects: file.clear(); break;
            default: continue; // preloads, unloads and queries start or stop nothing
            }
            d.sounds.push_back({c.time, engine::audioOpName(c.op), file});
        }
    }
    engine::Node* scene = engine::Director::getInstance().getRunningScene();
    for (const auto& [kind, layer] : inspector_.layersOf(scene, kLayerClasses)) {
        d.layers.emplace_back(kind, inspector_.describe(layer));
    }
    return d;
}

// Lets a script aim at a node by path. The answer is the centre of the node's box in window
// coordinates, ready for finger; on failure error says whether the scene or the node was lacking.
std::optional<WindowPoint> Runner::resolveNode(const std::vector<PathStep>& path, std::string& error) {
    engine::Node* scene = engine::Director::getInstance().getRunningScene();
    engine::Node* node = inspector_.find(scene, path);
    if (!node) {
        if (scene) {
            error = "no visible node matches \"";
            error += describePath(path);
            error += "\" in the running scene";
        } else {
            error = "no scene is running";
        }
        return std::nullopt;
    }
    return inspector_.centreOf(node);
}

// Takes touches from the window and the script alike and keeps them a valid sequence. fingerDown_
// and lastFinger_ change at once, while the game sees the touch in a later step, so they describe
// what was sent and not what was handled.
void Runner::finger(FingerPhase phase, WindowPoint at) {
    // A second Down first ends the current touch at the new point. The inner call clears
    // fingerDown_, so the Down then goes on as a fresh touch.
    if (phase == FingerPhase::Down && fingerDown_) finger(FingerPhase::Up, at); // one finger only
    // A Move, Up or Cancel with no touch under way is dropped, so the game gets no end without a
    // beginning.
    if (phase != FingerPhase::Down && !fingerDown_) return;
    // A cancel has no position of its own, so the last known one is used in place of the caller's.
    if (phase == FingerPhase::Cancel) at = {lastFinger_.x, lastFinger_.y};
    fingerDown_ = phase == FingerPhase::Down || phase == FingerPhase::Move;
    lastFinger_ = at;
    engine::HostDriver* driver = driver_;
    std::shared_ptr<HostFrame> frame = hostFrame_;
    // The lambda holds the shared frame and not this, so queued work that outlives the Runner
    // still has a valid HostFrame to record into. The input is recorded before the touch is passed
    // on, which puts it ahead of its effects.
    engine::HostBridge::getInstance().post([driver, frame, phase, at] {
        frame->record({0.0, touchEventName(phase), at.x, at.y, ""});
        driver->touch(hostPhase(phase), 0, at.x, at.y);
    });
}

// Press and release go in one queued item, so both reach the driver in the same step with nothing
// posted between them.
void Runner::keyBack() {
    engine::HostDriver* driver = driver_;
    std::shared_ptr<HostFrame> frame = hostFrame_;
    engine::HostBridge::getInstance().post([driver, frame] {
        frame->record({0.0, "keyBack", 0.0, 0.0, ""});
        driver->key(engine::kHostKeyBack, true);
        driver->key(engine::kHostKeyBack, false);
    });
}

// Serves script commands and the timed events that frame takes from host_. Background and
// foreground go to the driver, while the others become callbacks delivered to the game through the
// probe.
void Runner::hostEvent(HostEvent event, const std::string& arg) {
    FC_LOGI(kTag, "host event %s", hostEventName(event));
    std::shared_ptr<HostFrame> frame = hostFrame_;
    if (event == HostEvent::Background || event == HostEvent::Foreground) {
        // As the host's lifecycle hooks: going away is handled in the next frame, after which
        // the host draws none; coming back draws again at once, and that first frame carries
        // the time spent away.
        const bool away = event == HostEvent::Background;
        // Must happen here and not only in the queued work: while away is set, frame returns
        // before the step that runs the queue, so the foreground event would never be handled.
        if (!away) frame->away = false;
        engine::HostDriver* driver = driver_;
        engine::HostBridge::getInstance().post([driver, frame, away] {
            frame->record({0.0, away ? "background" : "foreground", 0.0, 0.0, ""});
            if (away) {
                frame->away = true;
                driver->enterBackground();
            } else {
                frame->away = false; // also after a background handled in this same frame
                driver->enterForeground();
            }
        });
        return;
    }
    if (event == HostEvent::BannerClosed && host_) host_->bannerClosed();
    // The work behind the host's native callbacks, queued for the next frame as the real
    // host's calls are; the exported entries only unwrap their Java arguments before it.
    using Callback = MoxiGameProbe::HostCallback;
    Callback callback = Callback::BannerLoaded;
    switch (event) {
    case HostEvent::BannerLoaded: callback = Callback::BannerLoaded; break;
    case HostEvent::BannerClosed: callback = Callback::BannerClosed; break;
    case HostEvent::InterstitialClosed: callback = Callback::InterstitialClosed; break;
    case HostEvent::Apps: callback = Callback::InstalledApps; break;
    case HostEvent::Background:
    case HostEvent::Foreground: return; // handled above
    }
    const std::string name = hostEventName(event);
    // arg is captured by value, since the caller's string may be a temporary that is gone before
    // the queue runs.
    std::function<void()> work = [frame, name, callback, arg] {
        frame->record({0.0, name, 0.0, 0.0, arg});
        MoxiGameProbe::deliver(callback, arg);
    };
    engine::HostBridge::getInstance().post(std::move(work));
}

// The folder is made first, so error tells a folder that cannot be created from a picture that
// cannot be written.
bool Runner::shot(const std::string& file, std::string& error) {
    if (!ensureParent(file, error)) return false;
    if (!savePicture(file)) {
        error = "cannot write the screenshot " + file;
        return false;
    }
    return true;
}

// The snapshot is taken after the folder check and before the next step, so it shows the game as
// the last stepped frame left it.
bool Runner::state(const std::string& file, std::string& error) {
    if (!ensureParent(file, error)) return false;
    if (!writeStateFile(snapshot(), file)) {
        error = "cannot write the state dump " + file;
        return false;
    }
    return true;
}

int Runner::currentScene() {
    return sceneNumber();
}

} // namespace desktop
