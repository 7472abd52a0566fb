/*
 * Runs many HTTP transfers at once on one background thread through a curl multi handle. submit()
 * queues jobs under a lock; each round of run() turns them into Transfer objects, drives them,
 * reports the finished ones through onFinished_ and sleeps until there is traffic or a wake-up.
 * active_ and its easy handles belong to the thread alone, while multi_ is made before the thread
 * starts and freed after it is joined. Jobs unfinished at stop() may end without a report.
 */
#include "HttpWorker.h"

#include "engine/base/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace engine {

namespace {
constexpr const char* kTag = "http";
constexpr int kIdlePollMs = 1000; // wake-ups come from curl_multi_wakeup; this is a backstop

CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }

std::string tooLargeText(size_t cap) {
    return Log::format("response body too large (over %zu bytes)", cap);
}

bool startsWithHttps(const std::string& url) {
    static constexpr char kScheme[] = "https:";
    if (url.size() < sizeof(kScheme) - 1) return false;
    for (size_t i = 0; i + 1 < sizeof(kScheme); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    }
    return true;
}
} // namespace

// The flag is spent even when curl reports an error, so a failed init is logged once and not
// repeated.
void ensureCurlGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (rc != CURLE_OK) FC_LOGE(kTag, "curl_global_init failed: %s", curl_easy_strerror(rc));
    });
}

/// One easy handle and what it has received so far.
struct HttpWorker::Transfer {
    HttpJob job;
    CURL* easy = nullptr;
    std::vector<uint8_t> body;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Runs before the members are destroyed, so the handle lets go of errorBuffer while it still
    // exists. The handle must already be out of the multi handle.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }

    // Compares against the room left instead of adding sizes, so the sum cannot wrap. With a cap
    // of 100 and 90 bytes held, 10 more pass and 11 abort. The std::min keeps the subtraction from
    // going below zero.
    static size_t onWrite(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t bytes = size * count;
        // Checked before growing, so a hostile server never makes us hold more than the cap.
        if (bytes > t->job.options.maxBodyBytes - std::min(t->body.size(), t->job.options.maxBodyBytes)) {
            t->tooLarge = true;
            return 0; // any short count makes curl abort with CURLE_WRITE_ERROR
        }
        t->body.insert(t->body.end(), data, data + bytes);
        return bytes;
    }

    // This is how a stop reaches a transfer that curl is busy with. Relaxed order is enough
    // because the flag publishes no other data.
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(self);
        return t->stopping->load(std::memory_order_relaxed) ? 1 : 0; // non-zero aborts
    }

    // curl keeps this pointer for the callbacks, so the Transfer must stay at its address from
    // here on. active_ holds it by unique_ptr, and growing the vector moves just the pointers.
    bool configure() {
        easy = curl_easy_init();
        if (!easy) return false;
        const HttpClient::Options& o = job.options;
        curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        // Timeouts must not rely on signals, since curl runs here in a program with several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // What began over TLS stays over TLS: a redirect may not step down to plain http.
        const bool secure = startsWithHttps(job.url);
#if LIBCURL_VERSION_NUM >= 0x075500
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
#else
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS,
                         static_cast<long>(secure ? CURLPROTO_HTTPS : CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
        // With zero redirects allowed, following is off and a 3xx answer comes back as the reply
        // itself.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, o.maxRedirects);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!o.caBundlePath.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, o.caBundlePath.c_str());
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""); // decoded bytes count against the cap
        // Refuses early when the server announces a too large body.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        // Without this curl would not call onProgress, and stop() could not interrupt a running
        // transfer that way.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        return true;
    }

    // An abort by onWrite arrives as a generic write error, so tooLarge is tested first to name
    // the cap, and the partial body is dropped. Other transport failures keep what was received. A
    // 404 that arrived whole still has transferOk true.
    HttpResult finish(CURLcode code) {
        HttpResult r;
        r.id = job.id;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.statusCode);
        r.transferOk = code == CURLE_OK;
        if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.transferOk = false;
            r.error = tooLargeText(job.options.maxBodyBytes);
            body.clear();
        } else if (code != CURLE_OK) {
            // curl's own buffer text is more specific, but it stays empty for some errors; the
            // generic text then fills in.
            r.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
        }
        r.body = std::move(body);
        return r;
    }
};

