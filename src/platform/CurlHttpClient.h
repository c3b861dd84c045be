#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/PlatformOptions.h"

namespace platform {

// HttpClient on libcurl. One worker thread (started by the first request) loads the library (once for the
// process: the game starts without it) and runs every transfer at once through a multi handle; without a loadable
// libcurl every request completes with no response. Only http and https, also for redirects (at most httpMaxRedirects); connect and
// total time-outs and the largest body from the options. With offline, every request completes with no
// response.
class CurlHttpClient : public HttpClient {
public:
    // trustedCertificates: a PEM file of the certificates that https servers are checked against instead of
    // the system's (tests serve https on 127.0.0.1 with a certificate of their own); "" for the system's.
    explicit CurlHttpClient(const PlatformOptions& options, std::string trustedCertificates = {});
    ~CurlHttpClient() override;

    void Get(const std::string& url, Completion onComplete) override;
    void Get(const std::string& url, std::int64_t maxBodyBytes, Completion onComplete) override;
    void Shutdown() override;

    // Whether an address may be fetched: it starts with http:// or https:// (any case).
    static bool IsHttpAddress(const std::string& url);
    // The schemes a redirect of a request for url may go to: never from https down to plain http.
    static const char* RedirectProtocols(const std::string& url);

private:
    struct Transfer;
    void Run();
    // The transfer's easy handle made and set up from the options (worker); false when it cannot be made.
    bool Configure(Transfer& transfer) const;
    static void Complete(Completion onComplete, HttpResult result);

    PlatformOptions options;
    std::string trustedCertificates;
    std::mutex mutex;                              // guards incoming, stopping, shutDown, libraryError, multi
    std::vector<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    bool shutDown = false;
    std::string libraryError;                      // why the worker could not start transfers; empty while it can
    void* multi = nullptr;                         // CURLM*, made and used by the worker
    std::thread worker;
};

}  // namespace platform
