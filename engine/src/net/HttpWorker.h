#pragma once

#include "engine/net/HttpClient.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

/// One transfer as the worker thread sees it: no callbacks, no user data.
struct HttpJob {
    uint64_t id = 0;
    std::string url;
    HttpClient::Options options;
};

/// What a finished transfer hands back to the main thread.
struct HttpResult {
    uint64_t id = 0;
    bool transferOk = false; ///< no transport error (the status may still be a failure)
    long statusCode = 0;
    std::vector<uint8_t> body;
    std::string error;
};

/// The worker thread: a curl multi handle running every submitted job at once.
/// `onFinished` runs on the worker thread; it never runs once `stop()` returned.
class HttpWorker {
public:
    using FinishedSink = std::function<void(HttpResult)>;

    explicit HttpWorker(FinishedSink onFinished);
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    /// Makes the multi handle and starts the thread; false (logged) when curl cannot.
    bool start();
    /// Queues a job and wakes the thread.
    void submit(HttpJob job);
    /// Aborts every transfer and joins the thread. Idempotent.
    void stop();

private:
    struct Transfer;

    void run();
    void adoptSubmitted();
    void collectFinished();
    void abandonAll();

    FinishedSink onFinished_;
    void* multi_ = nullptr; // CURLM*, kept opaque here
    std::thread thread_;
    std::atomic<bool> stopping_{false};

    std::mutex submitMutex_;
    std::vector<HttpJob> submitted_;

    std::vector<std::unique_ptr<Transfer>> active_; // worker thread only
};

/// Calls curl_global_init exactly once in the process, from any thread.
void ensureCurlGlobalInit();

} // namespace engine
