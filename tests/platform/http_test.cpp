// The web client against a server on the loopback: the page time and the version read through
// real requests, and bad pages (hanging, garbage, huge, redirecting elsewhere) that must end
// as "no answer" without holding up a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include <unistd.h>

#include "engine/main_thread_queue.h"
#include "loopback_server.h"
#include "test_certificate.h"
#include "platform/http.h"
#include "platform/web_checks.h"
#include "support/log_capture.h"

using namespace platform;
using namespace std::chrono_literals;
using eng::MainThreadQueue;

namespace {

constexpr const char* kTimePage = "<html><script>\nvar ServerTime = \"20261220093000\";\n</script></html>";
constexpr const char* kVersionPattern = R"re(<b id="v">(?<version>[^<]*)</b>)re";

PageTime at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return date::local_days{date::year{y} / mo / d} + std::chrono::hours{h} + std::chrono::minutes{mi} +
           std::chrono::seconds{s};
}

struct Web : ::testing::Test {
    LogLines log;
    LoopbackServer srv;
    HttpLimits limits{2000, 3000, 1 << 20, {}};

    void SetUp() override {
        MainThreadQueue::clear();
        ASSERT_TRUE(srv.running());
        srv.page("/first", "<html>first page</html>");
        srv.page("/time", kTimePage);
        srv.page("/time13", "var ServerTime = \"2026122009300\";");
        srv.page("/version16", "<p>latest <b id=\"v\">1.6</b></p>");
        static const char kGarbage[] = "\x89PNG\r\n\x1a\n\0\0\xff var ServerTime = \"yesterday\";";
        srv.page("/garbage", std::string(kGarbage, sizeof kGarbage - 1), "application/octet-stream");
        srv.page("/big", std::string(10 << 20, 'a'), "text/plain");
        srv.server().Get("/bigstream", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= (10u << 20)) {
                    sink.done();
                    return true;
                }
                static const std::string chunk(64 * 1024, 'b');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        srv.redirect("/elsewhere", "http://localhost:" + std::to_string(srv.port()) + "/time");
        srv.redirect("/samehost", "/time");
        srv.redirect("/tofile", "file:///etc/passwd");
        srv.redirect("/toftp", "ftp://127.0.0.1/time");
        srv.redirect("/loop", "/loop");
    }
    void TearDown() override { MainThreadQueue::clear(); }

    // Frames until `done` holds: each drains the queue as the engine's frame does. Bounded.
    template <typename Pred>
    int framesUntil(Pred done) {
        int frames = 0;
        while (!done() && frames < 5000) {
            MainThreadQueue::drain();
            ++frames;
            std::this_thread::sleep_for(2ms);
        }
        return frames;
    }

    ServiceSettings pages(const std::string& second, const std::string& version = "") {
        ServiceSettings s;
        s.timePage = srv.url("/first");
        s.secondTimePage = second;
        s.versionPage = version;
        s.versionPattern = kVersionPattern;
        return s;
    }

    // The page time as a time fetch reports it; `arrived` false when no answer came.
    std::optional<PageTime> fetchTime(HttpClient& http, const ServiceSettings& s, bool* arrived = nullptr) {
        WebChecks web(http, s);
        bool got = false;
        std::optional<PageTime> t;
        web.fetchTime([&](std::optional<PageTime> v) {
            got = true;
            t = v;
        });
        framesUntil([&] { return got; });
        if (arrived) *arrived = got;
        return t;
    }
};

TEST_F(Web, ThePageTimeArrivesAndTakesTheTimeSinceTheStampOffBothTimers) {
    CurlHttpClient http(limits);
    bool arrived = false;
    const std::optional<PageTime> t = fetchTime(http, pages(srv.url("/time")), &arrived);
    ASSERT_TRUE(arrived);
    ASSERT_EQ(t, at(2026, 12, 20, 9, 30, 0));
    const BoxTimerAdvance a = AdvanceBoxTimers(t, *t - 600s, 3600.f, 3600.f);
    EXPECT_EQ(a.freeboxtime, 3000.f);
    EXPECT_EQ(a.dayboxtime, 3000.f);

    EXPECT_EQ(fetchTime(http, pages(srv.url("/time13")), &arrived), std::nullopt);
    EXPECT_TRUE(arrived);
}

