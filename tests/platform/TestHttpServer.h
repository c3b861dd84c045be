#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct ssl_ctx_st;

namespace platformtest {

// A tiny HTTP/1.1 server on 127.0.0.1 (a free port) for the HTTP client's tests; one thread per connection,
// every connection closed after one answer. Paths:
//   /ok                 200 "hello"
//   /missing            404 "not found"
//   /binary             200, the 256 byte values 0..255
//   /redirect           302 to /ok
//   /hop/N              302 to /hop/N-1; /hop/0 answers 200 "landed"
//   /redirect-to-file   302 to file:///etc/hostname
//   /redirect-to-ftp    302 to ftp://127.0.0.1/
//   /size/N             200 with Content-Length N and N bytes 'x'
//   /stream/N           200 without Content-Length, N bytes 'x' then the connection closes
//   /slow               never answers (until the server stops)
// and any path given to Route or RouteRedirect, which win over these. A query ("?...") is not part of the path.
// An https server (Scheme::Https) speaks TLS with a self-signed certificate for 127.0.0.1 made when it starts
// (CertificateFile(): the certificate to trust); its Url() addresses start with "https://".
class TestHttpServer {
public:
    enum class Scheme { Http, Https };
    explicit TestHttpServer(Scheme scheme = Scheme::Http);
    ~TestHttpServer();

    // Answers path with status and body from now on. Any thread.
    void Route(const std::string& path, int status, std::string body);
    // Answers path with a 302 to location (any address) from now on. Any thread.
    void RouteRedirect(const std::string& path, std::string location);
    // How many requests asked for path so far.
    int RequestsFor(const std::string& path) const;

    int Port() const { return port; }
    std::string Url(std::string_view path) const;
    int Requests() const { return requests.load(); }
    // The PEM file of an https server's certificate (its own temporary file); "" for http.
    const std::string& CertificateFile() const { return certificateFile; }

    // A port on 127.0.0.1 on which nothing listens.
    static int UnusedPort();

private:
    void Serve();
    void Handle(int connection);

    Scheme scheme;
    ssl_ctx_st* tls = nullptr;
    std::string certificateFile;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    std::thread acceptor;
    std::mutex mutex;
    std::vector<std::thread> handlers;
    struct Answer {
        int status;
        std::string body;
        std::string location;  // a redirect's target, else ""
    };
    mutable std::mutex routesMutex;
    std::map<std::string, Answer> routes;
    std::map<std::string, int> requestsByPath;
};

}  // namespace platformtest
