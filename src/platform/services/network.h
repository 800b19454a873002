// Internet reachability and ICMP ping. Pings use non-blocking sockets that are looked at only in
// Network::Poll (once per frame), so a ping never holds up a frame. Scripts can fix both answers.
// A browser has no ICMP: there a ping is a timed web request to the page's ping address.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class PingRequest {
 public:
  const std::string& ip() const { return ip_; }
  bool done() const { return done_; }
  bool ok() const { return ok_; }
  // Reply time in milliseconds; -1 until a reply came, and for a failed ping.
  int timeMs() const { return timeMs_; }

 private:
  friend class Network;
  explicit PingRequest(std::string ip) : ip_(std::move(ip)) {}

  std::string ip_;
  bool done_ = false;
  bool ok_ = false;
  int timeMs_ = -1;
};

class Network {
 public:
  Network() = default;
  ~Network();
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  // True when some interface is up, running, not loopback and has an IPv4 or IPv6 address,
  // unless an override says otherwise.
  bool InternetReachable() const;
  void OverrideReachable(std::optional<bool> reachable);

  // One ICMP echo to an IPv4 address (dotted form). The request completes in a later Poll: with the
  // reply, or as a failure once timeoutMs have passed.
  std::shared_ptr<PingRequest> Ping(std::string ipv4, int timeoutMs = 2000);

  // From now on pings answer after one Poll with this reply time; no value goes back to real pings.
  void OverridePing(std::optional<int> replyMs);
  // From now on pings get no answer and fail when their time-out passes.
  void OverridePingTimeout();

  void Poll();

  // While `allowed` returns false a real ping sends nothing and fails at once. Null allows all.
  void HoldUntil(std::function<bool()> allowed) { allowed_ = std::move(allowed); }

  // Pings started and not yet done.
  std::size_t pending() const { return pending_.size(); }

 private:
  enum class PingMode { Real, FixedReply, NoReply };
  using Clock = std::chrono::steady_clock;

  struct Pending {
    std::shared_ptr<PingRequest> request;
    PingMode mode;
    int replyMs = 0;  // the fixed answer, taken when the ping starts
    int fd = -1;
    bool raw = false;  // raw sockets see the IP header and every ICMP packet of the host
    uint16_t id = 0;
    uint16_t sequence = 0;
    uint64_t token = 0;  // payload that identifies our echo among others with the same id
    Clock::time_point sent;
    int64_t sentRealtimeNs = 0;  // for the kernel's receive timestamp, which is on the real-time clock
    Clock::time_point deadline;
    Clock::time_point lastLook{};  // when the socket was last read
    void* transfer = nullptr;      // the timed request standing in for the echo (web build)
  };

  static void Complete(Pending& p, std::optional<int> replyMs);
  // Frees what the echo held (its socket, or the browser's request standing in for it).
  static void ReleaseEcho(Pending& p);
  bool StartEcho(Pending& p, uint32_t address);
  // True when the socket gave our reply (the request is then complete).
  bool Receive(Pending& p);

  std::optional<bool> reachableOverride_;
  PingMode pingMode_ = PingMode::Real;
  int pingReplyMs_ = 0;
  std::function<bool()> allowed_;
  uint16_t nextSequence_ = 1;
  std::vector<Pending> pending_;
};

}  // namespace platform
