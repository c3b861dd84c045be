#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/HttpClient.h"
#include "platform/PlatformOptions.h"

namespace platform {

// HttpClient in a browser page: every request goes through the browser's fetch (the page's script, app/web), which
// follows redirects itself and answers only what the server allows this page's origin to read (cross-origin
// requests need the server's Access-Control-Allow-Origin; a refused one comes back with no response, and the game
// goes on). Same limits as the desktop's: only http and https, the largest body (a larger one is cut off and
// comes back with no response), the time to the response's headers (the connect time-out) and the total time.
// With offline, every request completes with no response. Completions run from the main-thread queue.
class WebHttpClient : public HttpClient {
public:
    explicit WebHttpClient(const PlatformOptions& options);
    ~WebHttpClient() override;

    void Get(const std::string& url, Completion onComplete) override;
    void Shutdown() override;

    // The page's answer to request `id`: status > 0 with the whole body (owned by the callee, freed here), or
    // status 0 with why there is none.
    static void Answer(int id, int status, std::uint8_t* body, std::size_t length, const char* error);

private:
    struct Request {
        std::string url;
        Completion onComplete;
    };
    static void Complete(Completion onComplete, HttpResult result);

    PlatformOptions options;
    bool shutDown = false;
    std::unordered_map<int, Request> pending;  // by request id
};

}  // namespace platform
