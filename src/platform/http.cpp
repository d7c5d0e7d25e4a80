/*
 * Fetches web pages over curl on worker threads and hands the replies to the main thread, with a
 * scripted client beside it. CurlHttpClient::get checks the address and starts a worker, which
 * runs the blocking fetch and posts the reply to MainThreadQueue. The client and its workers share
 * a stop flag, which the destructor raises before it joins them. Each worker also has a finished
 * flag, by which reap knows which threads to join.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

#include "engine/log.h"
#include "engine/main_thread_queue.h"

namespace platform {
namespace {

void initCurlOnce() {
    // Both the constructor and fetch come through here, possibly on different threads, and curl's
    // global setup should run once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts {
    std::string scheme, host;
};

// Fails for an address without a scheme, since curl is not asked to guess one. The host is
// lower-cased so that fetch can compare hosts as plain text. After a failed step the later ones
// are skipped and their pointers stay null, which curl_free accepts.
bool splitUrl(const std::string& url, UrlParts& out) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    ok = ok && curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    ok = ok && curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (ok) {
        out.scheme = scheme;
        out.host = host;
        for (auto& c : out.host)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return ok && !out.host.empty() && (out.scheme == "http" || out.scheme == "https");
}

struct Transfer {
    std::string body;
    size_t cap = 0;
    bool overCap = false;
    const std::atomic<bool>* stop = nullptr;
};

// Counts what really arrives, so the cap also holds when the server declares no length. With a cap
// of 10 and 8 bytes stored, a chunk of 3 is refused whole.
size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * n;
    if (t->body.size() + len > t->cap) {
        t->overCap = true;
        return 0;  // curl ends the transfer with a write error
    }
    t->body.append(data, len);
    return len;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // A non-zero return makes curl abort the transfer, which lets the destructor join a worker
    // without waiting for the full timeout.
    return t->stop && t->stop->load() ? 1 : 0;
}

HttpReply failed(std::string why, long status = 0) {
    HttpReply r;
    r.status = status;
    r.error = std::move(why);
    return r;
}

}  // namespace

bool IsWebAddress(const std::string& url) {
    UrlParts p;
    return splitUrl(url, p);
}

// Blocks until the reply is complete, following redirects itself. Every hop gets a new handle and
// an empty Transfer, so a redirect's own body is dropped and the timeouts start afresh for each
// hop.
HttpReply CurlHttpClient::fetch(const std::string& url, const HttpLimits& limits, const std::atomic<bool>* stop) {
    initCurlOnce();
    UrlParts first;
    if (!splitUrl(url, first)) return failed(url.empty() ? "no address" : "not an http or https address");
    std::string current = url;
    std::string currentScheme = first.scheme;
    for (int hop = 0;; ++hop) {
        CURL* c = curl_easy_init();
        if (!c) return failed("curl could not start");
        Transfer t;
        t.cap = limits.maxBodyBytes;
        t.stop = stop;
        char err[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(c, CURLOPT_URL, current.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        if (!limits.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, limits.caFile.c_str());
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);  // each hop is checked below
        // Without this, curl may use signals for its timeouts, which does not suit a program with
        // several threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
        // curl calls onProgress only when progress reporting is on, so the stop flag depends on
        // this line.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
        curl_easy_setopt(c, CURLOPT_USERAGENT, "Kestrelmoor");
        const CURLcode rc = curl_easy_perform(c);
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
        // The string belongs to the handle and has to be copied before the cleanup. curl has
        // already made a relative Location absolute.
        const std::string next = location ? location : "";
        curl_easy_cleanup(c);

        // Tested before `rc`, because a refused chunk would otherwise be reported as a plain write
        // error.
        if (t.overCap || rc == CURLE_FILESIZE_EXCEEDED)
            return failed("the reply is larger than " + std::to_string(limits.maxBodyBytes) + " bytes", status);
        if (rc != CURLE_OK) return failed(err[0] ? err : curl_easy_strerror(rc), status);
        if (status >= 300 && status < 400 && !next.empty()) {
            UrlParts to;
            if (!splitUrl(next, to)) return failed("redirected to a non-web address", status);
            if (to.host != first.host) return failed("redirected to another host (" + to.host + ")", status);
            if (currentScheme == "https" && to.scheme == "http") return failed("redirected from https to http", status);
            // hop starts at 0, so a limit of 3 would allow three redirects, four requests in all,
            // and fail on the fourth redirect.
            if (hop + 1 > kMaxRedirects) return failed("too many redirects", status);
            current = next;
            currentScheme = to.scheme;
            continue;
        }
        if (status < 200 || status >= 300) return failed("HTTP status " + std::to_string(status), status);
        HttpReply r;
        r.ok = true;
        r.status = status;
        r.body = std::move(t.body);
        return r;
    }
}

CurlHttpClient::CurlHttpClient(HttpLimits limits)
    : limits_(limits), stop_(std::make_shared<std::atomic<bool>>(false)) {
    initCurlOnce();
    // Made before this client, the queue outlives it: a reply posted while the destructor
    // runs still lands in a live queue.
    eng::MainThreadQueue::pending();
}

CurlHttpClient::~CurlHttpClient() {
    // Raised before the joins, so running transfers abort and their replies are not posted.
    // Workers never take m_, so joining under the lock cannot deadlock.
    stop_->store(true);
    std::lock_guard lock(m_);
    for (auto& w : workers_)
        if (w.thread.joinable()) w.thread.join();
}

// The caller holds m_. A finished thread still has to be joined, since destroying a joinable
// std::thread ends the program; the join is short because `done` is the last thing a worker sets.
void CurlHttpClient::reap() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void CurlHttpClient::get(const std::string& url, Done done) {
    if (!IsWebAddress(url)) {
        // Not worth a thread: the answer is known now, and still arrives in the frame.
        HttpReply r = failed(url.empty() ? "no address" : "not an http or https address");
        eng::MainThreadQueue::post(alive_, [done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
        return;
    }
    std::lock_guard lock(m_);
    // Finished workers go first, so that only running ones count towards the limit.
    reap();
    if (static_cast<int>(workers_.size()) >= kMaxInFlight) {
        eng::logWarn("http: %s not fetched: %d requests are already running", url.c_str(), kMaxInFlight);
        eng::MainThreadQueue::post(alive_, [done = std::move(done)] { done(failed("too many requests at once")); });
        return;
    }
    Worker w;
    w.done = std::make_shared<std::atomic<bool>>(false);
    // The worker gets copies and shared flags, not `this`, so it does not touch the client's
    // members. `alive` is weak so that a running request does not prolong its life.
    w.thread = std::thread([url, limits = limits_, stop = stop_, alive = std::weak_ptr<const void>(alive_), finished = w.done, done = std::move(done)]() mutable {
        HttpReply r = fetch(url, limits, stop.get());
        if (!stop->load()) {
            // Logged on the main thread: log sinks are not made for other threads.
            eng::MainThreadQueue::post(alive, [url, done = std::move(done), r = std::move(r)]() mutable {
                if (!r.ok) eng::logWarn("http: %s: %s", url.c_str(), r.error.c_str());
                done(std::move(r));
            });
        }
        finished->store(true);
    });
    workers_.push_back(std::move(w));
}

void FakeHttpClient::serve(const std::string& url, std::string body, int delayFrames) {
    Page p;
    p.reply.ok = true;
    p.reply.status = 200;
    p.reply.body = std::move(body);
    p.delayFrames = delayFrames;
    pages[url] = std::move(p);
}

// Works on a copy of the page, so later changes to `pages` leave this reply alone. An address not
// served gets "no page" with no extra delay, and is recorded in `requests` all the same. If the
// client is gone when the reply falls due, `done` is not called.
void FakeHttpClient::get(const std::string& url, Done done) {
    requests.push_back(url);
    auto it = pages.find(url);
    Page p = it != pages.end() ? it->second : Page{failed("no page"), 0};
    eng::MainThreadQueue::postAfterFrames(
        p.delayFrames, [alive = std::weak_ptr<const int>(alive_), done = std::move(done), r = std::move(p.reply)]() mutable {
            if (!alive.expired()) done(std::move(r));
        });
}

}  // namespace platform
