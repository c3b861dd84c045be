#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/MainThreadQueue.h"
#include "platform/CurlHttpClient.h"
#include "platform/PlatformTestFixture.h"
#include "platform/TestHttpServer.h"

namespace platformtest {
namespace {
using platform::CurlHttpClient;
using platform::HttpResult;

class CurlHttpClientTest : public PlatformTestFixture {
protected:
    void SetUp() override {
        PlatformTestFixture::SetUp();
        options.httpConnectTimeoutSeconds = 2.0;
        options.httpTotalTimeoutSeconds = 0.5;
        options.httpMaxBodyBytes = 64 * 1024;
    }

    // Fetches url with a client built from the options and waits for the completion on the main thread.
    std::optional<HttpResult> Fetch(const std::string& url) {
        CurlHttpClient client(options);
        std::optional<HttpResult> result;
        client.Get(url, [&](HttpResult r) { result = std::move(r); });
        EXPECT_FALSE(result) << "completed inside Get";
        RunQueueUntil([&] { return result.has_value(); });
        return result;
    }

    TestHttpServer server;
};

TEST_F(CurlHttpClientTest, CompletesWithTheWholeResponseOrWithNoResponseAtAll) {
    struct Case {
        std::string name;
        std::string url;
        bool hasResponse;
        long status;
        std::string body;
    };
    std::string refused = "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/ok";
    const Case cases[] = {
        {"200", server.Url("/ok"), true, 200, "hello"},
        {"404 is a response", server.Url("/missing"), true, 404, "not found"},
        {"redirect followed", server.Url("/redirect"), true, 200, "hello"},
        {"five redirects followed", server.Url("/hop/5"), true, 200, "landed"},
        {"a sixth redirect is refused", server.Url("/hop/6"), false, 0, ""},
        {"body of exactly the largest size", server.Url("/size/65536"), true, 200, std::string(65536, 'x')},
        {"announced body one byte too large", server.Url("/size/65537"), false, 0, ""},
        {"streamed body too large", server.Url("/stream/300000"), false, 0, ""},
        {"time-out", server.Url("/slow"), false, 0, ""},
        {"refused address", refused, false, 0, ""},
        {"redirect to a file address", server.Url("/redirect-to-file"), false, 0, ""},
        {"redirect to ftp", server.Url("/redirect-to-ftp"), false, 0, ""},
        {"file address", "file:///etc/hostname", false, 0, ""},
        {"ftp address", "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/", false, 0, ""},
        {"no scheme", "127.0.0.1/ok", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = Fetch(c.url);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->hasResponse, c.hasResponse);
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(std::string(result->body.begin(), result->body.end()), c.body);
        EXPECT_EQ(result->error.empty(), c.hasResponse) << result->error;
    }
}

// A failed request is logged by its address without the credentials and the query it carried; and a request
// made over https may only be redirected to https.
TEST_F(CurlHttpClientTest, LoggedAddressesCarryNoSecretsAndHttpsNeverRedirectsToHttp) {
    const std::string refused = "http://player:pa55word@127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) +
                                "/promo.mp4?token=s3cret";
    auto result = Fetch(refused);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->hasResponse);
    EXPECT_TRUE(Logged("/promo.mp4: "));
    EXPECT_FALSE(Logged("s3cret"));
    EXPECT_FALSE(Logged("pa55word"));
    EXPECT_STREQ(CurlHttpClient::RedirectProtocols("https://cdn.example/a"), "https");
    EXPECT_STREQ(CurlHttpClient::RedirectProtocols("HTTPS://cdn.example/a"), "https");
    EXPECT_STREQ(CurlHttpClient::RedirectProtocols("http://cdn.example/a"), "http,https");
}

// The same over real connections: an https server on 127.0.0.1 (a certificate of its own, which the client is
// told to trust) redirecting to the plain http server. The client stops at the redirect: the http server never
// hears from it, the request completes with no response, and the failure is logged by its redacted address.
// A redirect that stays on https, and one from http up to https, are followed.
TEST_F(CurlHttpClientTest, AnHttpsRequestIsNeverRedirectedToHttp) {
    TestHttpServer secure(TestHttpServer::Scheme::Https);
    secure.RouteRedirect("/promo.mp4", server.Url("/ok"));
    secure.RouteRedirect("/moved", secure.Url("/ok"));
    server.RouteRedirect("/upgrade", secure.Url("/ok"));
    auto fetch = [&](const std::string& url) {
        CurlHttpClient client(options, secure.CertificateFile());
        std::optional<HttpResult> result;
        client.Get(url, [&](HttpResult r) { result = std::move(r); });
        RunQueueUntil([&] { return result.has_value(); });
        return result;
    };

    auto stays = fetch(secure.Url("/moved"));
    ASSERT_TRUE(stays);
    EXPECT_TRUE(stays->hasResponse) << "the test server's certificate is trusted: " << stays->error;
    EXPECT_EQ(std::string(stays->body.begin(), stays->body.end()), "hello");
    auto upgraded = fetch(server.Url("/upgrade"));
    ASSERT_TRUE(upgraded);
    EXPECT_TRUE(upgraded->hasResponse) << upgraded->error;
    EXPECT_EQ(server.RequestsFor("/ok"), 0);

    const std::string address = "https://player:pa55word@127.0.0.1:" + std::to_string(secure.Port()) +
                                "/promo.mp4?token=s3cret";
    auto refused = fetch(address);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->hasResponse);
    EXPECT_EQ(refused->status, 0);
    EXPECT_TRUE(refused->body.empty());
    EXPECT_FALSE(refused->error.empty());
    EXPECT_EQ(secure.RequestsFor("/promo.mp4"), 1);
    EXPECT_EQ(server.RequestsFor("/ok"), 0) << "the plain http address was never asked";
    EXPECT_TRUE(Logged("#CurlHttpClient: https://127.0.0.1:" + std::to_string(secure.Port()) + "/promo.mp4: "));
    EXPECT_FALSE(Logged("s3cret"));
    EXPECT_FALSE(Logged("pa55word"));
}

