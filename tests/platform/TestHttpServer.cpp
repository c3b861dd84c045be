/*
 * Serves canned answers over real loopback sockets, plain or TLS. The acceptor thread runs Serve,
 * which starts one thread per connection; each runs Handle, which reads the request head through a
 * Stream, looks for a routed answer first and then for a built-in path. Tests add routes and read
 * counts from their own thread, so these maps share routesMutex. The atomic stopping flag ends the
 * waiting loops, which is why socket waits are cut into 20 ms polls.
 */
#include "platform/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace platformtest {
namespace {
// Binding to port 0 lets the system pick a free port, and getsockname then tells which one it was.
// The socket is bound but not yet listening, so the caller decides when connections are accepted.
int Listen(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket");
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind");
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// One send may take only part of the data, so the loop drops what went out and tries again with
// the rest.
void SendRaw(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) return;  // the client gave up
        data.remove_prefix(static_cast<size_t>(sent));
    }
}

// A TLS context serving a fresh self-signed P-256 certificate for the address 127.0.0.1; its PEM goes to
// pemFile. Null when OpenSSL fails.
SSL_CTX* SelfSignedContext(const std::string& pemFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    SSL_CTX* context = nullptr;
    // Success is carried along in made: once it is false the later stages are skipped, yet the
    // frees at the end still run, as they accept null.
    bool made = key && certificate;
    if (made) {
        // The field counts from zero, so 2 means X.509 version 3, which extensions need.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from an hour ago until a day ahead, so a slightly different clock does not reject
        // it.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificate, name);
        X509V3_CTX extensions;
        X509V3_set_ctx_nodb(&extensions);
        X509V3_set_ctx(&extensions, certificate, certificate, nullptr, nullptr, 0);
        // Clients match an IP address against the subject alternative name, and CA:TRUE lets the
        // certificate act as its own trust anchor.
        const std::pair<int, const char*> wanted[] = {{NID_subject_alt_name, "IP:127.0.0.1"},
                                                      {NID_basic_constraints, "critical,CA:TRUE"}};
        for (const auto& [nid, value] : wanted) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &extensions, nid, value);
            made = made && extension && X509_add_ext(certificate, extension, -1) == 1;
            // X509_add_ext stores a copy, so the extension is freed here either way.
            X509_EXTENSION_free(extension);
        }
        // Signing comes last because the signature covers all the fields set above.
        made = made && X509_sign(certificate, key, EVP_sha256()) > 0;
    }
    if (made) {
        FILE* out = std::fopen(pemFile.c_str(), "w");
        made = out && PEM_write_X509(out, certificate) == 1;
        if (out) std::fclose(out);
    }
    if (made) {
        context = SSL_CTX_new(TLS_server_method());
        // The context takes its own references to certificate and key, so both can be freed below
        // while it lives on.
        if (context && (SSL_CTX_use_certificate(context, certificate) != 1 || SSL_CTX_use_PrivateKey(context, key) != 1)) {
            SSL_CTX_free(context);
            context = nullptr;
        }
    }
    X509_free(certificate);
    EVP_PKEY_free(key);
    return context;
}

// One accepted connection, plain or TLS. TLS runs over memory buffers that this class moves to and from the
// socket itself, so every send is MSG_NOSIGNAL (a client that hung up never raises SIGPIPE).
class Stream {
public:
    // A null context leaves ssl null, which is how the other methods recognise a plain connection.
    // The descriptor stays the caller's to close.
    Stream(int fd, SSL_CTX* context) : fd(fd) {
        if (!context) return;
        ssl = SSL_new(context);
        incoming = BIO_new(BIO_s_mem());
        outgoing = BIO_new(BIO_s_mem());
        SSL_set_bio(ssl, incoming, outgoing);  // ssl owns both now
        SSL_set_accept_state(ssl);
    }
    ~Stream() {
        if (!ssl) return;
        // The closing message is sent only after a finished handshake. SSL_shutdown merely writes
        // it into memory, so it needs the Flush.
        if (open) {
            SSL_shutdown(ssl);
            Flush();
        }
        SSL_free(ssl);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // The TLS handshake (nothing to do for plain connections); false when it fails or takes over 5 s.
    bool Open(const std::atomic<bool>& stopping) {
        if (!ssl) return open = true;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            // With memory buffers SSL_accept never waits: it asks for more input when incoming
            // runs dry. Flush comes before the result is judged, because a finished or failed
            // handshake can also leave bytes for the client.
            int accepted = SSL_accept(ssl);
            Flush();
            if (accepted == 1) return open = true;
            if (SSL_get_error(ssl, accepted) != SSL_ERROR_WANT_READ || stopping ||
                std::chrono::steady_clock::now() > deadline)
                return false;
            if (Fill() < 0) return false;
        }
    }

