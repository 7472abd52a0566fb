#pragma once

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class HttpWorker;
struct HttpResult;

/// Asynchronous HTTP GET client.
///
/// Transfers run on one worker thread driving a curl multi handle, so several requests are in
/// flight at once. Finished transfers wait in a queue until the owner calls
/// `dispatchPendingReplies()` on the main thread (for the shared client `Director::step` does,
/// once per frame after actions and timers; calling it again in that frame is harmless); callbacks
/// and the observer run there and nowhere else, in completion order. Every request sent before
/// `shutdown()` gets exactly one reply, unless the client is shut down first: after shutdown no
/// callback fires.
///
/// Only http and https are allowed, for the first URL and for redirects, and a request that began
/// over https is only redirected to https. A request with another scheme is answered with an
/// error reply at the next dispatch, never inside `send`.
///
/// All member functions are for the main thread, except `readyReplyCount()`.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    using Observer = std::function<void(const HttpResponse&)>;

    /// Settings copied into each request when it is sent.
    struct Options {
        std::chrono::milliseconds connectTimeout{10000};
        std::chrono::milliseconds totalTimeout{30000};
        size_t maxBodyBytes = 2u * 1024u * 1024u; ///< enforced while receiving; a request may ask for less
        long maxRedirects = 5;
        std::string caBundlePath;                 ///< empty: the system's default bundle
    };

    /// The game's shared client, made on first use.
    static HttpClient& getInstance();
    /// Delivers the shared client's replies; does nothing when it was never made.
    static void dispatchPendingRepliesIfCreated();

    HttpClient();
    /// Shuts down: in-flight transfers are aborted, their callbacks never run.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a GET. `callback` (may be empty) runs on a later `dispatchPendingReplies()`.
    /// After `shutdown()` the request is dropped with a warning.
    void send(HttpRequest request, Callback callback);

    /// Runs the callbacks of every finished request, in completion order. Replies that finish
    /// while callbacks run wait for the next call. Callbacks may send new requests.
    void dispatchPendingReplies();
    /// Puts the finished replies waiting for dispatch in the order their requests were sent. A
    /// run that waits for every reply before it steps (the headless runner) then delivers them
    /// the same way each time, however the transfers raced.
    void orderReadyRepliesAsSent();

    /// Stops the worker promptly (aborting transfers), drops every undelivered reply and
    /// callback. Idempotent; the client refuses new requests afterwards.
    void shutdown();
    bool isShutDown() const { return shutDown_; }

    /// Called for every delivered reply, before its callback (tooling dumps traffic with it).
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    void setConnectTimeout(std::chrono::milliseconds timeout) { options_.connectTimeout = timeout; }
    void setTotalTimeout(std::chrono::milliseconds timeout) { options_.totalTimeout = timeout; }
    void setMaxBodyBytes(size_t bytes) { options_.maxBodyBytes = bytes; }
    void setMaxRedirects(long count) { options_.maxRedirects = count; }
    void setCaBundlePath(std::string path) { options_.caBundlePath = std::move(path); }
    void setOptions(Options options) { options_ = std::move(options); }
    const Options& options() const { return options_; }

    /// Requests passed to `send` so far (including refused ones).
    uint64_t requestCount() const { return requestCount_; }
    /// Requests sent whose reply was not delivered yet.
    size_t inFlightCount() const { return pending_.size(); }
    /// Finished replies waiting for dispatch; safe from any thread.
    size_t readyReplyCount() const;

private:
    struct Pending {
        HttpRequest request;
        Callback callback;
    };

    bool ensureWorker();
    void postReady(HttpResult result);
    void rejectAtOnce(uint64_t id, std::string error);
    void deliver(HttpResult& result);

    Options options_;
    Observer observer_;
    uint64_t requestCount_ = 0;
    uint64_t nextId_ = 1;
    bool shutDown_ = false;
    std::unordered_map<uint64_t, Pending> pending_; // main thread only

    mutable std::mutex readyMutex_;
    std::vector<HttpResult> ready_; // filled by the worker, drained by dispatch

    std::unique_ptr<HttpWorker> worker_; // made on first send
};

} // namespace engine
