#pragma once

#include "desktop/CommandLine.h"
#include "desktop/SceneInspector.h"
#include "desktop/ScriptPlayer.h"
#include "desktop/StateDump.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class HostDriver;
class RecordingAudioBackend;
class Renderer;
class StandInHostBackend;
} // namespace engine

namespace desktop {

class PromoServer;
class StandInHost;
class Window;

/// Exit statuses of a run.
enum ExitStatus : int {
    kExitOk = 0,
    kExitCannotStart = 1,
    kExitBadArguments = 2,
    kExitBadScript = 3,
    kExitScriptFailed = 4,
    kExitOutputFailed = 5, ///< the state dump or contact sheet asked for at the end was not written
};

/// One run of the game on the desktop: sets up the engine's services as the Android host would,
/// starts the game through the host driver its objects registered, then steps frames (fixed
/// 1/60 s headless, real time in a window) while the script plays.
class Runner : public ScriptActions {
public:
    /// `defaultAssets` is used when the options name no asset folder.
    Runner(RunnerOptions options, std::string defaultAssets);
    ~Runner() override;
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    /// Runs to the end; the exit status.
    int run();

    /// The state dump as of now.
    StateDump snapshot() const;

    // ScriptActions
    std::optional<WindowPoint> resolveNode(const std::vector<PathStep>& path, std::string& error) override;
    void finger(FingerPhase phase, WindowPoint at) override;
    void keyBack() override;
    void hostEvent(HostEvent event, const std::string& arg) override;
    bool shot(const std::string& file, std::string& error) override;
    bool state(const std::string& file, std::string& error) override;
    int currentScene() override;

private:
    bool setUp();
    /// 0 when there is no script or it was read and parsed; otherwise the exit status.
    int loadScript();
    bool prepareDataFolder();
    void startGame();
    bool savePicture(const std::string& file);
    void frame(double dt);
    const engine::Renderer& render();
    void tearDown();

    /// What the host's queued work shares with the runner: the time of the frame that runs it,
    /// the input log and whether the app is in the background. Held by the queued tasks too, so
    /// one that runs after the runner is gone finds it still there (and closed).
    struct HostFrame {
        double now = 0.0;
        bool open = true;
        bool away = false; ///< the app is in the background: the host draws no frames
        std::vector<InputEntry> input;
        void record(InputEntry entry) {
            if (!open) return;
            entry.t = now;
            input.push_back(std::move(entry));
        }
    };

    RunnerOptions options_;
    std::string assetsDir_;
    std::string dataDir_;
    bool headless_ = true;
    double now_ = 0.0;
    uint64_t frames_ = 0;
    /// Game time that passed while the app was in the background, handed to the first frame
    /// back as a host measuring real time would.
    double awayTime_ = 0.0;
    std::shared_ptr<HostFrame> hostFrame_ = std::make_shared<HostFrame>();
    bool fingerDown_ = false;
    WindowPoint lastFinger_;
    engine::HostDriver* driver_ = nullptr; ///< the game's, registered as it is loaded; lives for the process

    std::vector<ScriptCommand> commands_;
    std::unique_ptr<ScriptPlayer> player_;
    SceneInspector inspector_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::shared_ptr<engine::StandInHostBackend> hostBackend_;
    std::unique_ptr<StandInHost> host_;
    std::unique_ptr<PromoServer> promo_;
    /// FC_PROMO_BASE_URL as it was before the run set it (none: unset), put back at the end.
    std::optional<std::string> promoEnvBefore_;
    bool promoEnvSet_ = false;
    std::unique_ptr<Window> window_;
    const engine::RecordingAudioBackend* sounds_ = nullptr;
    std::vector<HttpEntry> http_;
    std::vector<std::string> pictures_; ///< files of shots and recorded frames, in order
};

} // namespace desktop