    // Up to size bytes of what the client sent: 0 when nothing came within 20 ms, -1 at its end or on an error.
    long Receive(char* buffer, size_t size) {
        if (!ssl) {
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0) return 0;
            ssize_t got = ::recv(fd, buffer, size, 0);
            return got > 0 ? got : -1;
        }
        // Reading comes before polling, since TLS may already hold decrypted bytes while the
        // socket is silent. One record may need several rounds of Fill before SSL_read can return
        // anything.
        for (;;) {
            int got = SSL_read(ssl, buffer, static_cast<int>(size));
            if (got > 0) return got;
            Flush();
            if (SSL_get_error(ssl, got) != SSL_ERROR_WANT_READ) return -1;
            if (long filled = Fill(); filled <= 0) return filled;
        }
    }

    void Send(std::string_view data) {
        if (!ssl) return SendRaw(fd, data);
        if (!data.empty()) SSL_write(ssl, data.data(), static_cast<int>(data.size()));
        Flush();
    }

private:
    // Sends what TLS has written.
    void Flush() {
        char chunk[4096];
        int got;
        while ((got = BIO_read(outgoing, chunk, sizeof chunk)) > 0) SendRaw(fd, std::string_view(chunk, got));
    }
    // Hands bytes from the socket to TLS: their count, 0 when none came within 20 ms, -1 at the end.
    long Fill() {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0) return 0;
        char chunk[4096];
        ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) return -1;
        BIO_write(incoming, chunk, static_cast<int>(got));
        return got;
    }

    int fd;
    SSL* ssl = nullptr;
    BIO* incoming = nullptr;
    BIO* outgoing = nullptr;
    bool open = false;
};

// The length counts the body's bytes. Each extra header must bring its own line end, as Redirect
// does, because the blank line that ends the head follows directly.
std::string Response(int status, std::string_view reason, std::string_view body, std::string_view extraHeaders = {}) {
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n" + std::string(extraHeaders) + "\r\n" +
           std::string(body);
}

std::string Redirect(std::string_view location) {
    return Response(302, "Found", "", "Location: " + std::string(location) + "\r\n");
}

// Gives -1 for empty text or any character that is not a digit, a minus sign included: "12" gives
// 12, "-2" gives -1.
long long Number(std::string_view text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return text.empty() ? -1 : value;
}
}  // namespace

// The order matters: the port must be known to name the certificate file, and the TLS context must
// be ready before the acceptor thread starts using it. Clients that connect before the first
// accept wait in the backlog.
TestHttpServer::TestHttpServer(Scheme scheme) : scheme(scheme) {
    listener = Listen(port);
    if (scheme == Scheme::Https) {
        certificateFile = (std::filesystem::temp_directory_path() /
                           ("vorlo-test-certificate-" + std::to_string(::getpid()) + "-" + std::to_string(port) + ".pem"))
                              .string();
        tls = SelfSignedContext(certificateFile);
        // A constructor that throws gets no destructor call, so the socket is closed here.
        if (!tls) {
            ::close(listener);
            throw std::runtime_error("cannot make the test server's certificate");
        }
    }
    ::listen(listener, 64);
    acceptor = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer() {
    stopping = true;
    // The acceptor is joined first, so handlers can no longer grow while its threads are joined.
    // Only then is the TLS context freed, as the handlers use it until they end.
    acceptor.join();
    ::close(listener);
    {
        std::lock_guard lock(mutex);
        for (auto& handler : handlers) handler.join();
    }
    if (tls) SSL_CTX_free(tls);
    if (!certificateFile.empty()) std::remove(certificateFile.c_str());
}

std::string TestHttpServer::Url(std::string_view path) const {
    return std::string(scheme == Scheme::Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) +
           std::string(path);
}

int TestHttpServer::UnusedPort() {
    int unused = 0;
    int fd = Listen(unused);
    ::close(fd);  // bound but never listened on, and now released: connections are refused
    return unused;
}

void TestHttpServer::Route(const std::string& path, int status, std::string body) {
    std::lock_guard lock(routesMutex);
    routes[path] = Answer{status, std::move(body), ""};
}

void TestHttpServer::RouteRedirect(const std::string& path, std::string location) {
    std::lock_guard lock(routesMutex);
    // Handle recognises a redirect by its non-empty location, and Redirect writes the 302 itself.
    routes[path] = Answer{302, "", std::move(location)};
}

int TestHttpServer::RequestsFor(const std::string& path) const {
    std::lock_guard lock(routesMutex);
    auto it = requestsByPath.find(path);
    return it == requestsByPath.end() ? 0 : it->second;
}

void TestHttpServer::Serve() {
    while (!stopping) {
        pollfd entry{listener, POLLIN, 0};
        // The timeout brings the loop back to check stopping, where a bare accept could block for
        // good.
        if (::poll(&entry, 1, 20) <= 0) continue;
        int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0) continue;
        std::lock_guard lock(mutex);
        // The socket is closed only after Handle returns, when the Stream's destructor has already
        // sent its TLS goodbye.
        handlers.emplace_back([this, connection] {
            Handle(connection);
            ::close(connection);
        });
    }
}