TEST_F(CurlHttpClientTest, BodyBytesArriveUnchanged) {
    auto result = Fetch(server.Url("/binary"));
    ASSERT_TRUE(result && result->hasResponse);
    ASSERT_EQ(result->body.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(result->body[static_cast<size_t>(i)], i);
}

// libcurl (and the libraries it brings) is loaded by the first request's worker: not with the game, nor with a
// client that has fetched nothing.
TEST_F(CurlHttpClientTest, TheLibraryIsLoadedByTheFirstRequest) {
    auto loaded = [] {
        void* library = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
        if (library) dlclose(library);
        return library != nullptr;
    };
    if (loaded()) GTEST_SKIP() << "an earlier test of this process made a request";
    {
        CurlHttpClient idle(options);
        EXPECT_FALSE(loaded());
    }
    EXPECT_FALSE(loaded());
    auto result = Fetch(server.Url("/ok"));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->hasResponse);
    EXPECT_TRUE(loaded());
}

TEST_F(CurlHttpClientTest, OfflineCompletesWithNoResponseWithoutTouchingTheNetwork) {
    options.offline = true;
    auto result = Fetch(server.Url("/ok"));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->hasResponse);
    EXPECT_EQ(server.Requests(), 0);
}

TEST_F(CurlHttpClientTest, TransfersRunOnAWorkerAndCompleteOnTheMainThread) {
    CurlHttpClient client(options);
    std::thread::id callbackThread;
    bool done = false;
    client.Get(server.Url("/ok"), [&](HttpResult) {
        callbackThread = std::this_thread::get_id();
        done = true;
    });
    // The main thread does not run the queue: the completion is posted by the worker all the same.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (engine::MainThreadQueue::Main().PendingCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(done);
    ASSERT_TRUE(RunQueueUntil([&] { return done; }));
    EXPECT_EQ(callbackThread, mainThread);
}

TEST_F(CurlHttpClientTest, RequestsRunAtOnceAndCompleteInAnyOrder) {
    options.httpTotalTimeoutSeconds = 3.0;
    CurlHttpClient client(options);
    std::vector<std::string> order;
    client.Get(server.Url("/slow"), [&](HttpResult) { order.push_back("slow"); });
    client.Get(server.Url("/ok"), [&](HttpResult) { order.push_back("ok"); });
    ASSERT_TRUE(RunQueueUntil([&] { return !order.empty(); }));
    EXPECT_EQ(order.front(), "ok");
}

TEST_F(CurlHttpClientTest, ShutdownStopsUnfinishedTransfersWithoutCallingBack) {
    options.httpTotalTimeoutSeconds = 30.0;
    CurlHttpClient client(options);
    int calls = 0;
    client.Get(server.Url("/slow"), [&](HttpResult) { ++calls; });
    RunQueueUntil([&] { return server.Requests() == 1; });
    auto started = std::chrono::steady_clock::now();
    client.Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    engine::MainThreadQueue::Main().RunPending(realTime);
    EXPECT_EQ(calls, 0);

    std::optional<HttpResult> late;
    client.Get(server.Url("/ok"), [&](HttpResult r) { late = std::move(r); });
    ASSERT_TRUE(RunQueueUntil([&] { return late.has_value(); }));
    EXPECT_FALSE(late->hasResponse);
}

}  // namespace
}  // namespace platformtest
