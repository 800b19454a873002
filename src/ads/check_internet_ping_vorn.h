// Judges the connection before an interstitial placement shows anything: one ping, answered in
// time and fast enough. One check at a time; a request made while one runs gets no answer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/services/network.h"

namespace game {

class CheckInternetPing_Vorn final : public platform::Component {
 public:
  using Callback = std::function<void(bool good, std::shared_ptr<platform::PingRequest> ping)>;

  static inline platform::ProcessStatic<platform::Ref<CheckInternetPing_Vorn>> _instance;
  float timeOut = 1.0f;
  float tempTime = 0;
  bool busy = false;
  // A public DNS resolver answers pings from anywhere.
  std::string pingAddress = "8.8.8.8";

  // Replies this slow or slower make a connection too poor for an ad.
  static constexpr int kSlowReplyMs = 120;

  static void Describe(platform::TypeInfo<CheckInternetPing_Vorn>& t);

  void CheckInternetConnection(Callback callback);
  void CheckPing(std::string ip, Callback callback);
  void PingFinished(const std::shared_ptr<platform::PingRequest>& ping, const Callback& callback);
  // For scripts and buttons, which pass no callback: the verdict goes to the log.
  void CheckInternetConnectionLogged();
  void CheckPingLogged(std::string ip);

 protected:
  void OnCreate() override;

 private:
  platform::Routine Check(std::string ip, Callback callback);
};

}  // namespace game
