// The connectivity check in a browser: no ICMP there, so a ping is a request to the page's ping
// address, timed from its start to its answer, with the same time-out.
#include "platform/services/network.h"

#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/engine/log.h"
#include "platform/services/browser.h"

namespace platform {
namespace {

struct Transfer {
  emscripten_fetch_t* fetch = nullptr;
  double startMs = 0;
  bool done = false;
  bool answered = false;
  int replyMs = -1;
};

void Answered(emscripten_fetch_t* f, bool answered) {
  auto* t = static_cast<Transfer*>(f->userData);
  t->done = true;
  // Any HTTP answer shows the address was reached; only no answer at all is a lost ping.
  t->answered = answered || f->status != 0;
  t->replyMs = int(std::max(0.0, emscripten_get_now() - t->startMs));
}

void Close(void*& transfer) {
  auto* t = static_cast<Transfer*>(transfer);
  if (!t) return;
  browser::CloseFetch(t->fetch);
  delete t;
  transfer = nullptr;
}

}  // namespace

Network::~Network() {
  for (auto& p : pending_) Close(p.transfer);
}

bool Network::InternetReachable() const {
  if (reachableOverride_) return *reachableOverride_;
  return browser::Online();
}

bool Network::StartEcho(Pending& p, uint32_t) {
  p.sequence = nextSequence_++;
  const std::string url = browser::PingAddress();
  if (url.empty()) return false;
  auto* t = new Transfer();
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "HEAD");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs = unsigned(
      std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::milliseconds>(p.deadline - p.sent).count()));
  attr.userData = t;
  attr.onsuccess = [](emscripten_fetch_t* f) { Answered(f, true); };
  attr.onerror = [](emscripten_fetch_t* f) { Answered(f, false); };
  t->startMs = emscripten_get_now();
  p.sent = Clock::now();
  t->fetch = emscripten_fetch(&attr, url.c_str());
  if (!t->fetch) {
    delete t;
    Log::Warning("ping: cannot request {}", url);
    return false;
  }
  p.transfer = t;
  return true;
}

bool Network::Receive(Pending& p) {
  auto* t = static_cast<Transfer*>(p.transfer);
  if (!t || !t->done) return false;
  Complete(p, t->answered ? std::optional<int>(t->replyMs) : std::nullopt);
  return true;
}

void Network::ReleaseEcho(Pending& p) { Close(p.transfer); }

}  // namespace platform

#endif
