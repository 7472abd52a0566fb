#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

/// Where the game's promotion requests go.
enum class PromoMode { Embedded, Url, Off };

/// The unsafe strips along the window's edges (a notch, rounded corners), in pixels.
struct SafeAreaInsets {
    int top = 0;
    int right = 0;
    int bottom = 0;
    int left = 0;
};

/// Everything the runner's command line can set. Unset optionals mean "not given".
struct RunnerOptions {
    int windowWidth = 1080;
    int windowHeight = 1920;
    /// Given explicitly; without it the runner goes headless only when there is no display.
    bool headless = false;
    std::string assetsDir; ///< empty: the built sample pack
    std::string dataDir;   ///< empty: a folder in the user's data directory
    PromoMode promo = PromoMode::Embedded;
    std::string promoUrl;  ///< PromoMode::Url only
    /// `--promo` was given; without it a FC_PROMO_BASE_URL the user set is kept.
    bool promoGiven = false;
    std::optional<double> seconds;
    std::string scriptFile;
    std::string recordDir;
    int recordEvery = 60;
    std::string stateOut;
    std::string contactSheet; ///< PNG with every picture the run wrote; empty: none
    std::optional<uint32_t> seed;
    std::optional<bool> consent;
    /// The game's safe area is the window less these strips; none: the whole window.
    std::optional<SafeAreaInsets> safeArea;
    bool help = false;
};

/// The outcome of reading the command line: options, or a message saying what was wrong.
struct CommandLineResult {
    RunnerOptions options;
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Reads the arguments after the program name. Options take their value as the next argument
/// or after "=" (`--seed 7`, `--seed=7`).
CommandLineResult parseCommandLine(const std::vector<std::string>& args);

/// The `--help` text.
std::string usageText();

} // namespace desktop
