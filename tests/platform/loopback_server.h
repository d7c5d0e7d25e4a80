#pragma once
// A web server on 127.0.0.1 at a port chosen when it starts, serving the pages the web client
// is tested against, stopped (and its thread joined) when the object goes. Given a
// certificate and its key it serves https.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class LoopbackServer {
public:
    // A page that answers only once released (or after `kHangBound`, so no test can hang).
    static constexpr std::chrono::seconds kHangBound{10};

    LoopbackServer() : LoopbackServer(std::make_unique<httplib::Server>(), "http") {}
    // https with the PEM files of a certificate for 127.0.0.1 and its key.
    LoopbackServer(const std::string& certFile, const std::string& keyFile)
        : LoopbackServer(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()), "https") {}

private:
    LoopbackServer(std::unique_ptr<httplib::Server> server, const char* scheme)
        : owned_(std::move(server)), server_(*owned_), scheme_(scheme) {
        server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_);
            ++hanging_;
            cv_.notify_all();
            cv_.wait_for(lock, kHangBound, [this] { return released_; });
            --hanging_;
            res.set_content("var ServerTime = \"20261220093000\";", "text/html");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

public:
    ~LoopbackServer() {
        release();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool running() const { return port_ > 0 && server_.is_running(); }
    std::string url(const std::string& path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    httplib::Server& server() { return server_; }

    // Serves `body` at `path`; counts the requests for it.
    void page(const std::string& path, std::string body, const char* type = "text/html") {
        server_.Get(path, [this, body, type](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.set_content(body, type);
        });
    }
    void redirect(const std::string& path, std::string to) {
        server_.Get(path, [this, to](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.set_redirect(to);
        });
    }

    // Waits (bounded) until a request is held by "/hang".
    bool waitHanging() {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, kHangBound, [this] { return hanging_ > 0; });
    }
    int hanging() {
        std::lock_guard lock(m_);
        return hanging_;
    }
    void release() {
        std::lock_guard lock(m_);
        released_ = true;
        cv_.notify_all();
    }

    std::atomic<int> requests{0};

private:
    std::unique_ptr<httplib::Server> owned_;
    httplib::Server& server_;
    std::string scheme_;
    int port_ = -1;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    int hanging_ = 0;
    bool released_ = false;
};
