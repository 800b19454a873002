/*
 * Tells whether a network interface is usable and measures ICMP echo times over non-blocking
 * sockets. Ping builds a Pending entry, sends the echo through StartEcho and queues it; Poll later
 * goes through the queue, where Receive reads the socket, and removes what is done. Complete is
 * the single place where a request gets its result, and it also closes the socket. The caller
 * shares the PingRequest, so the result outlives the queue entry. Overrides replace either answer,
 * and a ping keeps the mode it started with.
 */
#include "platform/services/network.h"

#include <arpa/inet.h>
#ifndef __EMSCRIPTEN__
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/engine/log.h"
#include "platform/engine/process_state.h"

namespace platform {

void Network::OverrideReachable(std::optional<bool> reachable) { reachableOverride_ = reachable; }

void Network::OverridePing(std::optional<int> replyMs) {
  pingMode_ = replyMs ? PingMode::FixedReply : PingMode::Real;
  pingReplyMs_ = replyMs.value_or(0);
}

void Network::OverridePingTimeout() { pingMode_ = PingMode::NoReply; }

std::shared_ptr<PingRequest> Network::Ping(std::string ipv4, int timeoutMs) {
  std::shared_ptr<PingRequest> request(new PingRequest(std::move(ipv4)));
  Pending p{};
  p.request = request;
  p.mode = pingMode_;
  p.replyMs = pingReplyMs_;
  p.sent = Clock::now();
  // A negative time-out counts as 0, so such a real ping gets one look at its socket in the next
  // Poll and then fails.
  p.deadline = p.sent + std::chrono::milliseconds(std::max(timeoutMs, 0));

  in_addr address{};
  // The address is checked in the scripted modes too, so a malformed one fails there as well.
  if (inet_pton(AF_INET, request->ip_.c_str(), &address) != 1) {
    Log::Warning("ping: \"{}\" is not an IPv4 address", request->ip_);
    Complete(p, std::nullopt);
    return request;
  }
  // Held back (the player has not agreed to anything leaving the machine): no echo goes out.
  if (p.mode == PingMode::Real && allowed_ && !allowed_()) {
    Complete(p, std::nullopt);
    return request;
  }
  // StartEcho can fail with its socket already open; Complete closes it.
  if (p.mode == PingMode::Real && !StartEcho(p, address.s_addr)) {
    Complete(p, std::nullopt);
    return request;
  }
  // Pending has no destructor that closes fd, so moving it hands the open socket to the queue.
  pending_.push_back(std::move(p));
  return request;
}

void Network::Complete(Pending& p, std::optional<int> replyMs) {
  PingRequest& r = *p.request;
  r.done_ = true;
  r.ok_ = replyMs.has_value();
  r.timeMs_ = replyMs.value_or(-1);
  ReleaseEcho(p);
}

void Network::Poll() {
  const auto now = Clock::now();
  for (auto& p : pending_) {
    switch (p.mode) {
      case PingMode::FixedReply: Complete(p, p.replyMs); break;
      case PingMode::NoReply:
        if (now >= p.deadline) Complete(p, std::nullopt);
        break;
      case PingMode::Real: {
        // The kernel stamps a reply when it arrives, so reading the socket a millisecond apart
        // changes no reply time; headless runs go through thousands of frames a second, and each
        // read is a system call. The last look before giving up is never skipped.
        const bool look = now - p.lastLook >= std::chrono::milliseconds(1) || now >= p.deadline;
        if (look) p.lastLook = now;
        // Receive completes the request itself when it returns true, so only a false result may
        // lead to the time-out.
        if (!(look && Receive(p)) && now >= p.deadline) Complete(p, std::nullopt);
        break;
      }
    }
  }
  std::erase_if(pending_, [](const Pending& p) { return p.request->done_; });
}

#ifndef __EMSCRIPTEN__  // a browser has no ICMP: see network_browser.cpp

namespace {

ProcessStatic<bool> warnedNoIcmpSocket{false};

constexpr std::size_t kTokenSize = sizeof(uint64_t);

// Computes the Internet checksum: the 16-bit big-endian words are summed, carries are added back
// in, and the complement is returned in network order. Bytes 08 00 00 01 sum to 0x0801 and give
// 0xF7FE; an odd last byte counts as the high half of a word.
uint16_t Checksum(const uint8_t* data, std::size_t len) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < len; i += 2) sum += uint32_t(data[i]) << 8 | data[i + 1];
  if (len % 2) sum += uint32_t(data[len - 1]) << 8;
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return htons(static_cast<uint16_t>(~sum));
}

int64_t RealtimeNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::mt19937_64& Random() {
  static std::mt19937_64 random{std::random_device{}()};
  return random;
}

}  // namespace

// Requests still pending are not completed: a caller that kept one sees done() stay false.
Network::~Network() {
  for (auto& p : pending_)
    if (p.fd >= 0) ::close(p.fd);
}