HttpWorker::HttpWorker(FinishedSink onFinished) : onFinished_(std::move(onFinished)) {}

HttpWorker::~HttpWorker() { stop(); }

// A non-null multi_ marks a started worker, so a second call does nothing. It is set before the
// thread is created because run() uses it at once.
bool HttpWorker::start() {
    if (multi_) return true;
    ensureCurlGlobalInit();
    multi_ = curl_multi_init();
    if (!multi_) {
        FC_LOGE(kTag, "curl_multi_init failed");
        return false;
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

// The job is queued before the wake-up, so the round that follows finds it. Jobs submitted before
// start() wait in the queue for the first round.
void HttpWorker::submit(HttpJob job) {
    {
        std::lock_guard<std::mutex> lock(submitMutex_);
        submitted_.push_back(std::move(job));
    }
    if (multi_) curl_multi_wakeup(asMulti(multi_));
}

void HttpWorker::stop() {
    if (!multi_) return;
    stopping_.store(true);
    curl_multi_wakeup(asMulti(multi_));
    // Joining comes before the cleanup because abandonAll() still uses multi_ at the end of run().
    if (thread_.joinable()) thread_.join();
    curl_multi_cleanup(asMulti(multi_));
    multi_ = nullptr;
    std::lock_guard<std::mutex> lock(submitMutex_);
    submitted_.clear();
}

// A wake-up sent between adoptSubmitted() and the poll is not lost: curl remembers it and the poll
// returns at once. The second stop check skips a needless poll once stopping is known.
void HttpWorker::run() {
    while (!stopping_.load()) {
        adoptSubmitted();
        int running = 0;
        CURLMcode mc = curl_multi_perform(asMulti(multi_), &running);
        if (mc != CURLM_OK) FC_LOGE(kTag, "curl_multi_perform: %s", curl_multi_strerror(mc));
        collectFinished();
        if (stopping_.load()) break;
        mc = curl_multi_poll(asMulti(multi_), nullptr, 0, kIdlePollMs, nullptr);
        if (mc != CURLM_OK) FC_LOGE(kTag, "curl_multi_poll: %s", curl_multi_strerror(mc));
    }
    abandonAll();
}

void HttpWorker::adoptSubmitted() {
    std::vector<HttpJob> jobs;
    {
        std::lock_guard<std::mutex> lock(submitMutex_);
        // Swapping keeps the lock short, so submit() does not wait while handles are configured.
        jobs.swap(submitted_);
    }
    for (HttpJob& job : jobs) {
        auto t = std::make_unique<Transfer>();
        t->job = std::move(job);
        t->stopping = &stopping_;
        if (!t->configure() || curl_multi_add_handle(asMulti(multi_), t->easy) != CURLM_OK) {
            FC_LOGE(kTag, "could not start a transfer for %s", t->job.url.c_str());
            // Reported like a finished transfer, so whoever holds the id gets an answer. The
            // Transfer frees its easy handle when this round of the loop ends.
            HttpResult r;
            r.id = t->job.id;
            r.error = "could not start the transfer";
            onFinished_(std::move(r));
            continue;
        }
        active_.push_back(std::move(t));
    }
}

void HttpWorker::collectFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(asMulti(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result; // read before removing: msg dies with the handle
        // The handle leaves the multi handle first, because destroying the Transfer below cleans
        // it up.
        curl_multi_remove_handle(asMulti(multi_), easy);
        auto it = std::find_if(active_.begin(), active_.end(),
                               [easy](const std::unique_ptr<Transfer>& t) { return t->easy == easy; });
        if (it == active_.end()) continue;
        std::unique_ptr<Transfer> t = std::move(*it);
        active_.erase(it);
        onFinished_(t->finish(code));
    }
}

// Detaches each handle before clear() destroys the Transfers and their handles with them. No
// results are sent from here.
void HttpWorker::abandonAll() {
    for (const std::unique_ptr<Transfer>& t : active_) curl_multi_remove_handle(asMulti(multi_), t->easy);
    active_.clear();
}

} // namespace engine
