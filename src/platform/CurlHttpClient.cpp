#include "platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/NumberText.h"
#include "platform/LoggedAddress.h"

namespace platform {

struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    std::string url;
    Completion onComplete;
    std::vector<std::uint8_t> body;
    std::int64_t maxBodyBytes = 0;
    bool oversized = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {
void LogError(const std::string& message) { engine::Log::Error("#CurlHttpClient: " + message); }

bool StartsWithHttps(const std::string& url) {
    static constexpr std::string_view prefix = "https://";
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
}

long Milliseconds(double seconds) { return static_cast<long>(std::clamp(seconds * 1000.0, 1.0, 2.0e9)); }

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

CurlHttpClient::CurlHttpClient(const PlatformOptions& options, std::string trustedCertificates)
    : options(options), trustedCertificates(std::move(trustedCertificates)) {
    GlobalInit();
}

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
    engine::MainThreadQueue::Main().Post([onComplete = std::move(onComplete), result = std::move(result)]() mutable {
        if (onComplete) onComplete(std::move(result));
    });
}

void CurlHttpClient::Get(const std::string& url, Completion onComplete) {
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
    transfer->maxBodyBytes = options.httpMaxBodyBytes;
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        onComplete = std::move(transfer->onComplete);
        return fail("cannot create a transfer");
    }
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocols(transfer->url));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.httpMaxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.httpConnectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.httpTotalTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.httpMaxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Vorlo/0.1");
    if (!trustedCertificates.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, trustedCertificates.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* userData) -> size_t {
            auto* t = static_cast<Transfer*>(userData);
            size_t bytes = size * count;
            if (static_cast<std::int64_t>(t->body.size() + bytes) > t->maxBodyBytes) {
                t->oversized = true;
                return 0;  // aborts the transfer
            }
            t->body.insert(t->body.end(), data, data + bytes);
            return bytes;
        });

    std::lock_guard lock(mutex);
    if (shutDown) {
        onComplete = std::move(transfer->onComplete);
        return fail("the HTTP client has shut down");
    }
    incoming.push_back(std::move(transfer));
    if (!worker.joinable()) {
        multi = curl_multi_init();
        worker = std::thread([this] { Run(); });
    } else {
        curl_multi_wakeup(static_cast<CURLM*>(multi));
    }
}

void CurlHttpClient::Run() {
    auto* handle = static_cast<CURLM*>(multi);
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            for (auto& transfer : incoming) {
                curl_multi_add_handle(handle, transfer->easy);
                active.push_back(std::move(transfer));
            }
            incoming.clear();
        }
        int running = 0;
        curl_multi_perform(handle, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(handle, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
            curl_multi_remove_handle(handle, easy);
            auto it = std::find_if(active.begin(), active.end(), [&](const auto& t) { return t.get() == transfer; });
            if (it == active.end()) continue;
            std::unique_ptr<Transfer> done = std::move(*it);
            active.erase(it);

            HttpResult result;
            if (code == CURLE_OK) {
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
                result.hasResponse = true;
                result.body = std::move(done->body);
            } else {
                if (done->oversized || code == CURLE_FILESIZE_EXCEEDED) {
                    result.error = "body larger than " + engine::NumberText::Integer(done->maxBodyBytes) + " bytes";
                } else {
                    result.error = done->errorBuffer[0] ? done->errorBuffer : curl_easy_strerror(code);
                }
                LogError(LoggedAddress::Of(done->url) + ": " + result.error);
            }
            Complete(std::move(done->onComplete), std::move(result));
        }
        curl_multi_poll(handle, nullptr, 0, 1000, nullptr);
    }
    for (auto& transfer : active) curl_multi_remove_handle(handle, transfer->easy);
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
        if (multi) curl_multi_wakeup(static_cast<CURLM*>(multi));
    }
    if (worker.joinable()) worker.join();
    incoming.clear();
    if (multi) curl_multi_cleanup(static_cast<CURLM*>(multi));
    multi = nullptr;
}

}  // namespace platform