bool Network::InternetReachable() const {
  if (reachableOverride_) return *reachableOverride_;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (const ifaddrs* i = list; i && !reachable; i = i->ifa_next) {
    if (!i->ifa_addr) continue;
    const int family = i->ifa_addr->sa_family;
    const unsigned flags = i->ifa_flags;
    reachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
                !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return reachable;
}

bool Network::StartEcho(Pending& p, uint32_t address) {
  // The datagram kind needs no privilege where ping_group_range admits our group; raw needs CAP_NET_RAW.
  p.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  p.raw = false;
  if (p.fd < 0) {
    p.fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    p.raw = true;
  }
  if (p.fd < 0) {
    if (!warnedNoIcmpSocket) {
      warnedNoIcmpSocket = true;
      Log::Warning(
          "ping: no ICMP socket is permitted (unprivileged ICMP is off in /proc/sys/net/ipv4/ping_group_range "
          "and raw sockets need CAP_NET_RAW); every ping fails");
    }
    return false;
  }
  const int on = 1;
  // If this fails, no timestamp arrives and Receive uses the elapsed time.
  setsockopt(p.fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);

  p.id = static_cast<uint16_t>(Random()());
  p.sequence = nextSequence_++;
  p.token = Random()();

  uint8_t packet[sizeof(icmphdr) + kTokenSize] = {};
  icmphdr header{};
  header.type = ICMP_ECHO;
  header.un.echo.id = htons(p.id);  // the datagram kind replaces it with the socket's own id
  header.un.echo.sequence = htons(p.sequence);
  std::memcpy(packet, &header, sizeof header);
  std::memcpy(packet + sizeof header, &p.token, kTokenSize);
  // The checksum covers the whole packet with its own field still zero, so the header is copied in
  // once before and once after.
  header.checksum = Checksum(packet, sizeof packet);
  std::memcpy(packet, &header, sizeof header);

  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = address;
  // Both clocks are read just before sending, so socket set-up is not counted; the deadline still
  // runs from the call to Ping.
  p.sent = Clock::now();
  p.sentRealtimeNs = RealtimeNs();
  if (::sendto(p.fd, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
    Log::Warning("ping {}: cannot send: {}", p.request->ip_, std::strerror(errno));
    return false;
  }
  return true;
}

bool Network::Receive(Pending& p) {
  // Packets that are not our reply are skipped and the next one is read, until the socket is
  // empty.
  for (;;) {
    alignas(8) uint8_t buffer[1500];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec)) * 2];
    sockaddr_in from{};
    iovec io{buffer, sizeof buffer};
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;

    const ssize_t n = ::recvmsg(p.fd, &msg, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
      // An ICMP error for our echo (host or net unreachable): no reply will come.
      Complete(p, std::nullopt);
      return true;
    }

    const uint8_t* icmp = buffer;
    std::size_t len = static_cast<std::size_t>(n);
    if (p.raw) {
      // The low four bits give the IP header's length in 32-bit words: 0x45 means 5 * 4 = 20 bytes
      // before the ICMP part.
      const std::size_t ipHeader = std::size_t(buffer[0] & 0x0f) * 4;
      if (len < ipHeader) continue;
      icmp += ipHeader;
      len -= ipHeader;
    }
    if (len < sizeof(icmphdr) + kTokenSize) continue;
    icmphdr header{};
    std::memcpy(&header, icmp, sizeof header);
    if (header.type != ICMP_ECHOREPLY || ntohs(header.un.echo.sequence) != p.sequence) continue;
    // On a datagram socket the kernel has replaced the id, so comparing it there would reject our
    // own reply.
    if (p.raw && ntohs(header.un.echo.id) != p.id) continue;
    if (std::memcmp(icmp + sizeof header, &p.token, kTokenSize) != 0) continue;

    const int64_t elapsedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - p.sent).count();
    int64_t replyNs = elapsedNs;
    // Polling happens once a frame; the kernel's arrival time keeps the frame length out of the
    // reply time. It is on the real-time clock, so it is used only when it is plausible.
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
      timespec ts{};
      std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
      const int64_t kernelNs = (int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec) - p.sentRealtimeNs;
      // With a reply stamped 3.4 ms after sending and read at 16 ms, 3.4 ms is taken; a negative
      // or larger value, as after a clock change, leaves the 16 ms.
      if (kernelNs >= 0 && kernelNs <= elapsedNs) replyNs = kernelNs;
    }
    // Whole milliseconds, cut off: 3.4 ms is reported as 3, and a reply within the first
    // millisecond as 0.
    Complete(p, static_cast<int>(replyNs / 1'000'000));
    return true;
  }
}

void Network::ReleaseEcho(Pending& p) {
  if (p.fd >= 0) ::close(p.fd);
  // Reset so that a second release, or the destructor, does not close a descriptor number that has
  // been reused.
  p.fd = -1;
}

#endif

}  // namespace platform