TEST_F(Web, APublishedNewerVersionStopsTheStartAndAnEqualOneGoesOn) {
    CurlHttpClient http(limits);
    WebChecks web(http, pages("", srv.url("/version16")));
    std::optional<std::string> published;
    bool got = false;
    web.fetchPublishedVersion([&](std::optional<std::string> v) {
        got = true;
        published = v;
    });
    framesUntil([&] { return got; });
    ASSERT_EQ(published, "1.6");
    EXPECT_EQ(JudgeVersion("1.5", published), VersionVerdict::Update);
    EXPECT_EQ(JudgeVersion("1.6", published), VersionVerdict::GoOn);

    // The version page of a garbage server, or a pattern without its group, stops nothing.
    for (ServiceSettings s : {pages("", srv.url("/garbage")), pages("", srv.url("/version16"))}) {
        if (s.versionPage.find("version16") != std::string::npos) s.versionPattern = "<b id=\"v\">([^<]*)</b>";
        WebChecks w(http, s);
        got = false;
        w.fetchPublishedVersion([&](std::optional<std::string> v) {
            got = true;
            published = v;
        });
        framesUntil([&] { return got; });
        EXPECT_TRUE(got);
        EXPECT_EQ(published, std::nullopt);
        EXPECT_EQ(JudgeVersion("1.5", published), VersionVerdict::GoOn);
    }
}

TEST_F(Web, BadPagesAnswerNothingAndLeaveThePageTimeUnknown) {
    struct Case {
        const char* path;
        const char* why;  // part of the logged reason; "" when the reply itself is fine
    };
    const Case cases[] = {
        {"/garbage", ""},
        {"/big", "larger than"},
        {"/bigstream", "larger than"},
        {"/elsewhere", "another host"},
        {"/tofile", "non-web address"},
        {"/toftp", "non-web address"},
        {"/loop", "too many redirects"},
        {"/missing", "HTTP status 404"},
    };
    CurlHttpClient http(limits);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpReply r = CurlHttpClient::fetch(srv.url(c.path), limits);
        if (*c.why) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.body.empty());
            EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
        }
        bool arrived = false;
        EXPECT_EQ(fetchTime(http, pages(srv.url(c.path)), &arrived), std::nullopt);
        EXPECT_TRUE(arrived);
    }
    // A redirect on the same host is followed.
    const HttpReply same = CurlHttpClient::fetch(srv.url("/samehost"), limits);
    EXPECT_TRUE(same.ok) << same.error;
    EXPECT_EQ(same.body, kTimePage);
}

// https pages are read like http ones, with the certificate and the name checked: a page whose
// certificate the client does not trust answers nothing, and so does one sending it down to http.
TEST_F(Web, AnHttpsPageIsReadWhenItsCertificateIsTrustedAndAnswersNothingWhenNot) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("km_tls_" + std::to_string(::getpid()));
    const testtls::Files files = testtls::Write(dir);
    LoopbackServer tls(files.certificate, files.key);
    ASSERT_TRUE(tls.running());
    tls.page("/time", kTimePage);
    tls.redirect("/down", srv.url("/time"));
    ASSERT_TRUE(IsWebAddress(tls.url("/time")));

    HttpLimits trusting = limits;
    trusting.caFile = files.certificate;
    CurlHttpClient http(trusting);
    bool arrived = false;
    EXPECT_EQ(fetchTime(http, pages(tls.url("/time")), &arrived), at(2026, 12, 20, 9, 30, 0));
    EXPECT_EQ(tls.requests.load(), 1);
    const HttpReply down = CurlHttpClient::fetch(tls.url("/down"), trusting);
    EXPECT_FALSE(down.ok);
    EXPECT_NE(down.error.find("from https to http"), std::string::npos) << down.error;

    // With the system's certificates the handshake fails before any request is sent.
    const HttpReply untrusted = CurlHttpClient::fetch(tls.url("/time"), limits);
    EXPECT_FALSE(untrusted.ok);
    EXPECT_TRUE(untrusted.body.empty());
    EXPECT_NE(untrusted.error.find("certificate"), std::string::npos) << untrusted.error;
    CurlHttpClient strict(limits);
    arrived = false;
    EXPECT_EQ(fetchTime(strict, pages(tls.url("/time")), &arrived), std::nullopt);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(tls.requests.load(), 2) << "only the trusting client reached the pages";
    std::filesystem::remove_all(dir);
}

