#include "platform/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace platformtest {
namespace {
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

void SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) return;  // the client gave up
        data.remove_prefix(static_cast<size_t>(sent));
    }
}

std::string Response(int status, std::string_view reason, std::string_view body, std::string_view extraHeaders = {}) {
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n" + std::string(extraHeaders) + "\r\n" +
           std::string(body);
}

std::string Redirect(std::string_view location) {
    return Response(302, "Found", "", "Location: " + std::string(location) + "\r\n");
}

long long Number(std::string_view text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return text.empty() ? -1 : value;
}
}  // namespace

TestHttpServer::TestHttpServer() {
    listener = Listen(port);
    ::listen(listener, 64);
    acceptor = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer() {
    stopping = true;
    acceptor.join();
    ::close(listener);
    std::lock_guard lock(mutex);
    for (auto& handler : handlers) handler.join();
}

std::string TestHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

int TestHttpServer::UnusedPort() {
    int unused = 0;
    int fd = Listen(unused);
    ::close(fd);  // bound but never listened on, and now released: connections are refused
    return unused;
}

void TestHttpServer::Route(const std::string& path, int status, std::string body) {
    std::lock_guard lock(routesMutex);
    routes[path] = Answer{status, std::move(body)};
}

int TestHttpServer::RequestsFor(const std::string& path) const {
    std::lock_guard lock(routesMutex);
    auto it = requestsByPath.find(path);
    return it == requestsByPath.end() ? 0 : it->second;
}

void TestHttpServer::Serve() {
    while (!stopping) {
        pollfd entry{listener, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0) continue;
        int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0) continue;
        std::lock_guard lock(mutex);
        handlers.emplace_back([this, connection] {
            Handle(connection);
            ::close(connection);
        });
    }
}

void TestHttpServer::Handle(int connection) {
    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos && !stopping) {
        pollfd entry{connection, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0) continue;
        ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        request.append(buffer, static_cast<size_t>(got));
    }
    ++requests;
    // "GET /path HTTP/1.1"
    size_t start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);
    std::optional<Answer> routed;
    {
        std::lock_guard lock(routesMutex);
        ++requestsByPath[path];
        if (auto it = routes.find(path); it != routes.end()) routed = it->second;
    }
    if (routed) {
        return SendAll(connection, Response(routed->status, routed->status == 200 ? "OK" : "Status", routed->body));
    }

    if (path == "/ok") return SendAll(connection, Response(200, "OK", "hello"));
    if (path == "/missing") return SendAll(connection, Response(404, "Not Found", "not found"));
    if (path == "/binary") {
        std::string body;
        for (int i = 0; i < 256; ++i) body.push_back(static_cast<char>(i));
        return SendAll(connection, Response(200, "OK", body));
    }
    if (path == "/redirect") return SendAll(connection, Redirect("/ok"));
    if (path == "/redirect-to-file") return SendAll(connection, Redirect("file:///etc/hostname"));
    if (path == "/redirect-to-ftp") return SendAll(connection, Redirect("ftp://127.0.0.1/"));
    if (path.rfind("/hop/", 0) == 0) {
        long long hops = Number(std::string_view(path).substr(5));
        if (hops == 0) return SendAll(connection, Response(200, "OK", "landed"));
        return SendAll(connection, Redirect("/hop/" + std::to_string(hops - 1)));
    }
    if (path.rfind("/size/", 0) == 0) {
        long long size = Number(std::string_view(path).substr(6));
        return SendAll(connection, Response(200, "OK", std::string(static_cast<size_t>(size), 'x')));
    }
    if (path.rfind("/stream/", 0) == 0) {
        long long size = Number(std::string_view(path).substr(8));
        SendAll(connection, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        std::string chunk(4096, 'x');
        for (long long sent = 0; sent < size && !stopping; sent += static_cast<long long>(chunk.size())) {
            SendAll(connection, std::string_view(chunk).substr(0, static_cast<size_t>(std::min<long long>(
                                                                     static_cast<long long>(chunk.size()), size - sent))));
        }
        return;
    }
    if (path == "/slow") {
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return;
    }
    SendAll(connection, Response(404, "Not Found", "no such test path"));
}

}  // namespace platformtest