void TestHttpServer::Handle(int socket) {
    Stream connection(socket, tls);
    if (!connection.Open(stopping)) return;
    std::string request;
    char buffer[2048];
    // Reads up to the blank line that ends the head. A Receive of 0 bytes appends nothing and just
    // checks stopping again.
    while (request.find("\r\n\r\n") == std::string::npos && !stopping) {
        long got = connection.Receive(buffer, sizeof buffer);
        if (got < 0) return;
        request.append(buffer, static_cast<size_t>(got));
    }
    // Connections that fail the handshake or end before the blank line have returned above, so
    // they are not counted.
    ++requests;
    // "GET /path?query HTTP/1.1"; routes and counts go by the path alone
    size_t start = request.find(' ') + 1;
    // For "GET /ok?x=1 HTTP/1.1" start is 4 and the next space is at 11, giving "/ok?x=1", which
    // is then cut to "/ok".
    std::string path = request.substr(start, request.find(' ', start) - start);
    path = path.substr(0, path.find('?'));
    std::optional<Answer> routed;
    {
        // The answer is copied under the lock, so a slow client never holds up Route. Counting
        // before answering means a test that has its answer also sees the request counted.
        std::lock_guard lock(routesMutex);
        ++requestsByPath[path];
        if (auto it = routes.find(path); it != routes.end()) routed = it->second;
    }
    if (routed && !routed->location.empty()) return connection.Send(Redirect(routed->location));
    if (routed) {
        return connection.Send(Response(routed->status, routed->status == 200 ? "OK" : "Status", routed->body));
    }

    if (path == "/ok") return connection.Send(Response(200, "OK", "hello"));
    if (path == "/missing") return connection.Send(Response(404, "Not Found", "not found"));
    if (path == "/binary") {
        std::string body;
        for (int i = 0; i < 256; ++i) body.push_back(static_cast<char>(i));
        return connection.Send(Response(200, "OK", body));
    }
    if (path == "/redirect") return connection.Send(Redirect("/ok"));
    if (path == "/redirect-to-file") return connection.Send(Redirect("file:///etc/hostname"));
    if (path == "/redirect-to-ftp") return connection.Send(Redirect("ftp://127.0.0.1/"));
    // "/hop/2" leads to "/hop/1", then "/hop/0", which lands: three requests for two redirects.
    if (path.rfind("/hop/", 0) == 0) {
        long long hops = Number(std::string_view(path).substr(5));
        if (hops == 0) return connection.Send(Response(200, "OK", "landed"));
        return connection.Send(Redirect("/hop/" + std::to_string(hops - 1)));
    }
    if (path.rfind("/size/", 0) == 0) {
        long long size = Number(std::string_view(path).substr(6));
        return connection.Send(Response(200, "OK", std::string(static_cast<size_t>(size), 'x')));
    }
    if (path.rfind("/stream/", 0) == 0) {
        long long size = Number(std::string_view(path).substr(8));
        connection.Send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        std::string chunk(4096, 'x');
        // Size 5000 goes out as 4096 and then 904 bytes. With no length in the head, the closing
        // connection marks the body's end.
        for (long long sent = 0; sent < size && !stopping; sent += static_cast<long long>(chunk.size())) {
            connection.Send(std::string_view(chunk).substr(0, static_cast<size_t>(std::min<long long>(
                                                                     static_cast<long long>(chunk.size()), size - sent))));
        }
        return;
    }
    // Holds this handler thread until the destructor sets stopping, then closes without an answer.
    if (path == "/slow") {
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return;
    }
    connection.Send(Response(404, "Not Found", "no such test path"));
}

}  // namespace platformtest
