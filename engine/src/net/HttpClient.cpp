/*
 * Sends GET requests and hands the replies to callbacks on the main thread, while a worker thread
 * does the transfers. send() parks the request and its callback in pending_ under a fresh id and
 * passes just the id, URL and options on. Results from the worker enter ready_ under readyMutex_,
 * and dispatchPendingReplies() later matches them to pending_ by id. Refused requests take the
 * same road, so a callback does not run inside send().
 */
#include "engine/net/HttpClient.h"

#include "HttpWorker.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <utility>

namespace engine {

namespace {
constexpr const char* kTag = "http";

// Lets the static frame hook reach the shared client without creating it.
std::atomic<HttpClient*> gShared{nullptr};

/// Empty when the URL parses and names http or https; otherwise why it is refused.
std::string urlProblem(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) return "could not parse the URL";
    std::string problem;
    // The flag lets schemes unknown to curl parse, so they get the clearer "unsupported URL
    // scheme" text below.
    CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
    char* scheme = nullptr;
    if (rc != CURLUE_OK) {
        problem = Log::format("malformed URL: %s", curl_url_strerror(rc));
    } else if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme) {
        problem = "malformed URL: no scheme";
    } else {
        std::string s(scheme);
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        if (s != "http" && s != "https")
            problem = Log::format("unsupported URL scheme \"%s\": only http and https are allowed", s.c_str());
    }
    // Success and refusal both pass here; curl_free accepts the null left when no scheme was read.
    curl_free(scheme);
    curl_url_cleanup(parsed);
    return problem;
}

// An exception from user code stops here, so later replies of the same batch are still delivered.
template <typename Fn>
void callGuarded(const Fn& fn, const HttpResponse& response, const char* what) {
    try {
        fn(response);
    } catch (const std::exception& e) {
        FC_LOGE(kTag, "%s for %s threw: %s", what, response.url.c_str(), e.what());
    } catch (...) {
        FC_LOGE(kTag, "%s for %s threw", what, response.url.c_str());
    }
}
} // namespace

HttpClient& HttpClient::getInstance() {
    static HttpClient shared;
    gShared.store(&shared);
    // Replies reach their callbacks once per frame, at its start: a reply that finishes while a
    // frame runs waits for the next one, so a run with a fixed clock sees it on the same frame
    // however fast the worker was.
    static const int frameService = Director::getInstance().addFrameService(
        &HttpClient::dispatchPendingRepliesIfCreated, FramePhase::Input);
    (void)frameService;
    return shared;
}

void HttpClient::dispatchPendingRepliesIfCreated() {
    if (HttpClient* shared = gShared.load()) shared->dispatchPendingReplies();
}

HttpClient::HttpClient() { ensureCurlGlobalInit(); }

HttpClient::~HttpClient() {
    shutdown();
    HttpClient* self = this;
    // Clears the pointer only if it names this object; destroying another instance leaves the
    // shared one reachable.
    gShared.compare_exchange_strong(self, nullptr);
}

// After shutdown() the callback is dropped without being called, though the request is still
// counted.
void HttpClient::send(HttpRequest request, Callback callback) {
    ++requestCount_;
    if (shutDown_) {
        FC_LOGW(kTag, "client is shut down; dropping GET %s", request.url.c_str());
        return;
    }
    const uint64_t id = nextId_++;
    std::string url = request.url;
    Options options = options_;
    // A request can lower the cap but not raise it: with a client cap of 1000, asking for 200
    // gives 200 and asking for 5000 gives 1000. Zero means the client's cap.
    if (request.maxBodyBytes != 0) options.maxBodyBytes = std::min(options.maxBodyBytes, request.maxBodyBytes);
    // Must come before any rejection or submit, because deliver() discards a result whose id is
    // not in pending_. The URL was copied above since request is moved away here.
    pending_.emplace(id, Pending{std::move(request), std::move(callback)});

    std::string problem = urlProblem(url);
    if (!problem.empty()) {
        rejectAtOnce(id, std::move(problem));
        return;
    }
    if (!ensureWorker()) {
        rejectAtOnce(id, "could not start the HTTP worker");
        return;
    }
    worker_->submit(HttpJob{id, std::move(url), std::move(options)});
}

