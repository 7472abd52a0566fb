#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace fctest {

/// Runs `body` in a forked child that is killed after `seconds`: true when it returned true in
/// that time, false when it returned false, crashed or was still running (a hang).
bool finishesInChildWithin(double seconds, const std::function<bool()>& body);

/// How much this process's resident memory grew at its peak while `body` ran, in bytes (the
/// kernel's peak is reset first); nullopt where the kernel cannot reset it.
std::optional<size_t> peakMemoryGrowth(const std::function<void()>& body);

} // namespace fctest