TEST_F(Web, AddressesOtherThanWebPagesAreNeverRequested) {
    for (const char* url : {"", "ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1/", "127.0.0.1/time",
                            "http://"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(IsWebAddress(url));
        const HttpReply r = CurlHttpClient::fetch(url, limits);
        EXPECT_FALSE(r.ok);
    }
    EXPECT_TRUE(IsWebAddress(srv.url("/time")));
    EXPECT_TRUE(IsWebAddress("https://example.org/x?y=1"));
    EXPECT_EQ(srv.requests.load(), 0);
}

TEST_F(Web, NothingConfiguredAnswersTheEmptyTextInTheNextFrameWithoutARequest) {
    CurlHttpClient http(limits);
    WebChecks web(http, ServiceSettings{});
    bool timeArrived = false, versionArrived = false;
    web.fetchTime([&](std::optional<PageTime> t) {
        timeArrived = true;
        EXPECT_EQ(t, std::nullopt);
    });
    web.fetchPublishedVersion([&](std::optional<std::string> v) {
        versionArrived = true;
        EXPECT_EQ(v, std::nullopt);
    });
    EXPECT_FALSE(timeArrived);  // never inside the call
    MainThreadQueue::drain();
    EXPECT_TRUE(versionArrived);
    MainThreadQueue::drain();  // the second time page is asked from the first one's answer
    EXPECT_TRUE(timeArrived);
    EXPECT_EQ(srv.requests.load(), 0);
}

TEST_F(Web, AHangingPageTimesOutWhileTheFramesGoOn) {
    HttpLimits quick{1000, 300, 1 << 20, {}};
    CurlHttpClient http(quick);
    bool arrived = false;
    HttpReply reply;
    http.get(srv.url("/hang"), [&](HttpReply r) {
        arrived = true;
        reply = std::move(r);
    });
    // get() came back while the server still holds the request.
    ASSERT_TRUE(srv.waitHanging());
    EXPECT_FALSE(arrived);
    const int frames = framesUntil([&] { return arrived; });
    EXPECT_GT(frames, 1);
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(reply.body.empty());
    EXPECT_EQ(srv.hanging(), 1);  // the answer came from the timeout, not from the server
    srv.release();
}

TEST_F(Web, ClosingTheClientAbandonsARunningRequest) {
    bool arrived = false;
    {
        HttpLimits patient{1000, 30000, 1 << 20, {}};
        CurlHttpClient http(patient);
        http.get(srv.url("/hang"), [&](HttpReply) { arrived = true; });
        ASSERT_TRUE(srv.waitHanging());
    }
    // The client stopped its thread before the page answered, and its reply is dropped.
    EXPECT_EQ(srv.hanging(), 1);
    srv.release();
    MainThreadQueue::drain();
    EXPECT_FALSE(arrived);
}

TEST_F(Web, TheFakeClientAnswersWhatItServesAfterItsDelay) {
    FakeHttpClient fake;
    fake.serve("t2", kTimePage, 2);
    ServiceSettings s;
    s.timePage = "t1";
    s.secondTimePage = "t2";
    WebChecks web(fake, s);
    bool arrived = false;
    std::optional<PageTime> t;
    web.fetchTime([&](std::optional<PageTime> v) {
        arrived = true;
        t = v;
    });
    for (int i = 0; i < 3; ++i) MainThreadQueue::drain();
    EXPECT_FALSE(arrived);
    MainThreadQueue::drain();
    EXPECT_TRUE(arrived);
    EXPECT_EQ(t, at(2026, 12, 20, 9, 30, 0));
    EXPECT_EQ(fake.requests, (std::vector<std::string>{"t1", "t2"}));
}

}  // namespace