void HttpClient::dispatchPendingReplies() {
    if (shutDown_) return;
    std::vector<HttpResult> batch;
    {
        std::lock_guard<std::mutex> lock(readyMutex_);
        // Taking the batch out frees the lock before callbacks run. A callback may therefore call
        // send(), whose refusal locks readyMutex_ again and waits for the next dispatch.
        batch.swap(ready_);
    }
    for (HttpResult& result : batch) {
        if (shutDown_) break; // a callback shut the client down
        deliver(result);
    }
}

// Ids rise with each accepted send, so sorting by id restores send order among the replies that
// are ready now.
void HttpClient::orderReadyRepliesAsSent() {
    std::lock_guard<std::mutex> lock(readyMutex_);
    std::sort(ready_.begin(), ready_.end(), [](const HttpResult& a, const HttpResult& b) { return a.id < b.id; });
}

void HttpClient::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // The worker is joined before ready_ is cleared, so no late result can land in it afterwards.
    if (worker_) worker_->stop();
    worker_.reset();
    {
        std::lock_guard<std::mutex> lock(readyMutex_);
        ready_.clear();
    }
    pending_.clear(); // callbacks and user data die here, on the main thread
}

size_t HttpClient::readyReplyCount() const {
    std::lock_guard<std::mutex> lock(readyMutex_);
    return ready_.size();
}

bool HttpClient::ensureWorker() {
    if (worker_) return true;
    // The sink captures this and runs on the worker thread, so the worker must end before the
    // client does; the destructor's shutdown() ensures that. worker_ is set only after a good
    // start, so a failed one is tried again by the next send().
    auto worker = std::make_unique<HttpWorker>([this](HttpResult r) { postReady(std::move(r)); });
    if (!worker->start()) return false;
    worker_ = std::move(worker);
    return true;
}

void HttpClient::postReady(HttpResult result) {
    std::lock_guard<std::mutex> lock(readyMutex_);
    ready_.push_back(std::move(result));
}

void HttpClient::rejectAtOnce(uint64_t id, std::string error) {
    HttpResult result;
    result.id = id;
    result.error = std::move(error);
    postReady(std::move(result));
}

void HttpClient::deliver(HttpResult& result) {
    auto it = pending_.find(result.id);
    if (it == pending_.end()) return;
    // Moved out of the map before user code runs, so a callback may send or shut down without
    // touching the entry in use.
    Pending pending = std::move(it->second);
    pending_.erase(it);

    HttpResponse response;
    response.url = std::move(pending.request.url);
    response.tag = std::move(pending.request.tag);
    response.userData = std::move(pending.request.userData);
    response.statusCode = result.statusCode;
    response.body = std::move(result.body);
    response.error = std::move(result.error);
    const bool status2xx = result.statusCode >= 200 && result.statusCode < 300;
    response.succeed = result.transferOk && status2xx;
    // A completed transfer with status 404 is a failure that keeps its body and gets "HTTP status
    // 404" as its error.
    if (result.transferOk && !status2xx) response.error = Log::format("HTTP status %ld", result.statusCode);
    if (!response.succeed)
        FC_LOGW(kTag, "GET %s (tag \"%s\") failed: %s", response.url.c_str(), response.tag.c_str(),
                response.error.c_str());

    if (observer_) {
        Observer observer = observer_; // the observer may replace itself
        callGuarded(observer, response, "HTTP observer");
    }
    // The flag is read again because the observer may just have called shutdown().
    if (pending.callback && !shutDown_) callGuarded(pending.callback, response, "HTTP callback");
}

} // namespace engine
