// A tiny HTTP/1.0 server for tests, on 127.0.0.1 at a port the system picks.
// One thread accepts connections and answers each by the request's path:
//   Serve(path, status, body)   that status and body, then closes
//   Redirect(path, location)    302 with that Location
//   Close(path)                 closes the connection without a word
//   Silence(path)               reads the request and never answers (the
//                               connection stays open until the server stops)
//   Delay(path, seconds)        waits that long before doing what the path's
//                               route says (the server does nothing else meanwhile)
// Unknown paths get 404. Every request path is recorded in order, and each
// request's head (its request line and headers).
// Stops, and closes what it holds, when destroyed; it never reaches beyond
// the loopback address.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LocalHttpServer {
 public:
  LocalHttpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Loop(); });
  }
  ~LocalHttpServer() {
    stop_ = true;
    thread_.join();
    for (int fd : held_) close(fd);
    close(listener_);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void Serve(const std::string& path, int status, std::string body) {
    Set(path, {Kind::Answer, status, std::move(body), {}, 0.0});
  }
  void Redirect(const std::string& path, std::string location) {
    Set(path, {Kind::Answer, 302, {}, std::move(location), 0.0});
  }
  void Close(const std::string& path) { Set(path, {Kind::Close, 0, {}, {}, 0.0}); }
  void Silence(const std::string& path) { Set(path, {Kind::Silent, 0, {}, {}, 0.0}); }
  void Delay(const std::string& path, double seconds) {
    std::lock_guard lock(mutex_);
    routes_[path].delay = seconds;
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int port() const { return port_; }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::vector<std::string> heads() const {
    std::lock_guard lock(mutex_);
    return heads_;
  }
  int connections() const { return connections_; }

  // An address on the loopback where nothing listens: a connection is refused.
  static std::string RefusingUrl() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);  // bound, never listened to, now free again
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  }

 private:
  enum class Kind { Answer, Close, Silent };
  struct Route {  // the default is what an unknown path gets
    Kind kind = Kind::Answer;
    int status = 404;
    std::string body = "not found";
    std::string location;
    double delay = 0.0;
  };

  void Set(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }

  void Loop() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      Handle(fd);
    }
  }

  void Handle(int fd) {
    std::string request;
    // A bound on a client that never finishes its request, not a timing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && !stop_ &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const std::size_t start = request.find(' ');
    const std::size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    const std::string path = end == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
    Route route;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(path);
      heads_.push_back(request.substr(0, request.find("\r\n\r\n")));
      if (auto found = routes_.find(path); found != routes_.end()) route = found->second;
    }
    if (route.delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(route.delay));
    if (route.kind == Kind::Silent) {
      held_.push_back(fd);
      return;
    }
    if (route.kind == Kind::Answer) {
      std::string response = "HTTP/1.0 " + std::to_string(route.status) +
                             " Status\r\nContent-Length: " + std::to_string(route.body.size()) +
                             "\r\nConnection: close\r\n";
      if (!route.location.empty()) response += "Location: " + route.location + "\r\n";
      response += "\r\n" + route.body;
      for (std::size_t sent = 0; sent < response.size();) {
        const ssize_t n = send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
    }
    close(fd);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::vector<std::string> requests_;
  std::vector<std::string> heads_;
  std::vector<int> held_;  // silent connections, touched by the server thread only until it stops
  std::thread thread_;
};

}  // namespace testing_support
