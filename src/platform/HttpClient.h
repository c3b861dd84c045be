#pragma once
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
    // Stops every transfer and waits for the worker. Completions of unfinished requests are not delivered.
    // Later requests complete with no response. Called at shutdown; the destructor does it too.
    virtual void Shutdown() = 0;
};

}  // namespace platform
