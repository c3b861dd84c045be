#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/HttpResult.h"

namespace platform {

// HTTP GET requests. Get is called on the main thread; the transfer runs elsewhere and onComplete runs on
// the main thread (from engine::MainThreadQueue::Main()), exactly once per request, never inside Get.
// Requests run concurrently and complete in any order.
class HttpClient {
public:
    using Completion = std::function<void(HttpResult result)>;

    virtual ~HttpClient() = default;

    virtual void Get(const std::string& url, Completion onComplete) = 0;
    // The same with a smaller limit on the body than the client's own: a longer body completes with no
    // response. A client that cannot stop a transfer early drops the body once it has arrived.
    virtual void Get(const std::string& url, std::int64_t maxBodyBytes, Completion onComplete) {
        Get(url, [maxBodyBytes, onComplete = std::move(onComplete)](HttpResult result) {
            if (static_cast<std::int64_t>(result.body.size()) > maxBodyBytes) {
                result = HttpResult{};
                result.error = "body larger than " + std::to_string(maxBodyBytes) + " bytes";
            }
            if (onComplete) onComplete(std::move(result));
        });
    }
    // Stops every transfer and waits for the worker. Completions of unfinished requests are not delivered.
    // Later requests complete with no response. Called at shutdown; the destructor does it too.
    virtual void Shutdown() = 0;
};

}  // namespace platform
