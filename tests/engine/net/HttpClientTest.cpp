/*
 * Drives HttpClient against a real HTTP server in the same process, so timeouts, redirects, size
 * caps and dropped connections happen over loopback sockets. A reply becomes ready in the
 * background, but its callback runs only when the test calls dispatchPendingReplies, so tests poll
 * that call or readyReplyCount through waitFor. The server's handlers run on other threads and
 * share a mutex, a condition variable and a few counters with the test, which lets a test know
 * that a request is being held before it goes on. The last tests cover TLS, the shared client and
 * delivery during Director::step.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using namespace std::chrono_literals;

namespace {

// The fixture's client is limited to this many bytes, and the server sizes its /big, /bigchunked
// and /exact answers from the same constant, so changing it moves both sides together.
constexpr size_t kTestCap = 64 * 1024;

/// A port on 127.0.0.1 that was free a moment ago and has nobody listening now.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, and getsockname then reads back which one it was.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    // Still -1 if the bind or the lookup failed. The socket never listened, so a connection to the
    // port is refused.
    return port;
}

/// Repeats `poll` every couple of milliseconds until it returns true or `limit` passes.
bool waitFor(const std::function<bool()>& poll, std::chrono::milliseconds limit = 3000ms) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // The poll runs before the deadline is looked at, so a condition that already holds costs no
    // sleep. It may have side effects: several callers dispatch replies inside it.
    while (!poll()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

/// An in-process server on 127.0.0.1 with scripted answers.
class ScriptedServer {
public:
    // Routes are registered and the port is bound before the listening thread starts, so a handler
    // never runs against a half-built server.
    ScriptedServer() {
        server_.Get("/json", [](const httplib::Request& req, httplib::Response& res) {
            // Echoing the parameter lets a test see from the body that its query reached the
            // server, also after a redirect.
            std::string type = req.has_param("type") ? req.get_param_value("type") : "";
            res.set_content("{\"data\":{\"type\":\"" + type + "\",\"apps\":[]}}", "application/json");
        });
        server_.Get("/error500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server broke", "text/plain");
        });
        server_.Get("/status", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.get_param_value("code"));
            // HTTP allows no body with a 204, so none is set for it.
            if (res.status != 204) res.set_content("s", "text/plain");
        });
        // Announces 1000 bytes, sends 10, then drops the connection.
        server_.Get("/drop", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
                sink.write("0123456789", 10);
                // Returning false makes httplib abandon the response, so the connection closes 990
                // bytes short of the announced length.
                return false;
            });
        });
        // Holds the answer until released (or 3 s pass), so the client times out or shuts down.
        server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            // Counted and announced under the lock before the wait begins, so waitUntilHanging
            // wakes as soon as the request is really held.
            ++hangingNow_;
            changed_.notify_all();
            // The wait gives up the mutex, so other handlers and release() can get in. Once
            // released_ is set, later /hang requests pass straight through.
            changed_.wait_for(lock, 3s, [this] { return released_; });
            --hangingNow_;
            res.set_content("late", "text/plain");
        });
        server_.Get("/delay", [](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.get_param_value("ms"))));
            res.set_content("delayed", "text/plain");
        });
        // Answers only once `n` requests are inside the handler together: proves they overlap.
        server_.Get("/together", [this](const httplib::Request& req, httplib::Response& res) {
            int n = std::stoi(req.get_param_value("n"));
            std::unique_lock<std::mutex> lock(mutex_);
            ++together_;
            changed_.notify_all();
            // The last arrival wakes the others. together_ never goes down, so one server can
            // prove this for a single group only: with n = 4, a fifth request would pass on its
            // own. If the group is not complete within 2 s, the waiting request gets a 503.
            bool all = changed_.wait_for(lock, 2s, [&] { return together_ >= n; });
            res.status = all ? 200 : 503;
            res.set_content(req.get_param_value("id"), "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the cap, with the length announced in the headers, so the client can
            // know before the body arrives.
            res.set_content(std::string(kTestCap + 1, 'x'), "text/plain");
        });
        // No length announced: only the receiving side can notice the cap.
        server_.Get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                static const std::string chunk(16 * 1024, 'y');
                // Ends the stream by itself after about 1 MiB, so a client that ignored the cap
                // would get a complete, successful answer and fail the test instead of reading
                // forever. Chunks are 16 KiB and the one at offset 1048576 is still sent, which
                // makes 65 in all.
                if (offset > 16 * kTestCap) {
                    sink.done();
                    return true;
                }
                // A failed write, as when the client has hung up at its cap, returns false and
                // ends the stream early.
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server_.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kTestCap, 'z'), "text/plain");
        });
        // The redirect handlers capture this and read port_ when a request comes in; while they
        // are being registered it is still -1.
        server_.Get("/to-json", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(url("/json?type=2"));
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server_.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1:" + std::to_string(port_) + "/x");
        });
        server_.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(url("/loop"));
        });

        port_ = server_.bind_to_any_port("127.0.0.1");
        // If the bind failed there is nothing to wait for, and ok() lets the test stop in its
        // setup.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is a no-op until the listen loop runs, so the destructor would hang.
        if (port_ > 0) waitFor([this] { return server_.is_running(); });
    }

    ~ScriptedServer() {
        // The order matters. Held /hang handlers are let go first, because the listening thread
        // finishes only after its workers do; stop() then ends the listen loop, and only after
        // that can join() return.
        release();
        server_.stop();
        thread_.join();
    }

    bool ok() const { return port_ > 0; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // A one-way latch: nothing sets released_ back, so /hang holds no further requests on this
    // server.
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // Looks once and returns at once, where waitUntilHanging blocks for up to 2 s. A test uses it
    // to show that requests are held at this very moment.
    bool stillHanging(int count) {
        std::lock_guard<std::mutex> lock(mutex_);
        return hangingNow_ >= count;
    }
    bool waitUntilHanging(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, 2s, [&] { return hangingNow_ >= count; });
    }

private:
    httplib::Server server_;
    // Written once in the constructor, before the listening thread exists, so handlers read it
    // without the lock.
    int port_ = -1;
    std::thread thread_;
    // Guards released_, hangingNow_ and together_, which handler threads and the test thread both
    // touch.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    // Requests inside /hang right now; it goes up and down, unlike together_, which counts every
    // arrival.
    int hangingNow_ = 0;
    int together_ = 0;
};

// Each test gets its own server and client, since googletest builds a new fixture object every
// time. Latches and counters therefore start fresh.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("NO_PROXY", "127.0.0.1,localhost", 1); // a developer's proxy must not see loopback traffic
        ASSERT_TRUE(server_.ok());
        client_.setConnectTimeout(1000ms);
        // Shorter than the 3 s for which /hang holds an answer, so it is the client that gives up
        // first.
        client_.setTotalTimeout(2000ms);
        client_.setMaxBodyBytes(kTestCap);
    }

    /// Sends one request and pumps dispatch until its reply arrives.
    HttpResponse fetch(const std::string& url, const std::string& tag = "t") { return fetch(HttpRequest{url, tag, {}}); }
    HttpResponse fetch(HttpRequest request) {
        // Copied because the request is moved into send, while the failure message below still
        // needs the URL.
        const std::string url = request.url;
        HttpResponse got;
        int calls = 0;
        client_.send(std::move(request), [&](const HttpResponse& r) {
            got = r;
            ++calls;
        });
        // The 3 s limit of waitFor outlasts the client's 2 s total timeout, so a request that
        // times out still delivers its reply here. EXPECT is used because ASSERT cannot leave a
        // function that returns a value; when no reply comes, the caller gets a default
        // HttpResponse.
        EXPECT_TRUE(waitFor([&] {
            client_.dispatchPendingReplies();
            return calls > 0;
        })) << url;
        // More than one call would mean that a single dispatch delivered the same reply twice.
        EXPECT_EQ(calls, 1);
        return got;
    }

    // Declared before the client, so it is destroyed after it: the client closes down while its
    // server is still there.
    ScriptedServer server_;
    HttpClient client_;
};

// One request and the reply it must produce. The status is the last one received, even when the
// request fails: 200 for a body cut short or over the cap, 302 for a redirect that is not followed
// to its end, and 0 when no answer came at all.
struct OutcomeCase {
    const char* name;
    std::string url; // a path on the server, or a full URL
    bool succeed;
    long status;
    const char* body;  // expected body, or nullptr to skip the check
    const char* error; // a piece of the error text; "" when none is expected
};

TEST_F(HttpClientTest, RequestOutcomes) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/json";
    // Some error pieces leave out their first letter, as in "onnect" and "edirect", so they match
    // with either capitalisation.
    const OutcomeCase cases[] = {
        {"json with query", "/json?type=5", true, 200, R"({"data":{"type":"5","apps":[]}})", ""},
        {"status 500 keeps its body", "/error500", false, 500, "server broke", "HTTP status 500"},
        {"any 2xx is success", "/status?code=201", true, 201, "s", ""},
        {"204 without a body is success", "/status?code=204", true, 204, "", ""},
        {"299 is still success", "/status?code=299", true, 299, "s", ""},
        {"404 fails", "/status?code=404", false, 404, "s", "HTTP status 404"},
        {"connection dropped mid-body", "/drop", false, 200, nullptr, "transfer closed"},
        {"slower than the total timeout", "/hang", false, 0, "", "timed out"},
        {"announced body over the cap", "/big", false, 200, "", "too large"},
        {"streamed body over the cap", "/bigchunked", false, 200, "", "too large"},
        {"body exactly at the cap", "/exact", true, 200, nullptr, ""},
        {"refused port", refused, false, 0, "", "onnect"},
        {"redirect to http is followed", "/to-json", true, 200, R"({"data":{"type":"2","apps":[]}})", ""},
        {"redirect to file is refused", "/to-file", false, 302, nullptr, "file"},
        {"redirect to ftp is refused", "/to-ftp", false, 302, nullptr, "ftp"},
        {"endless redirects stop", "/loop", false, 302, nullptr, "edirect"},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row, so the warning of an earlier failure cannot count for or
        // against this one.
        LogCapture log;
        // Only the hanging request is meant to run out of time: on a loaded machine or under
        // emulation the 1 MiB stream took longer than 300 ms to start.
        client_.setTotalTimeout(c.url == "/hang" ? 300ms : 2000ms);
        // rfind with position 0 is a starts-with test. Paths on the server begin with a slash, so
        // only the refused-port row is used as it stands.
        const std::string url = c.url.rfind("http", 0) == 0 ? c.url : server_.url(c.url);
        HttpResponse r = fetch(url, c.name);
        // The reply reports the URL that was asked for, even when redirects led elsewhere: the
        // /to-json row expects its own address and not the one of /json.
        EXPECT_EQ(r.url, url);
        EXPECT_EQ(r.tag, c.name);
        EXPECT_EQ(r.succeed, c.succeed) << r.error;
        EXPECT_EQ(r.statusCode, c.status);
        if (c.body) {
            EXPECT_EQ(r.bodyText(), c.body);
        }
        if (c.succeed) {
            EXPECT_TRUE(r.error.empty()) << r.error;
            EXPECT_FALSE(log.contains("", LogLevel::Warning));
        } else {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
            EXPECT_TRUE(log.contains(url, LogLevel::Warning));
            bool tagged = false;
            // Any record tagged http will do; it need not be the one that names the URL.
            for (const LogRecord& rec : log.records()) tagged = tagged || rec.tag == "http";
            EXPECT_TRUE(tagged);
        }
        // Holds for failed rows too: part of a body may be kept, but never more than the cap.
        EXPECT_LE(r.body.size(), kTestCap);
    }
    // Failures have to leave the in-flight count just as successes do.
    EXPECT_EQ(client_.inFlightCount(), 0u);
}

// The lower of the two limits wins. With 65535 allowed by the request, the 65536 bytes of /exact
// are too many; with 262144 allowed, the 65537 bytes of /big still break the client's 65536.
TEST_F(HttpClientTest, ARequestMayTakeLessThanTheClientsBodyLimitButNeverMore) {
    HttpRequest smaller{server_.url("/exact"), "smaller", {}};
    smaller.maxBodyBytes = kTestCap - 1;
    HttpResponse r = fetch(smaller);
    EXPECT_FALSE(r.succeed);
    EXPECT_NE(r.error.find("too large"), std::string::npos) << r.error;

    HttpRequest larger{server_.url("/big"), "larger", {}};
    larger.maxBodyBytes = 4 * kTestCap;
    r = fetch(larger);
    EXPECT_FALSE(r.succeed);
    EXPECT_NE(r.error.find("too large"), std::string::npos) << r.error;

    // The client's own limit is untouched for the requests after them.
    EXPECT_EQ(client_.options().maxBodyBytes, kTestCap);
    r = fetch(server_.url("/exact"));
    EXPECT_TRUE(r.succeed) << r.error;
    EXPECT_EQ(r.body.size(), kTestCap);
}

// A refused request takes the same road as the others: its reply is ready when send returns, yet
// the callback waits for the next dispatch. No server answer is involved, so nothing here has to
// poll.
TEST_F(HttpClientTest, OtherSchemesAreRefusedThroughDispatch) {
    const char* urls[] = {"ftp://127.0.0.1/x", "file:///etc/hostname", "gopher://127.0.0.1/", "not a url", ""};
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        int calls = 0;
        HttpResponse got;
        client_.send({url, "bad", {}}, [&](const HttpResponse& r) {
            got = r;
            ++calls;
        });
        EXPECT_EQ(calls, 0); // never inside send
        // Exactly one in each round, because the dispatch of the round before emptied the queue.
        EXPECT_EQ(client_.readyReplyCount(), 1u);
        client_.dispatchPendingReplies();
        ASSERT_EQ(calls, 1);
        EXPECT_FALSE(got.succeed);
        EXPECT_EQ(got.statusCode, 0);
        EXPECT_EQ(got.tag, "bad");
        EXPECT_FALSE(got.error.empty());
    }
    HttpResponse got;
    // The scheme in capitals gets the refusal that names the allowed schemes.
    client_.send({"FTP://127.0.0.1/x", "", {}}, [&](const HttpResponse& r) { got = r; });
    client_.dispatchPendingReplies();
    EXPECT_NE(got.error.find("only http and https"), std::string::npos) << got.error;
}

// The /together route answers 200 only when all four requests are inside it at once. A client that
// sent them one after another would leave the first waiting alone until it failed.
TEST_F(HttpClientTest, RequestsOverlapAndEachIsDeliveredOnceWithItsTag) {
    constexpr int kCount = 4;
    std::vector<int> seen(kCount, 0);
    int delivered = 0;
    for (int i = 0; i < kCount; ++i) {
        std::string path = "/together?n=" + std::to_string(kCount) + "&id=" + std::to_string(i);
        // The index is captured by value, because the loop variable is gone by the time the
        // callbacks run; the counters outlive the loop and are captured by reference. It also
        // travels as userData, where any_cast throws unless an int comes back.
        client_.send({server_.url(path), "req" + std::to_string(i), i}, [&, i](const HttpResponse& r) {
            ++delivered;
            ++seen[i];
            EXPECT_TRUE(r.succeed) << r.error << " status " << r.statusCode; // 503 if they ran one by one
            EXPECT_EQ(r.tag, "req" + std::to_string(i));
            EXPECT_EQ(r.bodyText(), std::to_string(i));
            EXPECT_EQ(std::any_cast<int>(r.userData), i);
        });
    }
    // Nothing has been dispatched yet, so all four must still be counted.
    EXPECT_EQ(client_.inFlightCount(), static_cast<size_t>(kCount));
    ASSERT_TRUE(waitFor([&] {
        client_.dispatchPendingReplies();
        return delivered == kCount;
    }));
    // One more round, so that a reply queued twice would show up as a 2 in seen.
    client_.dispatchPendingReplies();
    EXPECT_EQ(seen, std::vector<int>(kCount, 1));
    EXPECT_EQ(client_.inFlightCount(), 0u);
}

TEST_F(HttpClientTest, CallbacksRunOnlyInsideDispatchOnTheCallingThread) {
    int calls = 0;
    std::thread::id callbackThread;
    client_.send({server_.url("/json"), "main", {}}, [&](const HttpResponse&) {
        ++calls;
        callbackThread = std::this_thread::get_id();
    });
    // Polls the ready count without dispatching, so the reply is known to be waiting while calls
    // must still be 0.
    ASSERT_TRUE(waitFor([&] { return client_.readyReplyCount() == 1; }));
    // Gives a callback fired wrongly from another thread time to show itself.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls, 0);
    client_.dispatchPendingReplies();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    client_.dispatchPendingReplies();
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, RepliesComeInCompletionOrder) {
    std::vector<std::string> order;
    auto record = [&](const HttpResponse& r) { order.push_back(r.tag); };
    // The first request is held by the server until the second has come back.
    client_.send({server_.url("/hang"), "slow", {}}, record);
    client_.send({server_.url("/json"), "fast", {}}, record);
    client_.send({"ftp://127.0.0.1/", "refused", {}}, record);
    // Only the refused and the fast reply can be ready here, as the server still holds the slow
    // one. Releasing it after this point fixes it as the last to complete.
    ASSERT_TRUE(waitFor([&] { return client_.readyReplyCount() == 2; }));
    server_.release();
    ASSERT_TRUE(waitFor([&] { return client_.readyReplyCount() == 3; }));
    client_.dispatchPendingReplies();
    EXPECT_EQ(order, (std::vector<std::string>{"refused", "fast", "slow"}));
}

TEST_F(HttpClientTest, FinishedRepliesCanBeOrderedAsSent) {
    std::vector<std::string> order;
    auto record = [&](const HttpResponse& r) { order.push_back(r.tag); };
    client_.send({server_.url("/hang"), "slow", {}}, record);
    client_.send({server_.url("/json"), "fast", {}}, record);
    client_.send({"ftp://127.0.0.1/", "refused", {}}, record);
    ASSERT_TRUE(waitFor([&] { return client_.readyReplyCount() == 2; }));
    server_.release();
    // All three must be ready before the next call, which arranges the replies that are waiting.
    // The slow one was sent first and finished last, so sending order and completion order differ.
    ASSERT_TRUE(waitFor([&] { return client_.readyReplyCount() == 3; }));
    client_.orderReadyRepliesAsSent();
    client_.dispatchPendingReplies();
    EXPECT_EQ(order, (std::vector<std::string>{"slow", "fast", "refused"}));
}

TEST_F(HttpClientTest, ObserverSeesEveryReplyAndCounterCountsRequests) {
    std::vector<std::string> events; // "observed x" / "called x", in the order they happened
    size_t observedCount = 0;
    client_.setObserver([&](const HttpResponse& r) {
        events.push_back("observed " + r.tag);
        ++observedCount;
    });
    auto callback = [&](const HttpResponse& r) { events.push_back("called " + r.tag); };
    client_.send({server_.url("/json"), "a", {}}, callback);
    client_.send({"file:///x", "b", {}}, callback);
    client_.send({server_.url("/error500"), "c", {}}, nullptr); // no callback: still observed
    // Counted when sent: the refused scheme and the coming status 500 are included, and nothing
    // has been dispatched yet.
    EXPECT_EQ(client_.requestCount(), 3u);
    ASSERT_TRUE(waitFor([&] {
        client_.dispatchPendingReplies();
        return observedCount == 3;
    }));
    // Three observed and two called, since the third request has no callback.
    ASSERT_EQ(events.size(), 5u);
    for (const char* tag : {"a", "b"}) {
        SCOPED_TRACE(tag);
        // The order among the requests is left open, so each call is looked up and only its direct
        // predecessor is checked.
        auto called = std::find(events.begin(), events.end(), std::string("called ") + tag);
        ASSERT_NE(called, events.end());
        // Keeps the step back by one below from leaving the vector.
        ASSERT_NE(called, events.begin());
        EXPECT_EQ(*(called - 1), std::string("observed ") + tag); // right before its own callback
    }
    EXPECT_NE(std::find(events.begin(), events.end(), "observed c"), events.end());
}

TEST_F(HttpClientTest, CallbackMaySendAndItsReplyWaitsForALaterDispatch) {
    std::vector<std::string> order;
    client_.send({server_.url("/json"), "first", {}}, [&](const HttpResponse& r) {
        order.push_back(r.tag);
        // This refused request has its reply ready while the dispatch is still running. It must
        // wait for the next one, or a callback that keeps sending could keep a single dispatch
        // going without end.
        client_.send({"ftp://x/", "second", {}}, [&](const HttpResponse& s) { order.push_back(s.tag); });
    });
    ASSERT_TRUE(waitFor([&] { return client_.readyReplyCount() == 1; }));
    client_.dispatchPendingReplies();
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    client_.dispatchPendingReplies();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(HttpClientTest, ShutdownInsideACallbackStopsTheRestOfTheBatch) {
    int calls = 0;
    auto stopHere = [&](const HttpResponse&) {
        ++calls;
        // Both replies are ready by now, so this runs in the middle of a batch. The second must be
        // dropped from this dispatch and must not turn up in the next.
        client_.shutdown();
    };
    client_.send({"ftp://a/", "one", {}}, stopHere);
    client_.send({"ftp://b/", "two", {}}, stopHere);
    client_.dispatchPendingReplies();
    EXPECT_EQ(calls, 1);
    client_.dispatchPendingReplies();
    EXPECT_EQ(calls, 1);
}

// Ends a client in two ways, by shutdown() and by its destructor, while one request is held by the
// server and another reply lies ready. Observer and callbacks share one counter, so a final 0
// covers them all.
TEST_F(HttpClientTest, ShutdownWithARequestHangingReturnsPromptlyAndFiresNothing) {
    for (bool viaDestructor : {false, true}) {
        SCOPED_TRACE(viaDestructor ? "destructor" : "shutdown()");
        auto client = std::make_unique<HttpClient>(); // default 30 s total timeout
        int calls = 0;
        client->setObserver([&](const HttpResponse&) { ++calls; });
        client->send({server_.url("/hang"), "hang", {}}, [&](const HttpResponse&) { ++calls; });
        client->send({"ftp://x/", "ready but undelivered", {}}, [&](const HttpResponse&) { ++calls; });
        // Both rounds use the same server, and the request of the first round is still held there
        // when the second begins, so the second waits for two.
        const int hanging = viaDestructor ? 2 : 1;
        // Without this wait the client could close before its request ever reached the server, and
        // the test would prove much less.
        ASSERT_TRUE(server_.waitUntilHanging(hanging));
        if (viaDestructor) {
            client.reset();
        } else {
            client->shutdown();
            EXPECT_TRUE(client->isShutDown());
            EXPECT_EQ(client->inFlightCount(), 0u);
            client->dispatchPendingReplies();
            LogCapture log;
            // Sending after shutdown only logs a warning; the dispatch that follows shows that no
            // reply was queued for it.
            client->send({server_.url("/json"), "late", {}}, [&](const HttpResponse&) { ++calls; });
            EXPECT_TRUE(log.contains("shut down", LogLevel::Warning));
            client->dispatchPendingReplies();
            // Destroys a client that has already been shut down, so the destructor must cope with
            // that as well.
            client.reset();
        }
        // The server still holds its answers: shutting down did not wait for them.
        EXPECT_TRUE(server_.stillHanging(hanging));
        EXPECT_EQ(calls, 0);
    }
}

TEST(HttpClientTls, CertificatesAreCheckedAgainstTheConfiguredBundle) {
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    // The same file is the server's certificate and, in the rows that trust it, the client's
    // bundle.
    const std::string cert = fctest::sourcePath("tests/engine/net/data/loopback-cert.pem").string();
    const std::string key = fctest::sourcePath("tests/engine/net/data/loopback-key.pem").string();
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    ScriptedServer plain; // the same answers over plain http
    ASSERT_TRUE(plain.ok());
    // The /to-secure handler holds this by reference and reads it when asked. It gets its value
    // before the listening thread starts.
    int port = 0;
    server.Get("/json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{}", "application/json");
    });
    server.Get("/to-plain", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(plain.url("/json")); });
    server.Get("/to-secure", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("https://127.0.0.1:" + std::to_string(port) + "/json");
    });
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    ASSERT_TRUE(waitFor([&] { return server.is_running(); }));

    struct Case {
        const char* name;
        std::string bundle; // empty: the system's bundle, which does not know our certificate
        std::string host;
        bool succeed;
        const char* path = "/json";
    };
    // Rows that give no path ask for /json.
    const Case cases[] = {
        {"unknown issuer is refused", "", "127.0.0.1", false},
        {"trusted through the bundle", cert, "127.0.0.1", true},
        {"bundle file missing", "/nonexistent/ca.pem", "127.0.0.1", false},
        {"a redirect down to plain http is refused", cert, "127.0.0.1", false, "/to-plain"},
        {"a redirect that stays on https is followed", cert, "127.0.0.1", true, "/to-secure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each row, so no connection or bundle setting carries over from the row
        // before.
        HttpClient client;
        client.setConnectTimeout(1000ms);
        client.setTotalTimeout(2000ms);
        client.setCaBundlePath(c.bundle);
        HttpResponse got;
        int calls = 0;
        client.send({"https://" + c.host + ":" + std::to_string(port) + c.path, "tls", {}},
                    [&](const HttpResponse& r) {
                        got = r;
                        ++calls;
                    });
        ASSERT_TRUE(waitFor([&] {
            client.dispatchPendingReplies();
            return calls > 0;
        }));
        EXPECT_EQ(got.succeed, c.succeed) << got.error;
        if (c.succeed) {
            // Only the TLS server answers with an empty object; the plain one sends a data object.
            // The body therefore tells which server replied.
            EXPECT_EQ(got.bodyText(), "{}");
        } else {
            // The redirect's own answer is all there is: the plain server is never asked.
            EXPECT_EQ(got.statusCode, std::string(c.path) == "/to-plain" ? 302 : 0);
            EXPECT_NE(got.bodyText(), "{}");
            EXPECT_FALSE(got.error.empty());
        }
    }
    // Ends the listen loop so that join() can return. The thread uses the local server by
    // reference, so it has to finish before the server is destroyed.
    server.stop();
    thread.join();
}

TEST(HttpClientShared, SingletonDeliversThroughTheFrameHook) {
    HttpClient::dispatchPendingRepliesIfCreated(); // nothing made yet: a no-op
    HttpClient& shared = HttpClient::getInstance();
    EXPECT_EQ(&shared, &HttpClient::getInstance());
    int calls = 0;
    // A refused scheme has its reply ready at once, so the frame hook can be checked without a
    // server or any waiting.
    shared.send({"ftp://x/", "shared", {}}, [&](const HttpResponse& r) {
        ++calls;
        EXPECT_EQ(r.tag, "shared");
    });
    EXPECT_EQ(calls, 0);
    HttpClient::dispatchPendingRepliesIfCreated();
    EXPECT_EQ(calls, 1);
}

TEST(HttpClientShared, RepliesArriveOnlyDuringAFrameStepBeforeItsTimers) {
    Director& director = Director::getInstance();
    // The director and the shared client outlive a single test, so it starts from a clean director
    // and resets it again at the end.
    director.reset();
    HttpClient& shared = HttpClient::getInstance();
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    scene->schedule([&](float) { log.push_back("timer"); }, "t");

    shared.send({"ftp://x/", "refused", {}}, [&](const HttpResponse&) { log.push_back("reply"); });
    EXPECT_EQ(shared.readyReplyCount(), 1u);
    EXPECT_TRUE(log.empty());
    director.step(1.f / 60.f);
    // The reply was ready before the step and comes first, so a timer in the same frame can
    // already see what it changed.
    EXPECT_EQ(log, (std::vector<std::string>{"reply", "timer"}));

    // Dispatching again in the same frame, as a runner might, delivers nothing twice.
    HttpClient::dispatchPendingRepliesIfCreated();
    director.step(1.f / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"reply", "timer", "timer"}));

    // The timer's lambda refers to the local log, so the director is reset before this test
    // returns.
    director.reset();
    AutoreleasePool::current().drain();
}

} // namespace
