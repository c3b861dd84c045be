/*
 * Fetches http and https addresses on one worker thread and posts each outcome to the main-thread
 * queue. Get checks the request, puts it in a list under the mutex and starts or wakes the worker.
 * The worker takes over the list, drives its transfers together through libcurl's multi interface
 * and posts their results; refused requests go back through the same queue. Shutdown has to end
 * the worker before it frees the multi handle, and requests still unfinished then are dropped
 * without a call to their callback.
 */
#include "platform/CurlHttpClient.h"

// The library is reached through a table of its functions, filled when the first request's worker starts: the
// game starts without libcurl and the thirty libraries it brings.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/NumberText.h"
#include "platform/LoggedAddress.h"

namespace platform {

namespace {
void LogError(const std::string& message) { engine::Log::Error("#CurlHttpClient: " + message); }

// libcurl's functions as the loaded library has them; null members until Load succeeded.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    std::string error;  // why it is not loaded
};

// Loads the library once for the process (any thread) and initialises it; the table stays valid to the end.
const Curl& LoadCurl() {
    static Curl curl;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = nullptr;
        for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}) {
            if ((library = SDL_LoadObject(name))) break;
        }
        if (!library) {
            curl.error = std::string("cannot load libcurl: ") + SDL_GetError();
            return;
        }
        // Filled apart from the shared table, which is assigned only once every function is bound
        // and the library has started. A failed load therefore leaves the shared members null and
        // only sets error.
        Curl loaded;
        bool complete = true;
        auto bind = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(SDL_LoadFunction(library, name));
            complete = complete && function != nullptr;
        };
        bind(loaded.globalInit, "curl_global_init");
        bind(loaded.easyInit, "curl_easy_init");
        bind(loaded.easySetopt, "curl_easy_setopt");
        bind(loaded.easyGetinfo, "curl_easy_getinfo");
        bind(loaded.easyStrerror, "curl_easy_strerror");
        bind(loaded.easyCleanup, "curl_easy_cleanup");
        bind(loaded.multiInit, "curl_multi_init");
        bind(loaded.multiAddHandle, "curl_multi_add_handle");
        bind(loaded.multiRemoveHandle, "curl_multi_remove_handle");
        bind(loaded.multiPerform, "curl_multi_perform");
        bind(loaded.multiInfoRead, "curl_multi_info_read");
        bind(loaded.multiPoll, "curl_multi_poll");
        bind(loaded.multiWakeup, "curl_multi_wakeup");
        bind(loaded.multiCleanup, "curl_multi_cleanup");
        if (!complete) {
            curl.error = "the loaded libcurl lacks functions (older than 7.68)";
            // None of its functions has been called yet, so unloading leaves nothing of it in use.
            SDL_UnloadObject(library);
            return;
        }
        if (loaded.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            curl.error = "libcurl does not start";
            return;  // stays loaded: a failed start may leave parts of it in use
        }
        curl = loaded;
    });
    return curl;
}

bool StartsWithHttps(const std::string& url) {
    static constexpr std::string_view prefix = "https://";
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
}

// At least 1, because libcurl reads 0 as its default or as no limit; 2.0e9 still fits a 32-bit
// long. 2.5 s gives 2500 and 0.0001 s gives 1.
long Milliseconds(double seconds) { return static_cast<long>(std::clamp(seconds * 1000.0, 1.0, 2.0e9)); }
}  // namespace

// One request from Get to its completion. libcurl keeps pointers to this object and its error
// buffer, so it lives on the heap behind a unique_ptr and keeps its address while the lists that
// own it change.
struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    std::string url;
    Completion onComplete;
    std::vector<std::uint8_t> body;
    std::int64_t maxBodyBytes = 0;
    bool oversized = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) LoadCurl().easyCleanup(easy);
    }
};

CurlHttpClient::CurlHttpClient(const PlatformOptions& options, std::string trustedCertificates)
    : options(options), trustedCertificates(std::move(trustedCertificates)) {}

CurlHttpClient::~CurlHttpClient() { Shutdown(); }

bool CurlHttpClient::IsHttpAddress(const std::string& url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    return (startsWith("http://") && url.size() > 7) || (startsWith("https://") && url.size() > 8);
}

