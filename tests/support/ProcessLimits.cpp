/*
 * Runs a test body under a time limit in a forked child, or measures in this process how far it
 * raises peak memory, using Linux's /proc files.
 */
#include "support/ProcessLimits.h"

#include <fstream>
#include <string>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fctest {

namespace {

/// A "Vm...:" line of /proc/self/status in KiB, or -1.
long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon keeps a field from matching a longer name that starts the same way.
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

} // namespace

bool finishesInChildWithin(double seconds, const std::function<bool()>& body) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Rounds up to whole seconds: 1.5 becomes 2.
        alarm(static_cast<unsigned>(seconds + 0.999)); // the default action ends the child
        // _exit skips exit handlers and buffered output copied from the parent.
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    // A child ended by the alarm did not exit normally, so it counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<size_t> peakMemoryGrowth(const std::function<void()>& body) {
    {
        std::ofstream reset("/proc/self/clear_refs");
        // Asks the kernel to bring VmHWM back down to the present VmRSS.
        reset << "5";
        if (!reset.flush()) return std::nullopt;
    }
    const long before = statusKiB("VmRSS");
    if (before < 0 || statusKiB("VmHWM") > before + 1024) return std::nullopt; // the peak was not reset
    body();
    const long peak = statusKiB("VmHWM");
    if (peak < 0) return std::nullopt;
    return static_cast<size_t>(peak > before ? peak - before : 0) * 1024u;
}

} // namespace fctest
