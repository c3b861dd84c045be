/*
 * Hands each accepted GET to the page's script under a number and matches the answer to its
 * request by that number. Get records the request in the client's pending map and the client in
 * Owners, then starts the fetch; the page answers through vorlo_web_http_answer, and Answer
 * removes both entries and posts the completion. Refused requests take the same queue, so a caller
 * sees one kind of completion. Shutdown removes the entries without completing them.
 */
#include "platform/WebHttpClient.h"

#include <emscripten.h>

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/NumberText.h"
#include "platform/LoggedAddress.h"

// The page's side (app/web/pre.js): fetches the address and calls vorlo_web_http_answer once.
EM_JS(void, vorlo_web_fetch, (int id, const char* url, double maxBytes, double headersMs, double totalMs), {
    Module.vorloFetch(id, UTF8ToString(url), maxBytes, headersMs, totalMs);
});
EM_JS(void, vorlo_web_fetch_abort, (int id), { Module.vorloFetchAbort(id); });

namespace platform {
namespace {
// Shared by all clients, because Owners is keyed by the id alone.
int nextId = 1;

// http:// or https:// (any case) and something after it.
bool IsHttpAddress(const std::string& url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// Requests under way, of every client (the page answers by id).
std::unordered_map<int, WebHttpClient*>& Owners() {
    static std::unordered_map<int, WebHttpClient*> owners;
    return owners;
}
}  // namespace

WebHttpClient::WebHttpClient(const PlatformOptions& options) : options(options) {}

WebHttpClient::~WebHttpClient() { Shutdown(); }

void WebHttpClient::Complete(Completion onComplete, HttpResult result) {
    // The posted call holds only the completion and the result, not the client, so it can still
    // run after the client is gone.
    engine::MainThreadQueue::Main().Post([onComplete = std::move(onComplete), result = std::move(result)]() mutable {
        if (onComplete) onComplete(std::move(result));
    });
}

void WebHttpClient::Get(const std::string& url, Completion onComplete) {
    auto fail = [&](std::string error) {
        HttpResult result;
        result.error = std::move(error);
        Complete(std::move(onComplete), std::move(result));
    };
    if (!IsHttpAddress(url)) return fail("only http and https addresses are fetched");
    if (options.offline) return fail("offline");
    if (shutDown) return fail("the HTTP client has shut down");
    const int id = nextId++;
    // Both entries are made before the fetch starts, so that an answer finds them however early it
    // comes.
    pending.emplace(id, Request{url, std::move(onComplete)});
    Owners()[id] = this;
    vorlo_web_fetch(id, url.c_str(), static_cast<double>(options.httpMaxBodyBytes),
                    options.httpConnectTimeoutSeconds * 1000.0, options.httpTotalTimeoutSeconds * 1000.0);
}

void WebHttpClient::Shutdown() {
    shutDown = true;
    for (auto& [id, request] : pending) {
        // The owner goes before the abort: an answer to an aborted request then finds no owner and
        // cannot erase from pending during this loop.
        Owners().erase(id);
        vorlo_web_fetch_abort(id);
    }
    pending.clear();
}

void WebHttpClient::Answer(int id, int status, std::uint8_t* body, std::size_t length, const char* error) {
    auto owner = Owners().find(id);
    if (owner == Owners().end()) {
        // The request was dropped by Shutdown, but the body still has to be freed here.
        std::free(body);
        return;
    }
    WebHttpClient* client = owner->second;
    Owners().erase(owner);
    auto it = client->pending.find(id);
    // Moved out before the erase, which destroys the map's copy; the url and completion are needed
    // below.
    Request request = std::move(it->second);
    client->pending.erase(it);
    HttpResult result;
    if (status > 0) {
        result.hasResponse = true;
        result.status = status;
        result.body.assign(body, body + length);
    } else {
        result.error = error && *error ? error : "no response";
        engine::Log::Error("#WebHttpClient: " + LoggedAddress::Of(request.url) + ": " + result.error);
    }
    std::free(body);
    Complete(std::move(request.onComplete), std::move(result));
}

}  // namespace platform

// C linkage and EMSCRIPTEN_KEEPALIVE keep this callable by name from the page; a negative length
// counts as 0.
extern "C" EMSCRIPTEN_KEEPALIVE void vorlo_web_http_answer(int id, int status, std::uint8_t* body, int length,
                                                            const char* error) {
    platform::WebHttpClient::Answer(id, status, body, length > 0 ? static_cast<std::size_t>(length) : 0, error);
}