const char* CurlHttpClient::RedirectProtocols(const std::string& url) {
    return StartsWithHttps(url) ? "https" : "http,https";
}

void CurlHttpClient::Complete(Completion onComplete, HttpResult result) {
    // The task is mutable so that the result, body included, can be moved on to the callback
    // instead of copied.
    engine::MainThreadQueue::Main().Post([onComplete = std::move(onComplete), result = std::move(result)]() mutable {
        if (onComplete) onComplete(std::move(result));
    });
}

void CurlHttpClient::Get(const std::string& url, Completion onComplete) {
    Get(url, options.httpMaxBodyBytes, std::move(onComplete));
}

void CurlHttpClient::Get(const std::string& url, std::int64_t maxBodyBytes, Completion onComplete) {
    auto fail = [&](std::string error) {
        HttpResult result;
        result.error = std::move(error);
        Complete(std::move(onComplete), std::move(result));
    };
    if (!IsHttpAddress(url)) return fail("only http and https addresses are fetched");
    if (options.offline) return fail("offline");

    auto transfer = std::make_unique<Transfer>();
    transfer->url = url;
    transfer->onComplete = std::move(onComplete);
    // A caller can lower the limit but not raise it: with 1000 in the options, 200 stays 200 and
    // 5000 becomes 1000.
    transfer->maxBodyBytes = std::min(options.httpMaxBodyBytes, maxBodyBytes);

    std::lock_guard lock(mutex);
    if (shutDown || !libraryError.empty()) {
        // The callback was moved into the transfer above, and fail takes it from onComplete, so it
        // has to go back first.
        onComplete = std::move(transfer->onComplete);
        return fail(shutDown ? "the HTTP client has shut down" : libraryError);
    }
    incoming.push_back(std::move(transfer));
    // The thread stays joinable after Run has returned, so it is started only once; if Run gave
    // up, libraryError has already refused the request above. A null multi here means that the
    // worker is still starting and will find the request in the list by itself.
    if (!worker.joinable()) {
        worker = std::thread([this] { Run(); });
    } else if (multi) {
        LoadCurl().multiWakeup(static_cast<CURLM*>(multi));
    }
}

bool CurlHttpClient::Configure(Transfer& transfer) const {
    const Curl& curl = LoadCurl();
    transfer.easy = curl.easyInit();
    if (!transfer.easy) return false;
    CURL* easy = transfer.easy;
    // easySetopt is variadic and converts nothing, so each value must have the exact type libcurl
    // reads: long for numbers and switches, curl_off_t for the large size.
    curl.easySetopt(easy, CURLOPT_URL, transfer.url.c_str());
    curl.easySetopt(easy, CURLOPT_HTTPGET, 1L);
    curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocols(transfer.url));
    curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easySetopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.httpMaxRedirects));
    curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.httpConnectTimeoutSeconds));
    curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.httpTotalTimeoutSeconds));
    // Ends a transfer early when the server announces a body above the general limit; the write
    // callback enforces the request's own limit as the bytes arrive.
    curl.easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.httpMaxBodyBytes));
    // Without this libcurl may use signals for time-outs, which does not suit a process with
    // several threads.
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl.easySetopt(easy, CURLOPT_USERAGENT, "Vorlo/0.1");
    if (!trustedCertificates.empty()) curl.easySetopt(easy, CURLOPT_CAINFO, trustedCertificates.c_str());
    curl.easySetopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    // Lets Run get from a finished easy handle back to its Transfer.
    curl.easySetopt(easy, CURLOPT_PRIVATE, &transfer);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_write_callback write = +[](char* data, size_t size, size_t count, void* userData) -> size_t {
        auto* t = static_cast<Transfer*>(userData);
        size_t bytes = size * count;
        // Checked before storing: with a limit of 10 and 8 bytes held, a chunk of 4 would make 12
        // and is refused, while one of 2 is kept. The flag lets Run tell this abort from other
        // write errors.
        if (static_cast<std::int64_t>(t->body.size() + bytes) > t->maxBodyBytes) {
            t->oversized = true;
            return 0;  // aborts the transfer
        }
        t->body.insert(t->body.end(), data, data + bytes);
        return bytes;
    };
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, write);
    return true;
}

