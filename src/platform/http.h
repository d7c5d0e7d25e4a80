#pragma once
// HTTP GET for the web pages the game reads (time pages, version page).
//
// A request never blocks the caller: it runs on its own thread and its reply is delivered on
// the main thread through eng::MainThreadQueue, never inside get() itself. A request fails
// (ok false, empty body) on any of:
//   - an address that is not http:// or https:// with a host (so an empty address, the
//     "nothing configured" case, answers at once);
//   - no connection within the connect timeout, or no whole reply within the total timeout;
//   - a body larger than the cap (the transfer is cut off there);
//   - a final status other than 2xx;
//   - a redirect to another host or to another scheme than http/https, or from https down to
//     http. Redirects on the same host (http to https included) are followed, at most
//     kMaxRedirects. Another host is refused because the pages are trusted by their address
//     only: a page that sends the game elsewhere answers nothing rather than someone else's
//     time or version.
#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

struct HttpReply {
    bool ok = false;
    long status = 0;       // the last HTTP status seen, 0 when none arrived
    std::string body;      // empty unless ok
    std::string error;     // why it failed, for the log
    // The reply as the game reads it: the body, or the empty text when the request failed.
    const std::string& text() const { return body; }
};

class HttpClient {
public:
    using Done = std::function<void(HttpReply)>;
    virtual ~HttpClient() = default;
    virtual void get(const std::string& url, Done done) = 0;
};

struct HttpLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    size_t maxBodyBytes = size_t{1} << 20;
    // The certificates an https page must chain to, as a PEM file; empty: the system's. The
    // page's certificate and name are always checked.
    std::string caFile;
};

// True for "http://host..." and "https://host..." only (checked by curl's URL parser).
bool IsWebAddress(const std::string& url);

class CurlHttpClient final : public HttpClient {
public:
    static constexpr int kMaxRedirects = 3;
    // More requests at once than this fail at once instead of starting yet another thread.
    static constexpr int kMaxInFlight = 8;

    explicit CurlHttpClient(HttpLimits limits = {});
    // Stops every request still running (their replies are dropped) and waits for the threads.
    ~CurlHttpClient() override;
    void get(const std::string& url, Done done) override;

    // The blocking request itself, as the threads run it (tests of the rules above).
    static HttpReply fetch(const std::string& url, const HttpLimits& limits, const std::atomic<bool>* stop = nullptr);

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void reap();

    HttpLimits limits_;
    std::shared_ptr<std::atomic<bool>> stop_;
    // Held by the client alone: a reply still queued when the client is gone is dropped, so no
    // callback reaches a client (or what it served) that no longer exists.
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
    std::mutex m_;
    std::list<Worker> workers_;
};

// A scripted client: each address answers what the test set, after a number of frames.
class FakeHttpClient final : public HttpClient {
public:
    struct Page {
        HttpReply reply;
        int delayFrames = 0;
    };
    std::map<std::string, Page> pages;  // an address not listed fails
    std::vector<std::string> requests;  // every address asked for, in order

    void serve(const std::string& url, std::string body, int delayFrames = 0);
    void get(const std::string& url, Done done) override;

private:
    // A reply still waiting when the fake is gone is dropped, as the real client's is.
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace platform
