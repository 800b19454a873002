// Small helpers shared by the network-facing service tests.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace sbtest {

// Calls poll every millisecond until done() holds; gives up after about five seconds so that a
// broken transfer fails the test instead of hanging it.
inline bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done) {
  for (int i = 0; i < 5000; ++i) {
    poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// A cpp-httplib server on the loopback address and a free port, listening on its own thread from
// Start until it is destroyed. Handlers that wait should give up once stopping() holds.
class LoopbackServer {
 public:
  LoopbackServer() = default;
  ~LoopbackServer() { Stop(); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return server_; }
  bool stopping() const { return stopping_; }
  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Binds and starts listening; false when either fails.
  bool Start() {
    // A proxy from the environment would take loopback requests elsewhere.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      unsetenv(name);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server_.is_running();
  }

  void Stop() {
    stopping_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
};

}  // namespace sbtest
