#pragma once

#include <cstddef>
#include <memory>

/// What the services share for talking to the promotion server.
namespace promohttp {

/// Largest reply body taken for an app list or the privacy policy, and for one icon (each
/// request's own `maxBodyBytes`).
constexpr std::size_t kListBodyCap = 512u * 1024u;
constexpr std::size_t kIconBodyCap = 1024u * 1024u;
/// Largest icon file, in pixels a side, that is read at all (a bound on the decoding time).
constexpr unsigned kIconMaxSide = 2048;
/// An icon is kept at most this many pixels a side (about the size the panels draw it on a
/// phone): a larger file is scaled down while it is read.
constexpr unsigned kIconSide = 256;
/// All the icon pictures kept in a run, in bytes; an icon past it is shown without picture.
constexpr std::size_t kIconBytesCap = 32u * 1024u * 1024u;
/// Apps kept per list; the rest of a longer reply is dropped.
constexpr std::size_t kMaxAppsPerList = 200;
/// The icon loop's own requests go out at most this often (seconds apart).
constexpr double kIconLoopGap = 0.2;

/// The wait before the next attempt after failures in a row: 1 s after the first, doubling, at
/// most 60 s; a success starts again from 1 s.
class Backoff {
public:
    static constexpr double kFirstDelay = 1.0;
    static constexpr double kLongestDelay = 60.0;

    /// Counts a failure; the delay before the next attempt.
    double fail();
    void succeed() { failures_ = 0; }
    int failures() const { return failures_; }

private:
    int failures_ = 0;
};

/// A flag a reply handler holds weakly: once its owner is gone (a test resets the game while a
/// request is in flight) the late reply is dropped instead of reaching a freed object.
using Lifetime = std::shared_ptr<const bool>;
using LifetimeWatch = std::weak_ptr<const bool>;
inline Lifetime makeLifetime() { return std::make_shared<const bool>(true); }

} // namespace promohttp
