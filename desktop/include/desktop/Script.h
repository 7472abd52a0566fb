#pragma once

#include "engine/scene/NodePath.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

/// One step of a node path: a node name, optionally with `#TAG` (`step#3`).
using PathStep = engine::NodePathStep;

/// Where a touch goes: a point in window pixels (origin top left, y down, as in a screenshot)
/// or a node path resolved against the running scene when the command runs.
struct ScriptTarget {
    bool isPoint = true;
    float x = 0.f;
    float y = 0.f;
    std::vector<PathStep> path;
    std::string text; ///< as written, for messages
};

enum class ScriptOp { Wait, Tap, Drag, Down, Move, Up, Cancel, KeyBack, Host, Shot, State, ExpectScene, Seed };

/// Host callbacks a script can fire, and the host's lifecycle (the app going to the background
/// and coming back).
enum class HostEvent { BannerLoaded, BannerClosed, InterstitialClosed, Apps, Background, Foreground };

/// One parsed script line. Only the members its op uses are meaningful.
struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;
    double seconds = 0.0;   ///< wait; drag duration (`in S`, 0 when absent)
    ScriptTarget target;    ///< tap, drag's start, down/move/up
    ScriptTarget to;        ///< drag's end
    HostEvent event = HostEvent::BannerLoaded;
    std::string arg;        ///< host event argument (apps list)
    std::string file;       ///< shot, state
    int scene = 0;          ///< expect-scene
    unsigned seed = 0;      ///< seed
};

/// A parsed script, or the first error with its line number (1-based).
struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::string error; ///< "line N: ..." ; empty when the script is fine
    int errorLine = 0;
    bool ok() const { return error.empty(); }
};

/// Parses the runner's script language: one command a line, `#` starts a comment when it
/// begins a word (so `step#3` is a tagged name), blank lines are skipped, and words may be
/// quoted with double quotes.
ScriptParseResult parseScript(std::string_view text);

using engine::parseNodePath;

const char* hostEventName(HostEvent event);

} // namespace desktop
