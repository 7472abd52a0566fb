// The desktop runner's entry: reads the command line and hands over to the runner.
#include "desktop/CommandLine.h"
#include "desktop/Runner.h"

#include <cstdio>

#ifndef FC_DEFAULT_ASSETS
#define FC_DEFAULT_ASSETS "assets"
#endif

int main(int argc, char** argv) {
    // The program name in argv[0] is dropped, so the parser sees only the options.
    std::vector<std::string> args(argv + 1, argv + argc);
    desktop::CommandLineResult parsed = desktop::parseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "fluffyclinic-desktop: %s\n", parsed.error.c_str());
        return desktop::kExitBadArguments;
    }
    if (parsed.options.help) {
        std::fputs(desktop::usageText().c_str(), stdout);
        return desktop::kExitOk;
    }
    // Line buffering sends each finished line out at once even when stdout goes to a pipe or file,
    // where it would otherwise wait for a full buffer.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    desktop::Runner runner(parsed.options, FC_DEFAULT_ASSETS);
    return runner.run();
}
