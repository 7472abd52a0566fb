// The desktop runner's entry: reads the command line and hands over to the runner.
#include "desktop/CommandLine.h"
#include "desktop/Script.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    desktop::CommandLineResult parsed = desktop::parseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "fluffyclinic-desktop: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(desktop::usageText().c_str(), stdout);
        return 0;
    }
    if (!parsed.options.scriptFile.empty()) {
        std::ifstream in(parsed.options.scriptFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "fluffyclinic-desktop: cannot read script %s\n", parsed.options.scriptFile.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        desktop::ScriptParseResult script = desktop::parseScript(text.str());
        if (!script.ok()) {
            std::fprintf(stderr, "fluffyclinic-desktop: %s: %s\n", parsed.options.scriptFile.c_str(), script.error.c_str());
            return 3;
        }
    }
    return 0;
}