void CurlHttpClient::Run() {
    const Curl& curl = LoadCurl();
    CURLM* handle = curl.multiInit ? curl.multiInit() : nullptr;
    {
        // One lock covers both setting the error and emptying the list, so a concurrent Get is
        // either answered here or sees libraryError and fails by itself.
        std::lock_guard lock(mutex);
        if (!handle) {
            // Every request, now and later, completes without a response.
            libraryError = curl.error.empty() ? "cannot start transfers" : curl.error;
            LogError(libraryError);
            for (auto& transfer : incoming) {
                HttpResult result;
                result.error = libraryError;
                Complete(std::move(transfer->onComplete), std::move(result));
            }
            incoming.clear();
            return;
        }
        multi = handle;
    }
    std::vector<std::unique_ptr<Transfer>> active;
    std::vector<std::unique_ptr<Transfer>> fresh;
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            // fresh is empty at this point, so the swap takes every new request and leaves an
            // empty list. The lock is released before any transfer work, so Get does not wait for
            // the network.
            fresh.swap(incoming);
        }
        for (auto& transfer : fresh) {
            if (!Configure(*transfer)) {
                HttpResult result;
                result.error = "cannot create a transfer";
                Complete(std::move(transfer->onComplete), std::move(result));
                continue;
            }
            curl.multiAddHandle(handle, transfer->easy);
            active.push_back(std::move(transfer));
        }
        fresh.clear();
        int running = 0;
        curl.multiPerform(handle, &running);
        int left = 0;
        while (CURLMsg* message = curl.multiInfoRead(handle, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Handle and code are copied out first, as the message is no longer valid after
            // multiRemoveHandle.
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            Transfer* transfer = nullptr;
            curl.easyGetinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
            curl.multiRemoveHandle(handle, easy);
            auto it = std::find_if(active.begin(), active.end(), [&](const auto& t) { return t.get() == transfer; });
            if (it == active.end()) continue;
            // done now owns the easy handle, which stays usable for the queries below and is freed
            // at the end of this round, after its removal from the multi handle.
            std::unique_ptr<Transfer> done = std::move(*it);
            active.erase(it);

            HttpResult result;
            // CURLE_OK means that a response arrived, whatever its status: a 404 also has
            // hasResponse set and keeps its body.
            if (code == CURLE_OK) {
                curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
                result.hasResponse = true;
                result.body = std::move(done->body);
            } else {
                if (done->oversized || code == CURLE_FILESIZE_EXCEEDED) {
                    result.error = "body larger than " + engine::NumberText::Integer(done->maxBodyBytes) + " bytes";
                } else {
                    result.error = done->errorBuffer[0] ? done->errorBuffer : curl.easyStrerror(code);
                }
                LogError(LoggedAddress::Of(done->url) + ": " + result.error);
            }
            Complete(std::move(done->onComplete), std::move(result));
        }
        // Waits for network activity or a wakeup, at most 1000 ms. A wakeup sent before this call
        // makes it return at once, so a request queued since the swap is not held up.
        curl.multiPoll(handle, nullptr, 0, 1000, nullptr);
    }
    // Easy handles have to leave the multi handle before they are freed, which happens when active
    // goes out of scope.
    for (auto& transfer : active) curl.multiRemoveHandle(handle, transfer->easy);
    if (!active.empty()) {
        engine::Log::Info("#CurlHttpClient: " + engine::NumberText::Integer(static_cast<long long>(active.size())) +
                          " unfinished request(s) dropped at shutdown");
    }
}

void CurlHttpClient::Shutdown() {
    {
        std::lock_guard lock(mutex);
        if (shutDown) return;
        shutDown = true;
        stopping = true;
        // While multi is still null there is nothing to wake: the worker sees stopping at its
        // first check of the loop.
        if (multi) LoadCurl().multiWakeup(static_cast<CURLM*>(multi));
    }
    // Joined without holding the mutex, which Run needs in order to see stopping. Once it has
    // ended and Get refuses new requests, the list and the multi handle can be used here without
    // the lock.
    if (worker.joinable()) worker.join();
    incoming.clear();
    if (multi) LoadCurl().multiCleanup(static_cast<CURLM*>(multi));
    multi = nullptr;
}

}  // namespace platform
