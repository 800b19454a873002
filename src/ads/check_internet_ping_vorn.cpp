/*
 * Pings an address and turns the result into a good or poor verdict for a callback. A routine
 * polls the ping once a frame until it is done or tempTime reaches timeOut, then PingFinished
 * resets the shared state and reports. Script calls take the same path with a callback that logs.
 */
#include "ads/check_internet_ping_vorn.h"

#include "platform/services/services.h"

namespace game {

void CheckInternetPing_Vorn::Describe(platform::TypeInfo<CheckInternetPing_Vorn>& t) {
  t.field("timeOut", &CheckInternetPing_Vorn::timeOut)
      .field("tempTime", &CheckInternetPing_Vorn::tempTime)
      .field("busy", &CheckInternetPing_Vorn::busy)
      .field("pingAddress", &CheckInternetPing_Vorn::pingAddress);
  t.method("CheckInternetConnection", &CheckInternetPing_Vorn::CheckInternetConnectionLogged)
      .method("CheckPing", &CheckInternetPing_Vorn::CheckPingLogged);
}

namespace {
void LogVerdict(bool good, const std::shared_ptr<platform::PingRequest>& ping) {
  platform::Log::Info("connection check of {}: {} ({} ms)", ping->ip(), good ? "good" : "poor", ping->timeMs());
}
}  // namespace

void CheckInternetPing_Vorn::CheckInternetConnectionLogged() { CheckInternetConnection(LogVerdict); }
void CheckInternetPing_Vorn::CheckPingLogged(std::string ip) { CheckPing(std::move(ip), LogVerdict); }

void CheckInternetPing_Vorn::OnCreate() {
  if (!_instance.get()) _instance = this;
}

void CheckInternetPing_Vorn::CheckInternetConnection(Callback callback) {
  if (busy) return;
  busy = true;
  StartRoutine(Check(pingAddress, std::move(callback)));
}

void CheckInternetPing_Vorn::CheckPing(std::string ip, Callback callback) {
  StartRoutine(Check(std::move(ip), std::move(callback)));
}

platform::Routine CheckInternetPing_Vorn::Check(std::string ip, Callback callback) {
  // The ping takes whole milliseconds, while timeOut is in seconds: 1.0 becomes 1000.
  std::shared_ptr<platform::PingRequest> ping = platform::Services().network->Ping(ip, int(timeOut * 1000));
  while (!ping->done() && tempTime < timeOut) {
    tempTime += float(platform::Time::deltaTime());
    platform::EndOfFrame endOfFrame;
    co_await endOfFrame;
  }
  PingFinished(ping, callback);
}

void CheckInternetPing_Vorn::PingFinished(const std::shared_ptr<platform::PingRequest>& ping,
                                          const Callback& callback) {
  // The wait is copied before tempTime is cleared because the verdict needs it. Clearing busy
  // before the callback lets the callback start another check. With the default timeOut of 1, a
  // wait of 0.4 s and a reply of 119 ms is good; a reply of 120 ms or a wait of 1 s is poor.
  const float waited = tempTime;
  busy = false;
  tempTime = 0;
  // A ping that failed has no reply time at all: that is no connection, not a fast one.
  const bool good = waited < timeOut && ping->ok() && ping->timeMs() < kSlowReplyMs;
  if (callback) callback(good, ping);
}

}  // namespace game
